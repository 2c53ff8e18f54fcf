#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/app/Log.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Clock.h"

namespace kestravel {

namespace {
// More calls than this in one frame is almost certainly a call that reschedules itself with no delay.
constexpr size_t kCallsPerFrameWarning = 10000;
}  // namespace

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    calls_.clear();
}

void Scheduler::invoke(Component& owner, const std::string& op, float seconds) {
    calls_.push_back({&owner, op, clock_.time + std::max(0.0f, seconds), nextSequence_++});
}

void Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    handle.resume();  // runs up to its first wait, as a started routine does at once
    if (handle.done()) {
        handle.destroy();
        return;
    }
    routines_.push_back({&owner, handle});
}

void Scheduler::runDueCalls() {
    // Most frames nothing falls due: return before moving any call.
    if (std::none_of(calls_.begin(), calls_.end(), [&](const DelayedCall& c) { return clock_.reached(c.due); })) return;
    // A stable split by hand into a kept list: std::stable_partition takes a new buffer each time.
    std::vector<DelayedCall>& due = due_;
    due.clear();
    auto kept = calls_.begin();
    for (DelayedCall& call : calls_) {
        if (clock_.reached(call.due)) {
            due.push_back(std::move(call));
            continue;
        }
        if (&*kept != &call) *kept = std::move(call);
        ++kept;
    }
    calls_.erase(kept, calls_.end());
    std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    if (due.size() > kCallsPerFrameWarning)
        Log::warn(std::to_string(due.size()) + " delayed calls in one frame: a call probably reschedules itself");
    for (auto& call : due) {
        Component* owner = call.owner.get();
        if (!owner) continue;
        if (auto error = callOperation(*owner, call.op, nullptr)) Log::warn("delayed call: " + *error);
    }
    due.clear();
}

void Scheduler::resumeRoutines() {
    // Routines started while this runs first wait for a later frame, so a snapshot of the count is enough.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RunningRoutine& r = routines_[i];
        if (!r.handle) continue;
        if (!r.owner) {
            r.handle.destroy();
            r.handle = {};
            continue;
        }
        auto& ready = r.handle.promise().ready;
        if (ready && !ready()) continue;
        Routine::Handle handle = r.handle;
        handle.resume();
        if (handle.done()) {
            handle.destroy();
            routines_[i].handle = {};
        }
    }
    for (auto& r : routines_)
        if (r.handle && !r.owner) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
}

}  // namespace kestravel
