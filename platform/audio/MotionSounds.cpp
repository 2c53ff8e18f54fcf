#include "platform/audio/MotionSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace kestravel {

namespace {
// Farther than this in one frame is a jump (a reset, a teleport), not motion.
constexpr float kJump = 20.0f;
constexpr float kGlideSeconds = 0.25f;
}  // namespace

void PitchBySpeed::update() {
    const glm::vec3 here = transform().position();
    const float dt = gameObject().world().clock().deltaTime;
    if (last_ && dt > 0) {
        const float moved = glm::distance(here, *last_);
        const float measured = moved > kJump ? speed_ : moved / dt;
        speed_ += (measured - speed_) * std::min(1.0f, dt / kGlideSeconds);
    }
    last_ = here;
    auto* source = gameObject().getComponent<AudioSource>();
    if (!source) return;
    const float share = topSpeed > 0 ? std::clamp(speed_ / topSpeed, 0.0f, 1.0f) : 0.0f;
    source->setPitch(idlePitch + (topPitch - idlePitch) * share);
}

void PitchBySpeed::describe(ClassInfo<PitchBySpeed>& c) {
    c.field("idlePitch", &PitchBySpeed::idlePitch).field("topPitch", &PitchBySpeed::topPitch);
    c.field("topSpeed", &PitchBySpeed::topSpeed);
}

void StepSounds::update() {
    const glm::vec3 here = transform().position();
    if (last_) {
        const glm::vec2 step(here.x - last_->x, here.z - last_->z);
        const float moved = glm::length(step);
        if (moved <= kJump) travelled_ += moved;
    }
    last_ = here;
    if (stride <= 0 || travelled_ < stride) return;
    travelled_ = std::fmod(travelled_, stride);
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        source->stop();  // a new step cuts the last one short
        source->play();
    }
}

// Back from inactive, the object may stand anywhere: no step for the way in between.
void StepSounds::onDisable() { last_.reset(); }

void StepSounds::describe(ClassInfo<StepSounds>& c) { c.field("stride", &StepSounds::stride); }

}  // namespace kestravel
