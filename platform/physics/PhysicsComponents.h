// Registers the physics component classes (BoxCollider, Rigidbody, CharacterController).
#pragma once

namespace kestravel {

void registerPhysicsComponents();

}  // namespace kestravel
