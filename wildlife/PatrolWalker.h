// The patrol walk that the patrol movers share: eight waypoints in a closed loop, heading flags
// pA..pH, a fixed-rate turn and a straight walk towards the first flagged waypoint, and the
// arrival tests that advance the flags. Each mover adds its own hit handling on top.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class PatrolWalker : public Component {
public:
    static constexpr int kWaypoints = 8;

    float Timer = 0;
    Ref<GameObject> pointa, pointb, pointc, pointd, pointe, pointf, pointg, pointh;
    bool pA = true, pB = false, pC = false, pD = false, pE = false, pF = false, pG = false, pH = false;
    float smooth = 2;
    float speed = 0;
    bool movement = false;  // true once hit: the animal stands still

protected:
    using Point = Ref<GameObject> PatrolWalker::*;
    using Flag = bool PatrolWalker::*;
    static const std::array<Point, kWaypoints> kPoints;
    static const std::array<Flag, kWaypoints> kFlags;
    static const char* const kPointNames[kWaypoints];

    void walkTowardsCurrent();
    void testArrivals();
    void headFor(int waypoint);
    void stopForGood();  // every flag cleared, `movement` set

    // Registers the fields every patrol mover has, in their declared order, up to `speed`.
    template <class T>
    static void describeWalk(ClassInfo<T>& c) {
        static const char* const kFlagNames[kWaypoints] = {"pA", "pB", "pC", "pD", "pE", "pF", "pG", "pH"};
        c.template field<float>("Timer", &T::Timer);
        for (int i = 0; i < kWaypoints; ++i) c.template field<Ref<GameObject>>(kPointNames[i], kPoints[i]);
        for (int i = 0; i < kWaypoints; ++i) c.template field<bool>(kFlagNames[i], kFlags[i]);
        c.template field<float>("smooth", &T::smooth).template field<float>("speed", &T::speed);
    }
    // What a mover needs the first time it walks or is hit; missing, it is a scene fault.
    static std::optional<std::string> checkWalk(const PatrolWalker& walker, const std::string& className);
};

}  // namespace kestravel
