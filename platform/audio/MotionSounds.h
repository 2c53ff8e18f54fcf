// Sounds that follow how their object moves, played through the object's AudioSource: a note
// whose pitch rises with speed (an engine) and a sound every stride over the ground (steps).
// Speed is read from the object's own motion, so they work for any mover.
#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/ClassInfoFwd.h"
#include "platform/core/Component.h"

namespace kestravel {

class PitchBySpeed : public Component {
public:
    float idlePitch = 0.6f;  // at rest
    float topPitch = 1.8f;   // at topSpeed and above
    float topSpeed = 30.0f;  // metres a second

    void update() override;
    float speed() const { return speed_; }

    static void describe(ClassInfo<PitchBySpeed>& c);

private:
    std::optional<glm::vec3> last_;
    float speed_ = 0;  // smoothed, so the note glides
};

class StepSounds : public Component {
public:
    float stride = 0.9f;  // metres over the ground between two steps

    void update() override;
    void onDisable() override;

    static void describe(ClassInfo<StepSounds>& c);

private:
    std::optional<glm::vec3> last_;
    float travelled_ = 0;
};

}  // namespace kestravel
