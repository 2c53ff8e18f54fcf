// Deer in the level scene: they walk their patrol loop like the target animals, a rifle shot
// reaches them by the bullet's hit message and only stops them and switches their animation,
// and a scene of deer alone never fails its level.
#include "tests/level/LevelWorld.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "wildlife/deermovementpoints.h"

using namespace kestravel;

namespace {

class Deer : public LevelWorld {
protected:
    static constexpr const char* kDeer = "/Levels/Level1Objects/Deer";
    deermovementpoints& deer() { return game.component<deermovementpoints>(kDeer); }
    // The waypoint flag that is set, as a letter: '-' for none and '*' for more than one. With
    // only `pC` set it gives 'c'; with `pA` and `pC` the second hit turns 'a' into '*', and
    // further hits leave it so.
    static char heading(const deermovementpoints& d) {
        const bool flags[] = {d.pA, d.pB, d.pC, d.pD, d.pE, d.pF, d.pG, d.pH};
        char out = '-';
        for (int i = 0; i < 8; ++i)
            if (flags[i]) out = out == '-' ? "abcdefgh"[i] : '*';
        return out;
    }
};

TEST_F(Deer, WalkTheirLoopAToHLikeTheTargetAnimals) {
    startLevel(1, false);
    deermovementpoints& d = deer();
    std::string visited(1, heading(d));
    // At most 3600 frames, a minute of play, ending early once ten headings are seen.
    for (int frame = 0; frame < 60 * 60 && visited.size() < 10; ++frame) {
        game.step();
        // Adds a letter only on a change, so a long walk to one point counts once. A frame with no
        // flag or with two would put '-' or '*' into the string and fail the comparison.
        if (heading(d) != visited.back()) visited += heading(d);
    }
    // Eight letters for the loop and two more to show that it wraps from h to a.
    EXPECT_EQ(visited, "abcdefghab");
    EXPECT_EQ(game.component<Animation>(kDeer).IsPlaying("walk"), true);
}

TEST_F(Deer, AShotStopsTheDeerAndPlaysItsHitClipWithoutCountingIt) {
    startLevel(1, false);
    game.step(30);
    const int targets = gui().target;
    shootDown(deer().gameObject());
    game.step();
    deermovementpoints& d = deer();
    EXPECT_TRUE(logged("Deer Method Bullit Hit Working"));
    // True goes with standing still here: the position compared below does not change while it is
    // set.
    EXPECT_TRUE(d.movement);
    EXPECT_EQ(game.component<Animator>(kDeer).GetInteger("stagdeer"), 3);
    EXPECT_FALSE(game.component<BoxCollider>(kDeer).enabled());
    EXPECT_EQ(gui().target, targets) << "not a target";
    const glm::vec3 stoppedAt = d.transform().position();
    game.step(5);
    EXPECT_TRUE(game.component<Animation>(kDeer).IsPlaying("hit"));
    game.step(240);
    EXPECT_EQ(d.transform().position(), stoppedAt) << "stopped for good, still in the scene";

    // Emptied so that the line found next can only come from the second hit, not from the shot.
    Log::clear();
    d.OnBullitHit();  // again: only the log line
    EXPECT_TRUE(logged("Deer Method Bullit Hit Working"));
    EXPECT_TRUE(d.movement);
}

// With the target animals gone only the deer could fail the level. Five seconds at zero is longer
// than the 3 s a mover waits before its failure.
TEST_F(Deer, ADeerOnlyLevelNeverFailsWhenTheCountdownRunsOut) {
    startLevel(1, false);
    for (Movementpoints* m : movers(1, true)) game.world.destroy(m->gameObject());
    for (Movementpoints* m : movers(1, false)) game.world.destroy(m->gameObject());
    game.step();
    // Without a deer left in the scene the test would pass while proving nothing.
    ASSERT_TRUE(game.world.findComponent<deermovementpoints>());
    gui().timermain = 0;
    game.step(60 * 5);
    EXPECT_FALSE(active("/Canvas/LevelFailedPanel"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Deer, TheRabbitMoverDeclaresNothing) {
    const ClassInfoBase* info = Registry::instance().find("rabbitmovementpoints");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->fields.empty());
    EXPECT_TRUE(info->ops.empty());
}

}  // namespace
