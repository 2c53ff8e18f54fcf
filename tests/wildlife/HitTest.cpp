// Rifle hits on the animals of the level scene, through the shooting kit's shot hook: target
// animals are counted once and removed, every target on a segment is hit, other tags never are.
#include "tests/level/LevelWorld.h"

#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"

using namespace kestravel;

namespace {

constexpr int kFramesPerRemoval = 186;  // 3.1 s

// Both halt where they stand, side by side on the line z = 0 at height 0.2, which every animal's
// box crosses (they stand on the ground).
void lineUp(Movementpoints& a, float xa, Movementpoints& b, float xb) {
    a.speed = 0;
    b.speed = 0;
    a.transform().setPosition({xa, 0, 0});
    b.transform().setPosition({xb, 0, 0});
}

TEST_F(LevelWorld, TargetHitIsCountedOnceAndRemovedAfterThreePointOneSeconds) {
    startLevel(3);
    game.step(5);
    Movementpoints& m = *movers(3).front();
    GameObject& animal = m.gameObject();
    const std::string path = animal.path();
    shootDown(animal);
    EXPECT_EQ(gui().target, 1);
    EXPECT_TRUE(m.hitdone);
    EXPECT_TRUE(m.movement);
    EXPECT_FALSE(m.pA || m.pB || m.pC || m.pD || m.pE || m.pF || m.pG || m.pH);
    EXPECT_FALSE(animal.getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(animal.getComponent<Animator>()->currentState(), "hit");
    EXPECT_FALSE(warnedAbout("animator"));
    const auto& heard = game.world.service<AudioSystem>().journal();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "play " + path + " hit"), heard.end()) << "the hit is heard";
    EXPECT_NE(std::find(heard.begin(), heard.end(), "play /Car/GunPlayer rifle-shot"), heard.end()) << "so is the shot";
    EXPECT_TRUE(game.world.service<ShootingKit>().sinceLastHit()) << "the crosshair's hit marker is told";
    GameObject& notice = game.object("/Canvas/TargetDown/Label");
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_EQ(notice.getComponent<Text>()->text, "target down\n1 left");
    // Later shots pass through it, and a second hit would not count again.
    const size_t impacts = game.world.service<ShootingKit>().impacts().size();
    shootDown(animal);
    m.OnBullitHit();
    EXPECT_EQ(gui().target, 1);
    EXPECT_NE(game.world.service<ShootingKit>().impacts().back().collider, animal.getComponent<BoxCollider>());
    EXPECT_EQ(game.world.service<ShootingKit>().impacts().size(), impacts + 1);  // the ground below it
    const glm::vec3 where = animal.transform().position();
    game.step(kFramesPerRemoval - 1);
    EXPECT_FALSE(notice.activeSelf()) << "the notice shows for a moment only";
    ASSERT_NE(game.world.find(path), nullptr);
    EXPECT_EQ(animal.transform().position(), where);
    game.step();
    EXPECT_EQ(game.world.find(path), nullptr);
    EXPECT_EQ(gui().target, 1);
}

TEST_F(LevelWorld, HitAnimalStaysStillEvenInsideAWaypointSquare) {
    startLevel(2);
    Movementpoints& m = *movers(2).front();
    m.OnBullitHit();
    m.transform().setPosition(m.pointe->transform().position());
    game.step(30);
    EXPECT_TRUE(m.pF);  // the arrival tests still run
    EXPECT_EQ(m.transform().position(), m.pointe->transform().position());
}

TEST_F(LevelWorld, TwoTargetsOnOneSegmentAreBothHit) {
    startLevel(4);
    auto targets = movers(4);
    lineUp(*targets[0], 200, *targets[1], 203);
    shootAlongX({197, 0.2f, 0});
    EXPECT_TRUE(targets[0]->hitdone);
    EXPECT_TRUE(targets[1]->hitdone);
    EXPECT_EQ(gui().target, 1);
}

// The hook sees every collider of the cast before the kit stops the bullet at the nearest.
TEST_F(LevelWorld, TargetBehindANearerAnimalIsHitAndTheNearerOneIsNot) {
    startLevel(4);
    Movementpoints& grazing = *movers(4, false).front();
    Movementpoints& target = *movers(4).front();
    lineUp(grazing, 200, target, 203.5f);
    shootAlongX({197, 0.2f, 0});
    EXPECT_TRUE(target.hitdone);
    EXPECT_FALSE(grazing.movement);
    EXPECT_TRUE(grazing.getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(gui().target, 2);
    EXPECT_EQ(game.world.service<ShootingKit>().impacts().back().collider, grazing.getComponent<BoxCollider>());
}

TEST_F(LevelWorld, AnimalOfAnotherTagIsNeverHitAndKeepsPatrolling) {
    startLevel(1);
    Movementpoints& grazing = *movers(1, false).front();
    ASSERT_NE(grazing.gameObject().tag(), "wolf");
    for (int shot = 0; shot < 5; ++shot) {
        const glm::vec3 before = grazing.transform().position();
        shootDown(grazing.gameObject());
        EXPECT_EQ(game.world.service<ShootingKit>().impacts().back().collider, grazing.getComponent<BoxCollider>());
        game.step(20);
        EXPECT_NE(grazing.transform().position(), before);
    }
    EXPECT_FALSE(grazing.movement);
    EXPECT_FALSE(grazing.hitdone);
    EXPECT_TRUE(grazing.getComponent<BoxCollider>()->enabled());
    EXPECT_EQ(grazing.getComponent<Animator>()->currentState(), "walk");
    EXPECT_EQ(gui().target, 1);
}

// The completion test runs on every hit while the count is at or below 0, counted or not.
TEST_F(LevelWorld, EveryHitAtZeroTargetsAsksForCompletionAgain) {
    startLevel(1);
    game.step(150);  // past the scene's own delayed calls
    Scheduler& scheduler = game.world.scheduler();
    ASSERT_EQ(scheduler.pendingCalls(), 0u);
    Movementpoints& target = *movers(1).front();
    shootDown(target.gameObject());
    EXPECT_EQ(gui().target, 0);
    EXPECT_EQ(scheduler.pendingCalls(), 1u);
    target.OnBullitHit();
    EXPECT_EQ(gui().target, 0);
    EXPECT_EQ(scheduler.pendingCalls(), 2u);
    Movementpoints& grazing = *movers(1, false).front();
    grazing.OnBullitHit();
    EXPECT_TRUE(grazing.movement);
    EXPECT_FALSE(grazing.hitdone);
    EXPECT_EQ(scheduler.pendingCalls(), 3u);
    game.step(kFramesPerRemoval + 10);
    EXPECT_NE(game.world.find(grazing.gameObject().path()), nullptr);  // only targets are removed
}

TEST_F(LevelWorld, ShotTargetCompletesTheLevel) {
    startLevel(2);
    shootDown(movers(2).front()->gameObject());
    ASSERT_GT(stepUntil([&] { return active("/Canvas/LevelCompletePanel"); }, 400), 0);
    EXPECT_EQ(game.prefs().getInt("levels"), 2);
}

}  // namespace
