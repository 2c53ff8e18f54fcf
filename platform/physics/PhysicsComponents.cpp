/*
 * Makes four physics components known by name to the shared Registry; calling again changes
 * nothing, because BoxCollider, added first, is then found.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SolidChildren.h"

namespace kestravel {

void registerPhysicsComponents() {
    Registry& r = Registry::instance();
    if (r.find("BoxCollider")) return;
    r.add<BoxCollider>("BoxCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
    r.add<SolidChildren>("SolidChildren");
}

}  // namespace kestravel
