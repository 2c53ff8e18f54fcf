// Delayed calls of operations by name (scaled seconds) and timed routines, both owned by a
// component: when the owner is destroyed its pending calls and routines end with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/time/Routine.h"

namespace kestravel {

class Component;
struct Clock;

class Scheduler {
public:
    explicit Scheduler(Clock& clock) : clock_(clock) {}
    ~Scheduler();

    void invoke(Component& owner, const std::string& op, float seconds);
    void start(Component& owner, Routine routine);

    void runDueCalls();    // step 6: calls due by scaled time, in due order
    void resumeRoutines(); // step 7: routines whose waits have ended, in start order

    size_t pendingCalls() const { return calls_.size(); }
    size_t runningRoutines() const { return routines_.size(); }
    void clear();

private:
    struct DelayedCall {
        Ref<Component> owner;
        std::string op;
        double due;
        uint64_t sequence;
    };
    struct RunningRoutine {
        Ref<Component> owner;
        Routine::Handle handle;
    };

    Clock& clock_;
    std::vector<DelayedCall> calls_;
    std::vector<DelayedCall> due_;  // runDueCalls' list, kept for its storage
    std::vector<RunningRoutine> routines_;
    uint64_t nextSequence_ = 0;
};

}  // namespace kestravel
