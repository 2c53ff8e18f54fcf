// A group of on-screen controls that can be put out of sight without deactivating its objects:
// while `shown` is false, nothing under it is drawn, so nothing under it can be clicked or
// touched; a held button under it lets go. The objects' active flags, which game rules switch,
// stay as they are.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class CanvasGroup : public Component {
public:
    bool shown = true;

    // Whether a group on the object or above it is out of sight.
    static bool hides(const GameObject& object);

    static void describe(ClassInfo<CanvasGroup>& c);
};

}  // namespace kestravel
