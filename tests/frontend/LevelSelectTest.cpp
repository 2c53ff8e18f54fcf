// The level panel: which level buttons unlock from the stored "levels", and what a level choice
// does frame by frame, on the real menu scene.
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <optional>

#include "MenuWorld.h"
#include "frontend/lvlslct.h"

using namespace kestravel;

namespace {

// Exercises the level panel in the real menu scene by storing progress, opening the panel through
// the Play button and stepping frames. The first tests check which buttons unlock from the stored
// "levels"; the later ones follow a choice through the ad, the scene load and the arrival in the
// level. Tests that count ads or look at banners go through the splash, since that is where the ad
// manager comes from. Frame counts are exact, so an extra step in a test changes its outcome.
std::vector<int> levelsUpTo(int last) {
    // The argument becomes the vector's size and so must not be negative; 4 gives 1, 2, 3, 4.
    std::vector<int> out(last);
    std::iota(out.begin(), out.end(), 1);
    return out;
}

void openLevelPanel(MenuWorld& w) {
    ASSERT_TRUE(w.press("/Canvas/MainMenu/Play").pressed);
    w.step();  // the panel's start-up refresh runs on its first frame
}

struct Unlock {
    const char* name;
    // No value means the key is not stored at all, which is a different case from a stored 0 even
    // though both open level 1.
    std::optional<int> levels;
    std::vector<int> pressable;
};

// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const Unlock& c, std::ostream* os) { *os << c.name; }

class LevelUnlock : public ::testing::TestWithParam<Unlock> {};

TEST_P(LevelUnlock, ButtonsOfCompletedLevelsAndTheNextOne) {
    const Unlock& c = GetParam();
    MenuWorld w;
    if (c.levels) w.prefs().setInt("levels", *c.levels);
    w.load("MAINMENU");
    EXPECT_TRUE(w.pressableLevels().empty()) << "the scene locks every level";
    openLevelPanel(w);
    if (HasFatalFailure()) return;
    // Only lines logged from here on are examined, so messages from loading the scene do not
    // count.
    const size_t logged = Log::lines().size();
    w.step(5);
    EXPECT_EQ(w.pressableLevels(), c.pressable);
    for (size_t i = logged; i < Log::lines().size(); ++i) EXPECT_EQ(Log::lines()[i].rfind("error:", 0), std::string::npos);
}

// A stored n opens levels 1 to n + 1, capped at the 15 buttons: 3 opens four, and both 14 and 15
// open all. INT_MAX is included because adding 1 to it would overflow, and -1 because it must not
// open even level 1.
INSTANTIATE_TEST_SUITE_P(
    Values, LevelUnlock,
    ::testing::Values(Unlock{"Missing", std::nullopt, {1}}, Unlock{"None", 0, {1}}, Unlock{"Three", 3, levelsUpTo(4)},
                      Unlock{"Fourteen", 14, levelsUpTo(15)}, Unlock{"AllFifteen", 15, levelsUpTo(15)},
                      Unlock{"FarBeyondTheList", INT_MAX, levelsUpTo(15)}, Unlock{"Negative", -1, {}},
                      Unlock{"VeryNegative", INT_MIN, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSelect, LevelRaisedWhileShownUnlocksOnTheNextFrame) {
    MenuWorld w;
    w.prefs().setInt("levels", 2);
    w.load("MAINMENU");
    openLevelPanel(w);
    ASSERT_EQ(w.pressableLevels(), levelsUpTo(3));

    w.prefs().setInt("levels", 5);
    // One frame is enough because the shown panel reads the stored value again: 2 opened three
    // levels, 5 now opens six.
    w.step();
    EXPECT_EQ(w.pressableLevels(), levelsUpTo(6));
}

TEST(LevelSelect, LoweredLevelNeverLocksAButtonAgain) {
    MenuWorld w;
    w.prefs().setInt("levels", 5);
    w.load("MAINMENU");
    openLevelPanel(w);
    w.prefs().setInt("levels", 1);
    w.step();
    // A stored 1 would open only two levels, yet the six opened by the earlier 5 stay open.
    EXPECT_EQ(w.pressableLevels(), levelsUpTo(6));
}

// The scene check cannot see an entry set at run time (the driver's "set"): it is skipped with
// one warning, and the entries after it still unlock.
TEST(LevelSelect, AnEntryWithoutAButtonIsSkippedWithOneWarning) {
    MenuWorld w;
    w.prefs().setInt("levels", 3);
    w.load("MAINMENU");
    openLevelPanel(w);
    auto& select = w.component<lvlslct>(MenuWorld::kLevelPanel);
    // The entry without a Button comes first, so the level 2 button can unlock only if the loop
    // goes on past it.
    select.LevelsToUnlock = {w.world.find(MenuWorld::kMainPanel), w.world.find(MenuWorld::levelButton(2))};
    // Opening the panel with 3 stored has already unlocked this button, so it is locked by hand to
    // make a new unlock visible.
    w.component<Button>(MenuWorld::levelButton(2)).interactable = false;
    const size_t logged = Log::lines().size();
    // Three frames rather than one, so that a warning repeated on each frame would be counted
    // three times.
    w.step(3);
    EXPECT_TRUE(w.component<Button>(MenuWorld::levelButton(2)).interactable);
    const auto warnings = std::count_if(Log::lines().begin() + logged, Log::lines().end(),
                                        [](const std::string& l) { return l.find("has no Button; skipped") != std::string::npos; });
    EXPECT_EQ(warnings, 1);
}

TEST(LevelSelect, LockedButtonChoosesNothing) {
    MenuWorld w;
    w.load("MAINMENU");
    openLevelPanel(w);
    const PressResult result = w.press(MenuWorld::levelButton(2));
    EXPECT_FALSE(result.pressed);
    EXPECT_EQ(result.reason, "not interactable");
    // A refused press must leave no trace: no stored choice and no loading screen.
    EXPECT_FALSE(w.prefs().hasKey("levelselect"));
    EXPECT_FALSE(w.active("/Canvas/LevelPanel/Loading"));
}

// The ad and the load are counted in frames from the press, so a frozen time scale changes nothing.
TEST(LevelSelect, ChoiceShowsAdOn26thFrameAndLoadsLevelOn151st) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        MenuWorld w;
        w.prefs().setInt("levels", 6);
        w.launch();
        openLevelPanel(w);
        // The launch may already have made ad calls, so the checks below count from this baseline.
        const int adsBefore = w.fullScreenAdCalls();

        // Set after the splash and the opening of the panel, so that a frozen scale acts only on
        // the choice under test.
        Time::setTimeScale(timeScale);
        ASSERT_TRUE(w.press(MenuWorld::levelButton(7)).pressed);
        EXPECT_EQ(w.prefs().getInt("levelselect"), 7);
        EXPECT_TRUE(w.active("/Canvas/LevelPanel/Loading"));
        EXPECT_EQ(w.visibleBanners(), "topLeft topRight bottomRight medium");

        // Frames 1 to 25 bring no ad and frame 26 does; 124 more make 150, still without a load,
        // and the next one is the 151st.
        w.step(25);
        EXPECT_EQ(w.fullScreenAdCalls(), adsBefore);
        w.step();
        EXPECT_EQ(w.fullScreenAdCalls(), adsBefore + 1);

        w.step(124);
        EXPECT_FALSE(w.world.sceneSwitchPending());
        EXPECT_EQ(w.world.sceneName(), "MAINMENU");
        w.step();
        EXPECT_TRUE(w.world.sceneSwitchPending());
        EXPECT_TRUE(w.active("/Canvas/LevelPanel/Loading"));
        EXPECT_EQ(w.fullScreenAdCalls(), adsBefore + 1);
    }
}

TEST(LevelSelect, SecondChoiceBeforeTheLoadWins) {
    MenuWorld w;
    w.prefs().setInt("levels", 14);
    w.launch();
    openLevelPanel(w);
    const int adsBefore = w.fullScreenAdCalls();

    ASSERT_TRUE(w.press(MenuWorld::levelButton(3)).pressed);
    // By now the first choice has made its ad call, on frame 26. The second makes its own on its
    // 26th frame, which is frame 66 of the first and well before the load at 151.
    w.step(40);
    ASSERT_TRUE(w.press(MenuWorld::levelButton(9)).pressed);
    EXPECT_EQ(w.prefs().getInt("levelselect"), 9);

    // The first choice's routine starts the load on its own 151st frame, with the last number stored.
    EXPECT_EQ(w.world.stepUntil([&] { return w.world.sceneSwitchPending(); }, 200), 151 - 40);
    EXPECT_EQ(w.prefs().getInt("levelselect"), 9);
    EXPECT_EQ(w.fullScreenAdCalls(), adsBefore + 2) << "each choice asks for its own ad";
}

TEST(LevelSelect, ChosenLevelSceneStartsWithTheMusicGoingOn) {
    MenuWorld w;
    w.prefs().setInt("levels", 6);
    w.launch();
    openLevelPanel(w);
    const Ref<Bgsoundscript> holder = Bgsoundscript::Instance();
    ASSERT_TRUE(w.press(MenuWorld::levelButton(7)).pressed);

    // The load begins on the 151st frame and, in the background, replaces the menu two frames later.
    w.step(152);
    EXPECT_EQ(w.world.sceneName(), "MAINMENU");
    w.step();
    EXPECT_EQ(w.world.sceneName(), "Level1");
    EXPECT_EQ(w.prefs().getInt("levelselect"), 7);
    // The same object must survive the scene change; a new holder in the level would also be
    // playing and pass the next check alone.
    EXPECT_EQ(Bgsoundscript::Instance(), holder.get());
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(LevelSelect, BackButtonReloadsTheMenuOnItsMainPanel) {
    MenuWorld w;
    // A stored 10 makes the menu open on the level panel. That start uses the request up, which is
    // why the reload after Back shows the main panel.
    w.prefs().setInt("nextlvl", 10);
    w.load("MAINMENU");
    ASSERT_TRUE(w.active(MenuWorld::kLevelPanel));
    const Ref<GameObject> oldCanvas = &w.object("/Canvas");

    ASSERT_TRUE(w.press("/Canvas/LevelPanel/Back").pressed);
    w.step();
    // The reference tests false once its object is destroyed, which proves that the menu was
    // really reloaded and not just switched to another panel.
    EXPECT_FALSE(oldCanvas);
    EXPECT_EQ(w.world.sceneName(), "MAINMENU");
    EXPECT_TRUE(w.active(MenuWorld::kMainPanel));
    EXPECT_FALSE(w.active(MenuWorld::kLevelPanel));
}

TEST(LevelSelect, DirectPlayLoadsTheLevelWithTheStoredChoice) {
    MenuWorld w;
    w.prefs().setInt("levelselect", 4);
    w.load("MAINMENU");
    openLevelPanel(w);
    ASSERT_TRUE(w.press("/Canvas/LevelPanel/PlayNow").pressed);
    // Unlike a level button, this one requests the scene within the press itself: no frame is
    // stepped, and the loading screen stays hidden.
    EXPECT_TRUE(w.world.sceneSwitchPending());
    EXPECT_EQ(w.prefs().getInt("levelselect"), 4);
    EXPECT_FALSE(w.active("/Canvas/LevelPanel/Loading"));
}

TEST(LevelSelect, FinishedLevelsAreMarkedAndTheMarksFollowTheStoredLevel) {
    MenuWorld w;
    w.prefs().setInt("levels", 3);
    w.load("MAINMENU");
    openLevelPanel(w);
    // Reads the marks afresh on each call, so the same lambda serves after every change of the
    // stored level.
    auto marked = [&w] {
        std::vector<int> out;
        for (int level = 1; level <= MenuWorld::kLevelCount; ++level)
            if (w.component<Button>(w.levelButton(level)).checked) out.push_back(level);
        return out;
    };
    EXPECT_EQ(marked(), levelsUpTo(3)) << "level 4 is open but not finished";
    w.prefs().setInt("levels", 1);
    // Marks are worked out again from the stored value and can go away: 3 marks three levels, 1
    // marks one, and -1 marks none.
    w.step();
    EXPECT_EQ(marked(), levelsUpTo(1)) << "a mark shows what is stored, though a lock never comes back";
    w.prefs().setInt("levels", -1);
    w.step();
    EXPECT_TRUE(marked().empty());
}

}  // namespace
