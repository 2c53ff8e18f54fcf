/*
 * Turns SDL controller events into changes of named keys and controls, keeping for each pad what
 * is held so that repeats are not reported. handle finds the pad an event belongs to and passes a
 * button or axis side on twice: to hold, which tracks game keys by the source holding them, and to
 * holdControl, which tracks the pad's own controls as a plain set. The free functions are the
 * tables that name both. A pad enters the map when it is opened and leaves it only after its keys
 * and controls have been let go.
 */
#include "platform/render/Gamepads.h"

#include "platform/app/Log.h"

namespace kestravel {

namespace {

// Sources of held keys on one pad: buttons by number, each axis side after them.
constexpr int kAxisSources = 100;
// Axis 0 has sources 100 and 101, axis 1 has 102 and 103, so the two sides of a stick can hold
// different keys. Button numbers must stay below 100 to keep clear of them.
int axisSource(Uint8 axis, bool positive) { return kAxisSources + axis * 2 + (positive ? 1 : 0); }

}  // namespace

// Two buttons may answer the same key: with both B and Back down, Escape comes up only when the
// second is let go, because hold counts the sources.
std::optional<std::string> gamepadButtonKey(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "UpArrow";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DownArrow";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "LeftArrow";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "RightArrow";
    case SDL_CONTROLLER_BUTTON_A: return "Space";
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return "Escape";
    default: return std::nullopt;
    }
}

// Names more buttons than gamepadButtonKey does: X, Y, Start, the stick presses and the shoulders
// have no game key, so they are reported only as controls.
std::optional<std::string> gamepadButtonControl(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Pad A";
    case SDL_CONTROLLER_BUTTON_B: return "Pad B";
    case SDL_CONTROLLER_BUTTON_X: return "Pad X";
    case SDL_CONTROLLER_BUTTON_Y: return "Pad Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Pad Back";
    case SDL_CONTROLLER_BUTTON_START: return "Pad Start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Pad Left Stick Press";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Pad Right Stick Press";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Pad Left Shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Pad Right Shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "Pad Up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "Pad Down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "Pad Left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "Pad Right";
    default: return std::nullopt;
    }
}

AxisKeys gamepadAxisControls(SDL_GameControllerAxis axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return {"Pad Left Stick Left", "Pad Left Stick Right"};
    case SDL_CONTROLLER_AXIS_LEFTY: return {"Pad Left Stick Up", "Pad Left Stick Down"};
    case SDL_CONTROLLER_AXIS_RIGHTX: return {"Pad Right Stick Left", "Pad Right Stick Right"};
    case SDL_CONTROLLER_AXIS_RIGHTY: return {"Pad Right Stick Up", "Pad Right Stick Down"};
    // A trigger rests at 0 and moves only upwards, so it has no negative side.
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return {std::nullopt, "Pad Left Trigger"};
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return {std::nullopt, "Pad Right Trigger"};
    default: return {};
    }
}

AxisKeys gamepadAxisKeys(SDL_GameControllerAxis axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return {"LeftArrow", "RightArrow"};
    case SDL_CONTROLLER_AXIS_LEFTY: return {"UpArrow", "DownArrow"};  // the stick's y grows downwards
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return {std::nullopt, "Space"};
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return {std::nullopt, "Mouse1"};  // the scope, as the right mouse button
    default: return {};
    }
}

// Closes the pads still open without reporting their keys as let go; only a removal event does
// that.
Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

