// A pressable button. A press runs the bound operations, in order, only while the button's
// object is active in the hierarchy and the button is interactable.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

// One bound operation: object, component class, operation and an optional argument. The scene
// loader checks all four against the registry and the scene. The pseudo-class "GameObject" with
// "SetActive" and a boolean shows or hides the target itself, as a panel's open button does.
inline constexpr const char* kObjectBinding = "GameObject";
struct Binding {
    Ref<GameObject> target;
    std::string component;
    std::string op;
    nlohmann::json arg;
};

template <>
struct FieldCodec<Binding> {
    static nlohmann::json toJson(const Binding& b);
    static void fromJson(Binding& out, const nlohmann::json& v, const PathResolver& r);
};

struct PressResult {
    bool pressed = false;
    std::string reason;  // why not, when not pressed
};

class Button : public Component {
public:
    bool interactable = true;
    std::string label;
    std::vector<Binding> onClick;
    // A button with these is held, as a pedal is: in a window onClick runs as the press comes
    // down and these when it lets go. A press without a hold (the driver's) runs onClick only.
    std::vector<Binding> onRelease;
    bool checked = false;  // drawn with a check mark: something done, as a finished level

    // A press or release that reaches this button again while it runs (a binding back to it
    // through other buttons) is stopped with a warning instead of recursing without end.
    PressResult press();
    PressResult release();

    static void describe(ClassInfo<Button>& c) {
        c.field("interactable", &Button::interactable).field("label", &Button::label).field("onClick", &Button::onClick);
        c.field("onRelease", &Button::onRelease).field("checked", &Button::checked);
        c.op("press", &Button::pressOp).op("release", &Button::releaseOp);
        c.check([](const Button& b) { return b.pressCycle(); });
    }

private:
    PressResult run(const std::vector<Binding>& bindings);
    // The first chain of "press" bindings that leads back to this button, if any.
    std::optional<std::string> pressCycle() const;
    void pressOp() { press(); }
    void releaseOp() { release(); }

    bool running_ = false;
};

}  // namespace kestravel
