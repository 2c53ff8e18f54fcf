// The background-music holder: one per run, kept alive across scene loads; a scene's copy
// destroys itself while the first holder lives.
#include <gtest/gtest.h>

#include "MenuWorld.h"

using namespace kestravel;

namespace {

// Counts live Bgsoundscript components, so the tests can tell a lone holder from a holder plus a
// scene's copy. They load the menu in a MenuWorld, then compare this count, the pointer from
// Instance() and the state of the music source. Destroying an object takes effect only once a
// frame has run, so a step comes between a destroy and the checks that depend on it.
int holderCount(const World& world) {
    int count = 0;
    for (GameObject* o : world.allObjects())
        if (o->getComponent<Bgsoundscript>()) ++count;
    return count;
}

TEST(MusicHolder, FirstHolderOutlivesAnyNumberOfMenuLoads) {
    MenuWorld w;
    w.launch();
    const Ref<Bgsoundscript> first = Bgsoundscript::Instance();
    ASSERT_TRUE(first);
    // The address is kept because isPlaying() alone would also pass for a new source that had
    // started afresh.
    AudioSource* music = &w.music();
    ASSERT_TRUE(music->isPlaying());

    for (int load = 1; load <= 4; ++load) {
        SCOPED_TRACE("menu load " + std::to_string(load));
        w.load("MAINMENU");
        w.step();  // the copy's destroy lands at the end of its first frame
        EXPECT_EQ(holderCount(w.world), 1);
        EXPECT_TRUE(first);
        EXPECT_EQ(Bgsoundscript::Instance(), first.get());
        EXPECT_EQ(&w.music(), music);
        EXPECT_TRUE(music->isPlaying());
    }
    // A pause undone before the end of the frame would get past the isPlaying() checks, but not
    // past this one.
    EXPECT_FALSE(w.heard("pause /BGSound menu-theme"));
}

TEST(MusicHolder, CopyInTheMenuIsTheHolderWhenTheMenuLoadsFirst) {
    MenuWorld w;
    w.load("MAINMENU");
    w.step();
    ASSERT_EQ(holderCount(w.world), 1);
    EXPECT_EQ(Bgsoundscript::Instance()->gameObject().path(), "/BGSound");
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(MusicHolder, NextCopyTakesOverOnceTheHolderIsGone) {
    MenuWorld w;
    w.load("MAINMENU");
    w.world.destroy(Bgsoundscript::Instance()->gameObject());
    w.step();
    ASSERT_EQ(Bgsoundscript::Instance(), nullptr);

    w.load("MAINMENU");
    ASSERT_NE(Bgsoundscript::Instance(), nullptr);
    // No step is needed first: with the earlier holder gone, this copy stays.
    EXPECT_EQ(holderCount(w.world), 1);
    EXPECT_TRUE(w.music().isPlaying());
}

TEST(MusicHolder, MenuWithoutAHolderStillStarts) {
    MenuWorld w;
    w.load("MAINMENU");
    w.world.destroy(Bgsoundscript::Instance()->gameObject());
    w.step();
    // Marks the end of the log so far, so the warning searched for below must come from the press.
    const size_t logged = Log::lines().size();
    ASSERT_TRUE(w.press("/Canvas/MainMenu/SoundOn").pressed);
    EXPECT_EQ(w.prefs().getInt("soundpre"), 5);
    EXPECT_FLOAT_EQ(w.masterVolume(), 0.0f);
    const std::vector<std::string> lines(Log::lines().begin() + logged, Log::lines().end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "warning: main menu: no music holder, music not paused"), lines.end());
}

}  // namespace
