#include "wildlife/PatrolWalker.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/time/Clock.h"

namespace kestravel {

namespace {

constexpr float kTurnRate = 2;  // fixed; the `smooth` field is a scene setting nobody reads
constexpr float kArrivalHalfWidth = 1;
const glm::vec3 kWorldUp{0, 1, 0};

glm::vec3 moveTowards(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance == 0) return to;
    return from + delta / distance * maxStep;
}

// A look rotation needs a direction that has length and does not run along the up axis.
bool canFace(glm::vec3 direction) {
    const float length = glm::length(direction);
    return length > 1e-6f && glm::length(glm::cross(kWorldUp, direction / length)) > 1e-6f;
}

}  // namespace

const std::array<PatrolWalker::Point, PatrolWalker::kWaypoints> PatrolWalker::kPoints = {
    &PatrolWalker::pointa, &PatrolWalker::pointb, &PatrolWalker::pointc, &PatrolWalker::pointd,
    &PatrolWalker::pointe, &PatrolWalker::pointf, &PatrolWalker::pointg, &PatrolWalker::pointh,
};

const std::array<PatrolWalker::Flag, PatrolWalker::kWaypoints> PatrolWalker::kFlags = {
    &PatrolWalker::pA, &PatrolWalker::pB, &PatrolWalker::pC, &PatrolWalker::pD,
    &PatrolWalker::pE, &PatrolWalker::pF, &PatrolWalker::pG, &PatrolWalker::pH,
};

const char* const PatrolWalker::kPointNames[kWaypoints] = {"pointa", "pointb", "pointc", "pointd",
                                                           "pointe", "pointf", "pointg", "pointh"};

void PatrolWalker::walkTowardsCurrent() {
    if (movement) return;
    const Flag* current = std::find_if(kFlags.begin(), kFlags.end(), [this](Flag f) { return this->*f; });
    if (current == kFlags.end()) return;
    const GameObject* point = (this->*kPoints[current - kFlags.begin()]).get();
    if (!point) return;  // destroyed during play; the load check saw all eight set
    Transform& t = transform();
    const Transform::WorldPose& pose = t.worldPose();
    const glm::vec3 here = pose.position;
    const glm::vec3 there = point->transform().position();
    const float dt = Time::deltaTime();
    const glm::vec3 next = moveTowards(here, there, speed * dt);
    if (canFace(there - here)) {
        const glm::quat facing = glm::quatLookAtLH(glm::normalize(there - here), kWorldUp);
        t.setPositionAndRotation(next, glm::slerp(pose.rotation, facing, std::min(1.0f, kTurnRate * dt)));
    } else {
        t.setPosition(next);
    }
}

// Every waypoint is tested, current or not, in the order a to h, and each arrival rewrites all
// flags: where squares overlap, the last waypoint in that order decides, so only the last
// arrival found is applied.
void PatrolWalker::testArrivals() {
    const glm::vec3& self = transform().worldPose().position;
    const float x = self.x, z = self.z;
    int lastArrival = -1;
    for (int i = 0; i < kWaypoints; ++i) {
        const GameObject* point = (this->*kPoints[i]).get();
        if (!point) continue;
        const glm::vec3& p = point->transform().worldPose().position;
        if (x <= p.x + kArrivalHalfWidth && x >= p.x - kArrivalHalfWidth && z <= p.z + kArrivalHalfWidth &&
            z >= p.z - kArrivalHalfWidth)
            lastArrival = i;
    }
    if (lastArrival >= 0) headFor((lastArrival + 1) % kWaypoints);
}

void PatrolWalker::headFor(int waypoint) {
    for (int i = 0; i < kWaypoints; ++i) this->*kFlags[i] = i == waypoint;
}

void PatrolWalker::stopForGood() {
    for (Flag f : kFlags) this->*f = false;
    movement = true;
}

std::optional<std::string> PatrolWalker::checkWalk(const PatrolWalker& w, const std::string& className) {
    for (int i = 0; i < kWaypoints; ++i)
        if (!(w.*kPoints[i])) return className + " needs its waypoint \"" + kPointNames[i] + "\"";
    if (!w.getComponent<Animator>()) return className + " needs an Animator on its object";
    if (!w.getComponent<BoxCollider>()) return className + " needs a BoxCollider on its object";
    return std::nullopt;
}

}  // namespace kestravel
