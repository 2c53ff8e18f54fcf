// SDL game controllers (any pad SDL knows a standard mapping for), opened as they are plugged
// in and closed as they go. Each button, stick side and trigger is a control of its own ("Pad A",
// "Pad Left Stick Up"), which the bindings of actions read; some also stand in for the game's
// keys: the d-pad and the left stick are the arrow keys, A and the right trigger are Space, the
// left trigger is the right mouse button (Mouse1), B and Back are the phone's back key (Escape).
// A key held by two sources (the d-pad and the stick) comes up when both let go; a pad unplugged
// lets go of all it held.
#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestravel {

class Gamepads {
public:
    // `control`: the pad's own control, else a game key it stands in for.
    using KeyChange = std::function<void(const std::string& name, bool down, bool control)>;

    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // True when `event` was a controller's; the keys it pressed or let go go to `change`.
    bool handle(const SDL_Event& event, const KeyChange& change);
    std::size_t connected() const { return pads_.size(); }

    static constexpr Sint16 kDeadZone = 16000;  // of 32767: half a stick's travel

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::map<int, std::string> sources;  // the game key each button or axis side holds now
        std::set<std::string> controls;      // held now
    };
    void hold(Pad& pad, int source, std::optional<std::string> key, const KeyChange& change);
    void holdControl(Pad& pad, const std::string& control, bool down, const KeyChange& change);

    std::map<SDL_JoystickID, Pad> pads_;
};

// The game's key for a pad's button, if it has one.
std::optional<std::string> gamepadButtonKey(SDL_GameControllerButton button);
// The keys an axis holds at `value`: one for each side (a stick), or one (a trigger).
struct AxisKeys {
    std::optional<std::string> negative, positive;
};
AxisKeys gamepadAxisKeys(SDL_GameControllerAxis axis);
// The pad's own controls: a button's, and an axis' sides past the dead zone.
std::optional<std::string> gamepadButtonControl(SDL_GameControllerButton button);
AxisKeys gamepadAxisControls(SDL_GameControllerAxis axis);

}  // namespace kestravel
