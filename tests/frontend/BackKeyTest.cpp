// The back key's quit confirmation: the run-long counter's parity and the controller's flag,
// walked through every transition, across a reload of the menu with an even counter.
#include <gtest/gtest.h>

#include <functional>

#include "MenuWorld.h"
#include "frontend/scripttt.h"

using namespace kestravel;

namespace {

// Walks the quit confirmation of the main menu through a table of events and compares panels,
// counter parity and flag after each one. The counter is static and outlives a menu reload, while
// the flag belongs to the menu component, so the two can disagree and both are tracked. The rows
// run in one world and each starts from the state the previous row left, so their order matters.
// Two shorter tests cover the level panel and the counter's value in a new world.
enum class Shown { Main, Quit };

struct Transition {
    const char* event;
    std::function<void(MenuWorld&)> act;  // the event, including the frame it takes effect in
    Shown shown;
    bool evenAfter;
    bool onetimedAfter;
};

// No frame is stepped here, so the rows using it check what the press does by itself.
void pressNo(MenuWorld& w) { ASSERT_TRUE(w.press("/Canvas/Quit/No").pressed); }

TEST(MainMenuBackKey, FollowsTheTransitionTable) {
    MenuWorld w;
    w.load("MAINMENU");
    // The counter starts at 1 and only the back key moves it: 2, 3, 4, then No leaves 4, then 5,
    // 6, No leaves 6, the reload keeps 6, then 7. Exit, No, the plain frame and the last reload
    // all leave it at 7. A row inserted or removed changes the parity expected in all later ones.
    const std::vector<Transition> table = {
        {"back key opens the confirmation", [](MenuWorld& w) { w.backKey(); }, Shown::Quit, true, false},
        {"back key again closes it", [](MenuWorld& w) { w.backKey(); }, Shown::Main, false, true},
        {"back key opens it once more", [](MenuWorld& w) { w.backKey(); }, Shown::Quit, true, false},
        {"No closes it and leaves the count even", pressNo, Shown::Main, true, false},
        {"the next back key only shows the main panel", [](MenuWorld& w) { w.backKey(); }, Shown::Main, false, true},
        {"the one after opens the confirmation", [](MenuWorld& w) { w.backKey(); }, Shown::Quit, true, false},
        {"No again: even count", pressNo, Shown::Main, true, false},
        {"a menu loaded with an even count opens the confirmation at once", [](MenuWorld& w) { w.load("MAINMENU"); },
         Shown::Quit, true, false},
        {"back key closes it in the new menu", [](MenuWorld& w) { w.backKey(); }, Shown::Main, false, true},
        {"the Exit button opens it without counting",
         [](MenuWorld& w) {
             ASSERT_TRUE(w.press("/Canvas/MainMenu/Exit").pressed);
             w.step();
         },
         Shown::Quit, false, true},
        {"No after Exit clears the flag with an odd count", pressNo, Shown::Main, false, false},
        {"so the next frame runs No once more and sets it", [](MenuWorld& w) { w.step(); }, Shown::Main, false, true},
        {"a menu loaded with an odd count opens on the main panel", [](MenuWorld& w) { w.load("MAINMENU"); },
         Shown::Main, false, true},
    };

    for (const Transition& t : table) {
        SCOPED_TRACE(t.event);
        t.act(w);
        // A failed assertion inside an event leaves only that function, so the test has to stop
        // here itself.
        if (::testing::Test::HasFatalFailure()) return;
        // Looked up anew for every row, because the rows that reload the menu replace the
        // component.
        const scripttt& menu = w.component<scripttt>("/Canvas");
        EXPECT_EQ(scripttt::onetime % 2 == 0, t.evenAfter);
        EXPECT_EQ(menu.onetimed, t.onetimedAfter);
        EXPECT_EQ(w.active(MenuWorld::kQuitPanel), t.shown == Shown::Quit);
        EXPECT_EQ(w.active(MenuWorld::kMainPanel), t.shown == Shown::Main);
        EXPECT_FALSE(w.active(MenuWorld::kLevelPanel));
        // The panels hold on frames without events.
        w.step(3);
        // Only the panels are compared again. The flag may change during these frames, as it does
        // after No with an odd count, and the row after that one checks it.
        EXPECT_EQ(w.active(MenuWorld::kQuitPanel), t.shown == Shown::Quit);
        EXPECT_EQ(w.active(MenuWorld::kMainPanel), t.shown == Shown::Main);
    }
}

TEST(MainMenuBackKey, ClosesTheLevelPanelToo) {
    MenuWorld w;
    w.load("MAINMENU");
    ASSERT_TRUE(w.press("/Canvas/MainMenu/Play").pressed);
    w.backKey();
    EXPECT_TRUE(w.active(MenuWorld::kQuitPanel));
    EXPECT_FALSE(w.active(MenuWorld::kLevelPanel));
    // The second back key leads to the main panel, not back to the level panel that was open
    // before the confirmation.
    w.backKey();
    EXPECT_TRUE(w.active(MenuWorld::kMainPanel));
    EXPECT_FALSE(w.active(MenuWorld::kLevelPanel));
    EXPECT_FALSE(w.active(MenuWorld::kQuitPanel));
}

TEST(MainMenuBackKey, CounterStartsOddInEveryNewRun) {
    // Each test world stands for a fresh process.
    {
        MenuWorld w;
        w.load("MAINMENU");
        w.backKey();
        // Shows that the counter has really moved in the first world, so the 1 found in the second
        // one is a reset and not a value that was never touched.
        ASSERT_EQ(scripttt::onetime, 2);
    }
    MenuWorld w;
    w.load("MAINMENU");
    EXPECT_EQ(scripttt::onetime, 1);
    EXPECT_TRUE(w.active(MenuWorld::kMainPanel));
}

}  // namespace
