// The attacking enemy: bounds that include the distance, an unscaled 0.3-unit step per frame, the
// freeze that is never lifted, isfire and isDie, and the level's own attacker waking near the player.
#include "tests/level/LevelWorld.h"

#include "platform/anim/Animation.h"
#include "platform/physics/PhysicsSystem.h"
#include "wildlife/EnemyAI.h"

using namespace kestravel;

namespace {

// A creature at the origin facing +z in `g`, the player `distance` ahead of it, nothing to stand on.
EnemyAI& makeCreature(GameWorld& g, float distance, int activation, int attack) {
    GameObject& player = g.world.createObject("Player");
    player.transform().setLocalPosition({0, 0, distance});
    GameObject& o = g.world.createObject("Creature");
    // Built inactive and switched on last, so that the first frame finds the clips, both
    // references and the distances in place.
    o.setActive(false);
    o.addComponent<BoxCollider>();
    // The starting value the tests compare with: it stays 112 until the first attack turns it into
    // 126.
    o.addComponent<Rigidbody>()->constraints = 112;
    o.addComponent<Animation>()->clips = {AnimationClip{"run", 1, true, {}}, AnimationClip{"attack", 1, true, {}}};
    auto* ai = o.addComponent<EnemyAI>();
    ai->player = &player;
    ai->enemy = &o;
    ai->activationDist = activation;
    ai->attackDist = attack;
    ai->runAnim = "run";
    ai->attackAnim = "attack";
    // There is no ground, so gravity would pull the body down and spoil the distances measured
    // along z.
    g.world.service<PhysicsSystem>().bullet().setGravity(glm::vec3(0));
    o.setActive(true);
    // The world owns the creature, so the reference is good only while `g` lives.
    return *ai;
}

float z(const EnemyAI& ai) { return ai.transform().position().z; }
bool playing(const EnemyAI& ai, const char* clip) { return ai.getComponent<Animation>()->IsPlaying(clip); }
int constraints(const EnemyAI& ai) { return ai.getComponent<Rigidbody>()->constraints; }

TEST(EnemyAI, TheBoundsIncludeTheDistance) {
    struct Case {
        float distance;
        int activation, attack;
        float moved;
        const char* clip;  // nullptr: none
    };
    // Waking at 10, a player at exactly 10 draws one step of 0.3 and one at 10.5 draws none. At
    // exactly 3 it attacks without stepping. In the last case 8 is within both bounds, and the
    // attack wins over the run.
    for (Case c : {Case{10, 10, 3, 0.3f, "run"}, Case{10.5f, 10, 3, 0, nullptr}, Case{3, 10, 3, 0, "attack"},
                   Case{8, 10, 12, 0, "attack"}}) {
        // A new world for each case, because the 126 left by an attack would carry over into the
        // next.
        GameWorld g;
        EnemyAI& ai = makeCreature(g, c.distance, c.activation, c.attack);
        g.step();
        const std::string what = "player at " + std::to_string(c.distance) + ", wakes at " +
                                 std::to_string(c.activation) + ", attacks at " + std::to_string(c.attack);
        EXPECT_NEAR(z(ai), c.moved, 1e-5f) << what;
        EXPECT_EQ(playing(ai, "run"), c.clip && std::string(c.clip) == "run") << what;
        EXPECT_EQ(playing(ai, "attack"), c.clip && std::string(c.clip) == "attack") << what;
        EXPECT_EQ(constraints(ai), c.clip && std::string(c.clip) == "attack" ? 126 : 112) << what;
    }
}

// Ten frames at quarter speed still cover 10 x 0.3 = 3 units; a step scaled by time would cover
// 0.75. The player, 30 away, stays out of attack range throughout.
TEST(EnemyAI, StepsThreeTenthsPerFrameWhateverTheFrameTime) {
    GameWorld g;
    EnemyAI& ai = makeCreature(g, 30, 40, 2);
    Time::setTimeScale(0.25f);
    g.step(10);
    EXPECT_NEAR(z(ai), 3.0f, 1e-4f);
    // The scale is set through a static call and not on `g`, so it is put back for whatever runs
    // next.
    Time::setTimeScale(1);
}

TEST(EnemyAI, AFrozenCreatureStillFollowsAPlayerWhoStepsBack) {
    GameWorld g;
    EnemyAI& ai = makeCreature(g, 5, 20, 3);
    // From 5 away, seven steps cover 2.1 and leave 2.9, inside the attack distance of 3, so 20
    // frames are ample.
    g.world.stepUntil([&] { return playing(ai, "attack"); }, 20);
    ASSERT_EQ(constraints(ai), 126);
    const float reached = z(ai);
    ai.player->transform().setLocalPosition(ai.player->transform().localPosition() + glm::vec3(0, 0, 6));  // out of attack range, still within 20
    g.step();
    EXPECT_NEAR(z(ai), reached + 0.3f, 1e-4f) << "the walk moves the object directly";
    EXPECT_TRUE(playing(ai, "run"));
    EXPECT_EQ(constraints(ai), 126) << "never lifted";
}

TEST(EnemyAI, LeavingTheRangeStopsItAndItsLastClipPlaysOn) {
    GameWorld g;
    EnemyAI& ai = makeCreature(g, 9, 10, 2);
    g.step(3);
    ASSERT_TRUE(playing(ai, "run"));
    // About 39 away now, far beyond the waking distance of 10.
    ai.player->transform().setLocalPosition({ai.player->transform().localPosition().x, ai.player->transform().localPosition().y, 40});
    const float at = z(ai);
    const glm::quat facing = ai.transform().rotation();
    g.step(5);
    EXPECT_EQ(z(ai), at);
    EXPECT_EQ(ai.transform().rotation(), facing) << "no turning either";
    EXPECT_TRUE(playing(ai, "run"));

    ai.isfire = true;  // alerted: from any distance
    g.step();
    EXPECT_NEAR(z(ai), at + 0.3f, 1e-4f);
    // `isfire` is still set, so this also shows that `isDie` overrides the alert.
    ai.isDie = true;
    g.step(3);
    EXPECT_NEAR(z(ai), at + 0.3f, 1e-4f) << "a dead creature does nothing";
}

TEST(EnemyAI, TurnsOnlyAboutTheVertical) {
    GameWorld g;
    EnemyAI& ai = makeCreature(g, 0, 50, 1);
    // The distance is 25, inside the waking range of 50. The creature starts out facing +z, so it
    // has to turn by more than 60 degrees for `forward.x` to pass 0.9.
    ai.player->transform().setLocalPosition({20, 15, 0});  // up and to the right
    g.step(30);
    const glm::vec3 forward = ai.transform().forward();
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "never pitches";
    EXPECT_GT(forward.x, 0.9f) << "heads for the player";
    EXPECT_NEAR((ai.transform().rotation() * glm::vec3(0, 1, 0)).y, 1.0f, 1e-4f) << "never rolls";
}

// The level's attacker stays put while the player is far and comes when the player walks up.
TEST(EnemyAI, TheLevelsAttackerWakesWhenThePlayerComesNear) {
    GameWorld g;
    // Set before the load, so that the scene comes up with level 1 chosen.
    g.prefs().setInt("levelselect", 1);
    g.load("Level1");
    EnemyAI& ai = g.component<EnemyAI>("/Levels/Level1Objects/Attacker");
    g.step(60);
    const glm::vec3 waiting = ai.transform().position();
    g.step(30);
    // The product drops y, so only horizontal motion counts and any settling on the ground is
    // ignored.
    EXPECT_NEAR(glm::distance(ai.transform().position() * glm::vec3(1, 0, 1), waiting * glm::vec3(1, 0, 1)), 0.0f, 1e-3f)
        << "dormant";
    GameObject& car = g.object("/Car");
    // The enemy's distance is measured below to `GunPlayer`, a child of the car, which moves along
    // with it.
    car.transform().setPosition(waiting + glm::vec3(25, 1, 0));
    // 120 frames allow 36 units of running, enough for the 25 to the car. Running out of frames is
    // caught by the check that follows.
    g.world.stepUntil([&] { return playing(ai, "attack"); }, 120);
    EXPECT_TRUE(playing(ai, "attack"));
    // The bound is 3 units plus one step of 0.3.
    EXPECT_LE(glm::distance(ai.transform().position(), g.object("/Car/GunPlayer").transform().position()), 3.0f + 0.3f);
}

}  // namespace