bool Gamepads::handle(const SDL_Event& event, const KeyChange& change) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // In an added event `which` is a device index, while the later events carry the instance
        // id. The id is therefore read from the opened controller and used as the map's key.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        // A pad that will not open is still a controller's event, so it counts as handled; its
        // later events find no entry in the map and change nothing.
        if (!controller) return true;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (pads_.count(id)) {
            SDL_GameControllerClose(controller);  // already open: SDL counts the opens
            return true;
        }
        pads_[id].controller = controller;
        Log::info(std::string("input: game controller connected: ") + SDL_GameControllerName(controller));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = pads_.find(event.cdevice.which);
        if (it == pads_.end()) return true;
        // Walks a copy, because hold erases from the pad's own sources. A key with two sources is
        // reported up once, when the second of them goes.
        for (const auto& [source, key] : std::map<int, std::string>(it->second.sources)) hold(it->second, source, std::nullopt, change);
        // The set is only read here, as the whole pad is erased just below.
        for (const std::string& control : it->second.controls) change(control, false, true);
        SDL_GameControllerClose(it->second.controller);
        pads_.erase(it);
        Log::info("input: game controller disconnected");
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = pads_.find(event.cbutton.which);
        if (it == pads_.end()) return true;
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        const auto button = SDL_GameControllerButton(event.cbutton.button);
        // On release no key is passed, so hold lets go of whatever this button held. A button
        // without a game key passes nothing either way, which hold sees as no change.
        hold(it->second, event.cbutton.button, down ? gamepadButtonKey(button) : std::nullopt, change);
        if (const auto control = gamepadButtonControl(button)) holdControl(it->second, *control, down, change);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads_.find(event.caxis.which);
        if (it == pads_.end()) return true;
        const AxisKeys keys = gamepadAxisKeys(SDL_GameControllerAxis(event.caxis.axis));
        const Sint16 v = event.caxis.value;
        // Both sides are brought up to date on each motion, the negative one first: a stick thrown
        // from -20000 to 20000 lets go of LeftArrow before RightArrow goes down. Exactly 16000 or
        // -16000 still counts as rest.
        hold(it->second, axisSource(event.caxis.axis, false), v < -kDeadZone ? keys.negative : std::nullopt, change);
        hold(it->second, axisSource(event.caxis.axis, true), v > kDeadZone ? keys.positive : std::nullopt, change);
        const AxisKeys controls = gamepadAxisControls(SDL_GameControllerAxis(event.caxis.axis));
        // holdControl needs the name even to let go, so a side without one, such as a trigger's
        // negative side, is skipped.
        if (controls.negative) holdControl(it->second, *controls.negative, v < -kDeadZone, change);
        if (controls.positive) holdControl(it->second, *controls.positive, v > kDeadZone, change);
        return true;
    }
    default:
        return false;
    }
}

// Sets the key one source holds, where no key means released. A key goes down with its first
// source and up with its last: d-pad left and then stick left report LeftArrow down once, and
// letting go of the d-pad reports nothing while the stick still holds it.
void Gamepads::hold(Pad& pad, int source, std::optional<std::string> key, const KeyChange& change) {
    auto heldBy = [&pad](const std::string& k) {
        int n = 0;
        for (const auto& [s, held] : pad.sources) n += held == k;
        return n;
    };
    auto it = pad.sources.find(source);
    const std::optional<std::string> was = it == pad.sources.end() ? std::nullopt : std::optional(it->second);
    if (was == key) return;
    if (was) {
        // Erased before counting, so that zero means no other source on this pad holds the key.
        pad.sources.erase(it);
        if (heldBy(*was) == 0) change(*was, false, false);
    }
    if (key) {
        // Asked before the new entry goes in, or the source would count itself and the press would
        // never be reported.
        const bool alreadyHeld = heldBy(*key) > 0;
        pad.sources[source] = *key;
        if (!alreadyHeld) change(*key, true, false);
    }
}

// Motion events keep coming while a stick stays pushed; comparing with the set lets only the first
// one past the dead zone through.
void Gamepads::holdControl(Pad& pad, const std::string& control, bool down, const KeyChange& change) {
    if (down == (pad.controls.count(control) > 0)) return;
    if (down) pad.controls.insert(control);
    else pad.controls.erase(control);
    change(control, down, true);
}

}  // namespace kestravel
