// Static solid boxes for the children of an object that stand still for good (a wall of many
// stretches, say): each child is a box of its own scale (a unit cube scaled, as a plain mesh
// draws it), made when this component is enabled and gone when it is disabled. Unlike a
// BoxCollider per child they are never looked at again, so they cost nothing per step; a child
// moved afterwards leaves its box behind.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestravel {

class SolidChildren : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    size_t count() const { return bodies_.size(); }

    static void describe(ClassInfo<SolidChildren>&) {}

private:
    std::vector<BodyId> bodies_;
};

}  // namespace kestravel
