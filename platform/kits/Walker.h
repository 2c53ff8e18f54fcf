// Walking on foot for the object that carries the rifle: W and S walk along where it looks, A and
// D step aside, over level ground at the height it stands at. It walks only while its rifle takes
// keys (not while riding in a vehicle that physics drives, nor under a panel). Each time it comes
// up it stands where it was placed in the scene again, so getting out of a vehicle puts it at the
// same spot beside it.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Walker : public Component {
public:
    float walkSpeed = 1.8f;  // metres per second

    void awake() override;
    void onEnable() override;
    void update() override;

    static void describe(ClassInfo<Walker>& c);

private:
    glm::vec3 placed_{0.0f};  // its local position in the scene
};

}  // namespace kestravel
