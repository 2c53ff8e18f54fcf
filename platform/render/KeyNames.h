// SDL key codes to the key names the game reads through Input ("Escape", "Q", "UpArrow", ...).
// A phone's back button is "Escape", as the game expects.
#pragma once
#include <optional>
#include <string>

#include <SDL_keycode.h>

namespace kestravel {

// Nothing for a key the game has no name for.
std::optional<std::string> keyName(SDL_Keycode key);

}  // namespace kestravel
