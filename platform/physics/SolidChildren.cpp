#include "platform/physics/SolidChildren.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

void SolidChildren::onEnable() {
    if (!bodies_.empty()) return;
    PhysicsWorld& physics = gameObject().world().service<PhysicsSystem>().bullet();
    for (GameObject* child : gameObject().children()) {
        const Transform& t = child->transform();
        BodyDesc desc;
        desc.halfExtents = glm::abs(t.lossyScale()) * 0.5f;
        desc.position = t.position();
        desc.rotation = t.rotation();
        bodies_.push_back(physics.add(desc));
    }
}

void SolidChildren::onDisable() {
    PhysicsWorld& physics = gameObject().world().service<PhysicsSystem>().bullet();
    for (BodyId id : bodies_) physics.remove(id);
    bodies_.clear();
}

}  // namespace kestravel
