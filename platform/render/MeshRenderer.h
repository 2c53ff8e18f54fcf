// The look of an object in the windowed renderer: which mesh kind it is drawn as and the colour
// of that mesh's coat. An object with a MeshRenderer is drawn by it alone (disabled, not at all);
// "box" fills the object's solid box collider if it has one, else its transform's unit box.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    glm::vec3 color{0.6f};
    std::string mark;  // a second mesh kind drawn in the same place (a collar); empty for none

    static void describe(ClassInfo<MeshRenderer>& c);
};

}  // namespace kestravel
