/*
 * Ties a set of physics bodies to the time the component is enabled: the ids kept when they are
 * added are the ones removed on disabling.
 */
#include "platform/physics/StaticSolids.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

namespace kestravel {

void StaticSolids::onEnable() {
    // Enabling again without a disable between would add every box twice.
    if (!bodies_.empty()) return;
    std::vector<BodyDesc> solids;
    describeSolids(solids);
    PhysicsWorld& physics = gameObject().world().service<PhysicsSystem>().bullet();
    for (const BodyDesc& desc : solids) bodies_.push_back(physics.add(desc));
}

void StaticSolids::onDisable() {
    PhysicsWorld& physics = gameObject().world().service<PhysicsSystem>().bullet();
    for (BodyId id : bodies_) physics.remove(id);
    bodies_.clear();
}

}  // namespace kestravel
