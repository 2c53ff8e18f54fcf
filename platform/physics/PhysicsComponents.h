// Registers the physics component classes (BoxCollider, Rigidbody, CharacterController).
#pragma once

void registerPhysicsComponents();
