// A shortcut of play on a button's object: the named action (see Bindings) presses the button
// while it shows (active, interactable, no CanvasGroup out of sight over it) and scaled time
// runs, so that a player whose pointer is captured reaches it from the keyboard or a pad.
// Under a pause, where scaled time stands still, it does nothing.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Shortcut : public Component {
public:
    std::string action;

    void update() override;

    static void describe(ClassInfo<Shortcut>& c);
};

}  // namespace kestravel
