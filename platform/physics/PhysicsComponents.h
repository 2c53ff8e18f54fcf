// Registers the physics component classes (BoxCollider, Rigidbody).
#pragma once

void registerPhysicsComponents();
