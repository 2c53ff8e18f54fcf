// SDL keys reach the game under the names it reads: Unity's key names.
#include <gtest/gtest.h>

#include "platform/render/KeyNames.h"

using namespace kestravel;

namespace {

TEST(KeyNames, MapsTheKeysTheGameReads) {
    // Names are not unique: Escape and the back key both give "Escape", Return and keypad Enter
    // both give "Return", so a name can't be turned back into one key.
    const std::pair<SDL_Keycode, const char*> cases[] = {
        {SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"},  {SDLK_q, "Q"},           {SDLK_z, "Z"},
        {SDLK_a, "A"},           {SDLK_m, "M"},             {SDLK_0, "Alpha0"},      {SDLK_9, "Alpha9"},
        {SDLK_UP, "UpArrow"},    {SDLK_DOWN, "DownArrow"},  {SDLK_LEFT, "LeftArrow"}, {SDLK_RIGHT, "RightArrow"},
        {SDLK_SPACE, "Space"},   {SDLK_RETURN, "Return"},   {SDLK_KP_ENTER, "Return"}, {SDLK_BACKSPACE, "Backspace"},
        {SDLK_TAB, "Tab"},
    };
    for (const auto& [key, name] : cases) {
        const auto got = keyName(key);
        // Stops the test on an unmapped key, since the next line dereferences the result.
        ASSERT_TRUE(got) << name;
        EXPECT_EQ(*got, name);
    }
}

TEST(KeyNames, KeysWithoutAGameNameAreDropped) {
    // SDLK_KP_1 is here because keypad digits have no name of their own: they are not folded into
    // the Alpha names as keypad Enter is into "Return".
    for (SDL_Keycode key : {SDLK_F5, SDLK_LSHIFT, SDLK_LCTRL, SDLK_UNKNOWN, SDLK_KP_1, SDLK_CAPSLOCK})
        EXPECT_FALSE(keyName(key)) << "key code " << key;
}

}  // namespace
