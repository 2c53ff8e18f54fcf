// The view the windowed renderer draws from: the first active, enabled camera in scene order
// looks along its object's forward (+Z) with its object's up (+Y).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, in degrees

    static void describe(ClassInfo<Camera>& c);
};

}  // namespace kestravel
