#include "platform/render/Gamepads.h"

#include "platform/app/Log.h"

namespace kestravel {

namespace {

// Sources of held keys on one pad: buttons by number, each axis side after them.
constexpr int kAxisSources = 100;
int axisSource(Uint8 axis, bool positive) { return kAxisSources + axis * 2 + (positive ? 1 : 0); }

}  // namespace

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

AxisKeys gamepadAxisKeys(SDL_GameControllerAxis axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return {"LeftArrow", "RightArrow"};
    case SDL_CONTROLLER_AXIS_LEFTY: return {"UpArrow", "DownArrow"};  // the stick's y grows downwards
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return {std::nullopt, "Space"};
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return {std::nullopt, "Mouse1"};  // the scope, as the right mouse button
    default: return {};
    }
}

Gamepads::~Gamepads() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

bool Gamepads::handle(const SDL_Event& event, const KeyChange& change) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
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
        for (const auto& [source, key] : std::map<int, std::string>(it->second.sources)) hold(it->second, source, std::nullopt, change);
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
        hold(it->second, event.cbutton.button, down ? gamepadButtonKey(SDL_GameControllerButton(event.cbutton.button)) : std::nullopt, change);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads_.find(event.caxis.which);
        if (it == pads_.end()) return true;
        const AxisKeys keys = gamepadAxisKeys(SDL_GameControllerAxis(event.caxis.axis));
        const Sint16 v = event.caxis.value;
        hold(it->second, axisSource(event.caxis.axis, false), v < -kDeadZone ? keys.negative : std::nullopt, change);
        hold(it->second, axisSource(event.caxis.axis, true), v > kDeadZone ? keys.positive : std::nullopt, change);
        return true;
    }
    default:
        return false;
    }
}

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
        pad.sources.erase(it);
        if (heldBy(*was) == 0) change(*was, false);
    }
    if (key) {
        const bool alreadyHeld = heldBy(*key) > 0;
        pad.sources[source] = *key;
        if (!alreadyHeld) change(*key, true);
    }
}

}  // namespace kestravel
