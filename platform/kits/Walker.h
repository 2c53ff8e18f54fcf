// Walking on foot for the object that carries the rifle: the walking actions (W and S, the left
// stick) walk along where it looks, A and D step aside, and the run action (Shift) runs unless it
// looks through a zoomed scope. It moves through the character body beside it, so it stands on
// the ground, follows it up and down hills and stops at what is solid (a parked car, a tree, a
// rock); off the ground it falls. It walks only while its rifle takes keys (not while riding in
// a vehicle that physics drives, nor under a panel). Each time it comes up it stands where it
// was placed in the scene again, so getting out of a vehicle puts it at the same spot beside it.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Walker : public Component {
public:
    float walkSpeed = 1.8f;  // metres per second
    float runSpeed = 4.5f;
    float gravity = 9.81f;   // metres per second squared, while it falls

    void awake() override;
    void onEnable() override;
    void update() override;

    static void describe(ClassInfo<Walker>& c);

private:
    // Where the keys walk it this frame, across the ground only.
    glm::vec3 stride() const;
    float speed() const;

    glm::vec3 placed_{0.0f};  // its local position in the scene
    float falling_ = 0;       // metres per second downwards
};

}  // namespace kestravel
