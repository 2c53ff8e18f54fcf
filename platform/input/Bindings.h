// The player's named actions (walk, run, aim, fire, zoom, change mode...) bound to controls: the
// platform's own names of keys, mouse buttons and pad inputs ("W", "Left Shift", "Mouse1",
// "Pad A", "Pad Left Stick Up"). Each action has one control the player may change, kept in the
// stored preferences under "controls.key.<action>", and fixed ones of the pad (and a second
// key or button where it has one, and the on-screen stick's). An action is held while any of
// its controls is.
#pragma once
#include <string>
#include <vector>

namespace kestravel {

class Input;
class Prefs;

struct ActionBinding {
    std::string action;  // the id: "walkForward"
    std::string label;   // what the player reads: "Walk forward"
    std::string control; // the one the player may change
    std::vector<std::string> fixed;
};

// How a control reads to the player: "Right mouse button" for "Mouse1", "Up arrow" for "UpArrow";
// other names as they are.
std::string controlLabel(const std::string& control);

class Bindings {
public:
    static constexpr const char* kStoredPrefix = "controls.key.";

    Bindings();

    const std::vector<ActionBinding>& all() const { return actions_; }
    const ActionBinding* find(const std::string& action) const;

    // The stored controls over the defaults; a stored empty name keeps the default.
    void load(const Prefs& prefs);
    // Binds the action's changeable control and stores it; false for an unknown action.
    bool rebind(const std::string& action, const std::string& control, Prefs& prefs);

    bool held(const Input& input, const std::string& action) const;
    bool down(const Input& input, const std::string& action) const;  // went down this frame

private:
    template <class Test>
    bool any(const std::string& action, Test test) const;
    ActionBinding* findMutable(const std::string& action);

    std::vector<ActionBinding> actions_;
    std::vector<ActionBinding> defaults_;
};

}  // namespace kestravel
