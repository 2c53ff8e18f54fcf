/*
 * Checks what ShareSheet does with a text and a link: it records each share in both modes, and in
 * windowed mode it also puts them on the SDL clipboard. The clipboard tests depend on the state of
 * SDL's video subsystem, which one test starts and stops itself and the other requires to be off.
 * The fixture empties the shared Log so that its lines can be counted.
 */
#include "platform/app/ShareSheet.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/Log.h"

using namespace kestravel;

namespace {
class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

TEST_F(ShareSheetTest, HeadlessRecordsEachShareInOrder) {
    ShareSheet sheet(false);
    sheet.share("I scored 120 in Kestravel", "https://example.com/kestravel");
    sheet.share("", "https://example.com/board");
    ASSERT_EQ(sheet.shared().size(), 2u);
    EXPECT_EQ(sheet.shared()[0].text, "I scored 120 in Kestravel");
    EXPECT_EQ(sheet.shared()[0].link, "https://example.com/kestravel");
    EXPECT_EQ(sheet.shared()[1].text, "");
    EXPECT_EQ(sheet.shared()[1].link, "https://example.com/board");
}

// The dummy video driver keeps the clipboard in memory, so the window path runs without a display.
TEST_F(ShareSheetTest, WindowedPutsTextAndLinkOnTheClipboard) {
    // The hint is read when the video subsystem starts, so it has to be set before the init call.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Case {
        const char* text;
        const char* link;
        const char* clipboard;
    } cases[] = {
        {"I scored 120", "https://example.com/k", "I scored 120 https://example.com/k"},
        {"", "https://example.com/k", "https://example.com/k"},
        {"just text", "", "just text"},
    };
    ShareSheet sheet(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        Log::clear();
        sheet.share(c.text, c.link);
        char* clipboard = SDL_GetClipboardText();
        // Text and link are joined by one space only when both are present; an empty part leaves
        // no stray space.
        EXPECT_STREQ(clipboard, c.clipboard);
        // SDL hands over ownership of the returned string, which must be freed with its own
        // function.
        SDL_free(clipboard);
        EXPECT_EQ(Log::lines().size(), 1u);
    }
    EXPECT_EQ(sheet.shared().size(), 3u);
    // Leaves video off again for the test below, which needs it that way.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(ShareSheetTest, WindowedWithoutClipboardStillRecordsAndWarnsOnce) {
    // With video running the clipboard would work and there would be no warning to check.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    ShareSheet sheet(true);
    sheet.share("I scored 120", "https://example.com/k");
    EXPECT_EQ(sheet.shared().size(), 1u);
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::lines()[0].rfind("warning: ", 0), 0u);
}
}  // namespace
