// The look of an object's box in the windowed renderer: a flat colour that overrides the
// colour its tag would give.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class MeshRenderer : public Component {
public:
    glm::vec3 color{0.6f};

    static void describe(ClassInfo<MeshRenderer>& c) { c.field("color", &MeshRenderer::color); }
};
