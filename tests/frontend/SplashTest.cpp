// The splash scene: 3 s of scaled time, then the main menu loads in the background; the ad
// manager and the music holder it carries live on in the menu.
#include <gtest/gtest.h>

#include "MenuWorld.h"

using namespace kestravel;

namespace {

constexpr int kFramesPerSecond = 60;

TEST(Splash, MovesToTheMenuAfterThreeSeconds) {
    MenuWorld w;
    w.load("splash");
    ASSERT_EQ(w.world.sceneName(), "splash");
    ASSERT_EQ(w.world.sceneIndex(), 0);

    w.step(3 * kFramesPerSecond - 1);
    EXPECT_FALSE(w.world.sceneSwitchPending()) << "still inside the 3 s";
    w.step();
    EXPECT_TRUE(w.world.sceneSwitchPending());
    // A background load lets the splash run one more frame.
    w.step();
    EXPECT_EQ(w.world.sceneName(), "splash");
    w.step();
    EXPECT_EQ(w.world.sceneName(), "MAINMENU");
    EXPECT_EQ(w.world.sceneIndex(), 1);
}

TEST(Splash, WaitsWhileTimeIsFrozen) {
    MenuWorld w;
    w.load("splash");
    Time::setTimeScale(0);
    w.step(10 * kFramesPerSecond);
    EXPECT_EQ(w.world.sceneName(), "splash");
    EXPECT_FALSE(w.world.sceneSwitchPending());
}

TEST(Splash, AdManagerAndMusicHolderLiveOnInTheMenu) {
    MenuWorld w;
    w.load("splash");
    const Ref<AdsManager> manager = AdsManager::Instance();
    const Ref<Bgsoundscript> holder = Bgsoundscript::Instance();
    ASSERT_TRUE(manager);
    ASSERT_TRUE(holder);
    EXPECT_FALSE(w.music().isPlaying()) << "the menu starts the music";

    w.reachMenu();
    EXPECT_EQ(AdsManager::Instance(), manager.get());
    EXPECT_EQ(Bgsoundscript::Instance(), holder.get());
    EXPECT_TRUE(w.music().isPlaying());
    EXPECT_TRUE(w.active(MenuWorld::kMainPanel));
}

}  // namespace
