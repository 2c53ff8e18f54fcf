/*
 * Works out the names of letters and digits, whose SDL codes run in order, and looks the others up
 * in a table, where several codes may share a name.
 */
#include "platform/render/KeyNames.h"

namespace kestravel {

std::optional<std::string> keyName(SDL_Keycode key) {
    // SDLK_c is two past SDLK_a and so gives "C".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    // The 7 in the top row gives "Alpha7"; keypad digits have codes of their own and get no name.
    if (key >= SDLK_0 && key <= SDLK_9) return "Alpha" + std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return "Escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return "Return";
    case SDLK_SPACE:
        return "Space";
    case SDLK_BACKSPACE:
        return "Backspace";
    case SDLK_TAB:
        return "Tab";
    case SDLK_UP:
        return "UpArrow";
    case SDLK_DOWN:
        return "DownArrow";
    case SDLK_LEFT:
        return "LeftArrow";
    case SDLK_RIGHT:
        return "RightArrow";
    default:
        return std::nullopt;
    }
}

}  // namespace kestravel
