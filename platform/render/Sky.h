// The light and air of a scene: sky colours, the sun and the fog that fades distance into the
// horizon's colour. The first active, enabled Sky in scene order is the scene's; without one the
// renderer uses these defaults. A landscape object carries its own, so the active one sets the look.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Sky : public Component {
public:
    glm::vec3 zenith{0.30f, 0.52f, 0.86f};
    glm::vec3 horizon{0.70f, 0.82f, 0.93f};
    glm::vec3 sunDirection{0.35f, 0.85f, -0.4f};  // towards the sun
    glm::vec3 sunColor{1.0f, 0.97f, 0.90f};
    float ambient = 0.40f;   // share of light that comes from everywhere
    float fogStart = 60.0f;  // metres
    float fogEnd = 450.0f;
    bool snow = false;       // falling snow in the air

    static void describe(ClassInfo<Sky>& c);
};

}  // namespace kestravel
