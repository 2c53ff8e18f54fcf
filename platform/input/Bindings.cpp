/*
 * Answers whether a named action is held or went down by finding its entry in a short list and
 * asking Input about each of its controls in turn. Two lists start out equal: load and rebind
 * change the working one, while the defaults stay as built so that load can fall back on them by
 * index. That pairing holds because neither list is resized or reordered after construction.
 */
#include "platform/input/Bindings.h"

#include <utility>

#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

namespace kestravel {

namespace {

// Running and steadying the scope share Shift: a scoped shooter does not run.
std::vector<ActionBinding> defaultBindings() {
    return {
        {"walkForward", "Walk forward", "W", {"Pad Left Stick Up", "Touch Stick Up"}},
        {"walkBack", "Walk back", "S", {"Pad Left Stick Down", "Touch Stick Down"}},
        {"walkLeft", "Step left", "A", {"Pad Left Stick Left", "Touch Stick Left"}},
        {"walkRight", "Step right", "D", {"Pad Left Stick Right", "Touch Stick Right"}},
        {"run", "Run", "Left Shift", {"Pad Left Stick Press"}},
        {"steady", "Steady the scope", "Left Shift", {"Pad Left Shoulder"}},
        {"aimLeft", "Aim left", "LeftArrow", {"Pad Right Stick Left"}},
        {"aimRight", "Aim right", "RightArrow", {"Pad Right Stick Right"}},
        {"aimUp", "Aim up", "UpArrow", {"Pad Right Stick Up"}},
        {"aimDown", "Aim down", "DownArrow", {"Pad Right Stick Down"}},
        {"fire", "Fire", "Space", {"Mouse0", "Pad A", "Pad Right Trigger"}},
        {"zoom", "Zoom", "Mouse1", {"Pad Left Trigger"}},
        {"changeMode", "Get out / Get in", "E", {"Pad Y"}},
        {"pause", "Pause", "P", {"Pad Start"}},
    };
}

}  // namespace

std::string controlLabel(const std::string& control) {
    static const std::pair<const char*, const char*> kLabels[] = {
        {"Mouse0", "Left mouse button"}, {"Mouse1", "Right mouse button"}, {"Mouse2", "Middle mouse button"},
        {"UpArrow", "Up arrow"},         {"DownArrow", "Down arrow"},      {"LeftArrow", "Left arrow"},
        {"RightArrow", "Right arrow"},
    };
    for (const auto& [name, label] : kLabels)
        if (control == name) return label;
    // "Alpha7" has six characters and reads as "7"; a longer name such as "Alpha10" falls through
    // unchanged.
    if (control.rfind("Alpha", 0) == 0 && control.size() == 6) return control.substr(5);  // the digit keys
    return control;
}

// Members are built in the order the header declares them, so actions_ must stay declared before
// defaults_, which copies it.
Bindings::Bindings() : actions_(defaultBindings()), defaults_(actions_) {}

const ActionBinding* Bindings::find(const std::string& action) const {
    for (const ActionBinding& a : actions_)
        if (a.action == action) return &a;
    return nullptr;
}

ActionBinding* Bindings::findMutable(const std::string& action) {
    return const_cast<ActionBinding*>(std::as_const(*this).find(action));
}

void Bindings::load(const Prefs& prefs) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const std::string stored = prefs.getString(kStoredPrefix + actions_[i].action);
        // Assigned either way, so a repeated load also puts an action with no stored control back
        // on its default.
        actions_[i].control = stored.empty() ? defaults_[i].control : stored;
    }
}

bool Bindings::rebind(const std::string& action, const std::string& control, Prefs& prefs) {
    ActionBinding* a = findMutable(action);
    // An empty control is refused too, before anything changes, since load would read it back as
    // the default. A control another action already uses is accepted, as run and steady share one
    // from the start.
    if (!a || control.empty()) return false;
    a->control = control;
    prefs.setString(kStoredPrefix + action, control);
    return true;
}

template <class Test>
bool Bindings::any(const std::string& action, Test test) const {
    const ActionBinding* a = find(action);
    if (!a) return false;
    if (test(a->control)) return true;
    for (const std::string& c : a->fixed)
        if (test(c)) return true;
    return false;
}

bool Bindings::held(const Input& input, const std::string& action) const {
    return any(action, [&](const std::string& c) { return input.controlHeld(c); });
}

// Judged per control, not per action: with Space still held, a fresh Mouse0 press makes "fire" go
// down again.
bool Bindings::down(const Input& input, const std::string& action) const {
    return any(action, [&](const std::string& c) { return input.controlDown(c); });
}

}  // namespace kestravel
