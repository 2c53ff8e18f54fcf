// The main menu's start-up (sound setting, first panel, banners), its sound switches, links and
// quitting, on the real menu scene.
#include <gtest/gtest.h>

#include <optional>

#include "MenuWorld.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/ShareSheet.h"

using namespace kestravel;

namespace {

// Starts the real menu with chosen stored preferences and checks what it shows, plays, stores and
// hands to the platform services. Preferences have to be set before the menu loads, because its
// start-up reads them to pick the sound state and the first panel. Most tests load the menu
// directly; those about banners launch through the splash, which brings the ad manager into being.
// Links, shares and the quit request are read back from the world instead of leaving the test.
constexpr const char* kSoundOnButton = "/Canvas/MainMenu/SoundOn";
constexpr const char* kSoundOffButton = "/Canvas/MainMenu/SoundOff";

// One stored sound setting and everything the menu start should make of it. The call to the music
// is listed apart from the playing state, so that silence from a pause can be told from silence
// because nothing was done.
struct SoundStart {
    const char* name;
    std::optional<int> stored;  // "soundpre" before the menu starts; none: missing
    int storedAfter;
    bool soundOnShown;
    bool soundOffShown;
    const char* musicCall;  // what the menu did to the music, or null for nothing
    bool playing;
    float volume;
};

void PrintTo(const SoundStart& c, std::ostream* os) { *os << c.name; }

class MainMenuSoundStart : public ::testing::TestWithParam<SoundStart> {};

TEST_P(MainMenuSoundStart, AppliesStoredSetting) {
    const SoundStart& c = GetParam();
    MenuWorld w;
    if (c.stored) w.prefs().setInt("soundpre", *c.stored);
    Audio::setMasterVolume(0.5f);  // a value no branch sets, to see whether the menu set one
    w.load("MAINMENU");

    // The default of -1 is in none of the cases, so a first launch that failed to store its 10
    // would show up here.
    EXPECT_EQ(w.prefs().getInt("soundpre", -1), c.storedAfter);
    EXPECT_EQ(w.active(kSoundOnButton), c.soundOnShown);
    EXPECT_EQ(w.active(kSoundOffButton), c.soundOffShown);
    EXPECT_EQ(w.music().isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(w.masterVolume(), c.volume);
    // Both calls are looked up in every case, so the unexpected one is proved absent; with a null
    // musicCall neither may appear.
    for (const char* call : {"play", "pause"}) {
        const bool expected = c.musicCall && std::string(c.musicCall) == call;
        EXPECT_EQ(w.heard(std::string(call) + " /BGSound menu-theme"), expected) << call;
    }
}

// A missing setting counts as 10 and is stored as such. 10 plays at full volume and 5 pauses at
// volume zero, while 7 and 0 leave the volume at the 0.5 set by the test.
INSTANTIATE_TEST_SUITE_P(
    Values, MainMenuSoundStart,
    ::testing::Values(SoundStart{"FirstLaunch", std::nullopt, 10, true, false, "play", true, 1.0f},
                      SoundStart{"SoundOn", 10, 10, true, false, "play", true, 1.0f},
                      SoundStart{"SoundOff", 5, 5, false, true, "pause", false, 0.0f},
                      // Neither 10 nor 5: the scene's own button state, silence, volume untouched.
                      SoundStart{"OtherValue", 7, 7, true, false, nullptr, false, 0.5f},
                      SoundStart{"Zero", 0, 0, true, false, nullptr, false, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenuSound, SwitchesStoreAndApplyEveryStep) {
    MenuWorld w;
    w.load("MAINMENU");
    ASSERT_TRUE(w.music().isPlaying());

    // The button shows the present state, so pressing the one for sound on turns the sound off,
    // stores 5 and brings up the other button.
    ASSERT_TRUE(w.press(kSoundOnButton).pressed);
    EXPECT_EQ(w.prefs().getInt("soundpre"), 5);
    EXPECT_FALSE(w.active(kSoundOnButton));
    EXPECT_TRUE(w.active(kSoundOffButton));
    EXPECT_FLOAT_EQ(w.masterVolume(), 0.0f);
    EXPECT_FALSE(w.music().isPlaying());

    w.step();
    ASSERT_TRUE(w.press(kSoundOffButton).pressed);
    EXPECT_EQ(w.prefs().getInt("soundpre"), 10);
    EXPECT_TRUE(w.active(kSoundOnButton));
    EXPECT_FALSE(w.active(kSoundOffButton));
    EXPECT_FLOAT_EQ(w.masterVolume(), 1.0f);
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(MainMenuSound, SettingSurvivesAMenuReload) {
    MenuWorld w;
    w.load("MAINMENU");
    ASSERT_TRUE(w.press(kSoundOnButton).pressed);
    // The second menu starts from the stored 5, not from the first menu's objects, and so has to
    // come up silent with the sound-off button.
    w.load("MAINMENU");
    EXPECT_TRUE(w.active(kSoundOffButton));
    EXPECT_FALSE(w.music().isPlaying());
    EXPECT_FLOAT_EQ(w.masterVolume(), 0.0f);
}

TEST(MainMenuPanels, NextLevelRequestIsConsumedByExactlyOneStart) {
    MenuWorld w;
    w.prefs().setInt("nextlvl", 10);
    w.load("MAINMENU");
    EXPECT_TRUE(w.active(MenuWorld::kLevelPanel));
    EXPECT_FALSE(w.active(MenuWorld::kMainPanel));
    // The start that honours the 10 writes 1 over it, and the second load below therefore opens on
    // the main panel.
    EXPECT_EQ(w.prefs().getInt("nextlvl"), 1);

    w.load("MAINMENU");
    EXPECT_TRUE(w.active(MenuWorld::kMainPanel));
    EXPECT_FALSE(w.active(MenuWorld::kLevelPanel));
    EXPECT_EQ(w.prefs().getInt("nextlvl"), 1);
}

TEST(MainMenuPanels, OnlyTenOpensTheLevelPanel) {
    // 9 and 11 are the neighbours of 10, so a comparison by range instead of equality would fail
    // here.
    for (std::optional<int> stored : {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{1},
                                      std::optional<int>{9}, std::optional<int>{11}}) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "missing");
        MenuWorld w;
        if (stored) w.prefs().setInt("nextlvl", *stored);
        w.load("MAINMENU");
        EXPECT_TRUE(w.active(MenuWorld::kMainPanel));
        EXPECT_FALSE(w.active(MenuWorld::kLevelPanel));
        EXPECT_FALSE(w.active(MenuWorld::kQuitPanel));
        // A start without a request writes nothing: a missing key stays missing and another value
        // is left as it was.
        EXPECT_EQ(w.prefs().hasKey("nextlvl"), stored.has_value());
        if (stored) {
            EXPECT_EQ(w.prefs().getInt("nextlvl"), *stored);
        }
    }
}

// Through the splash, so that the ad set-up has created the banners the menu arranges.
TEST(MainMenuBanners, StartLayoutFollowsTheFirstPanel) {
    struct Case {
        const char* name;
        std::optional<int> nextlvl;
        const char* visible;
    };
    // The two layouts differ in one place: the main panel shows the medium banner, the level panel
    // the bottom left one. The names must be listed in the helper's fixed slot order, since the
    // whole string is compared.
    for (const Case& c : {Case{"main panel", std::nullopt, "topLeft topRight bottomRight medium"},
                          Case{"level panel", 10, "topLeft topRight bottomLeft bottomRight"}}) {
        SCOPED_TRACE(c.name);
        MenuWorld w;
        if (c.nextlvl) w.prefs().setInt("nextlvl", *c.nextlvl);
        w.launch();
        EXPECT_EQ(w.visibleBanners(), c.visible);
    }
}

TEST(MainMenuBanners, PlayHandsTheCornerToTheBottomLeftBanner) {
    MenuWorld w;
    w.launch();
    ASSERT_TRUE(w.press("/Canvas/MainMenu/Play").pressed);
    EXPECT_FALSE(w.active(MenuWorld::kMainPanel));
    EXPECT_TRUE(w.active(MenuWorld::kLevelPanel));
    // Checked without stepping a frame, so the banners must change within the press, together with
    // the panels.
    EXPECT_EQ(w.visibleBanners(), "topLeft topRight bottomLeft bottomRight");
}

TEST(MainMenuPanels, WorksWithoutAnAdManager) {
    MenuWorld w;
    w.load("MAINMENU");
    // Loading the menu without the splash leaves no ad manager. The check makes sure of that, so
    // the presses below really run the case in which there is no one to arrange banners.
    ASSERT_EQ(AdsManager::Instance(), nullptr);
    EXPECT_TRUE(w.press("/Canvas/MainMenu/Play").pressed);
    EXPECT_TRUE(w.active(MenuWorld::kLevelPanel));
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(MainMenuLinks, RateAndMoreOpenTheStorePages) {
    struct Case {
        const char* button;
        const char* link;
    };
    for (const Case& c : {Case{"/Canvas/MainMenu/Rate", "https://play.google.com/store/apps/details?id=com.kestravel.hunting"},
                          Case{"/Canvas/MainMenu/More", "https://play.google.com/store/apps/dev?id=kestravel"}}) {
        SCOPED_TRACE(c.button);
        // A new world for each button starts with an empty list of opened links, so a size of one
        // means that this press opened exactly one.
        MenuWorld w;
        w.load("MAINMENU");
        ASSERT_TRUE(w.press(c.button).pressed);
        const auto& opened = w.world.service<LinkOpener>().opened();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], c.link);
    }
}

TEST(MainMenuLinks, ShareSendsTheGameTextWithTheStorePage) {
    MenuWorld w;
    w.load("MAINMENU");
    ASSERT_TRUE(w.press("/Canvas/MainMenu/Share").pressed);
    const auto& shared = w.world.service<ShareSheet>().shared();
    ASSERT_EQ(shared.size(), 1u);
    // Text and link are handed over separately; the text ends in a colon and a space, ready for a
    // link to follow.
    EXPECT_EQ(shared[0].text, "Kestravel 3D - Simulator Viro Game : ");
    EXPECT_EQ(shared[0].link, "https://play.google.com/store/apps/details?id=com.kestravel.hunting");
}

TEST(MainMenuQuit, YesOnTheConfirmationQuits) {
    MenuWorld w;
    w.load("MAINMENU");
    w.backKey();
    ASSERT_TRUE(w.active(MenuWorld::kQuitPanel));
    // Opening the confirmation must not ask to quit by itself; only then does the check after Yes
    // show that the button did it.
    EXPECT_FALSE(w.world.quitRequested());
    ASSERT_TRUE(w.press("/Canvas/Quit/Yes").pressed);
    EXPECT_TRUE(w.world.quitRequested());
}

}  // namespace
