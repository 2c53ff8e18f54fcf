// Colliders, rigid bodies and the shooting kit on game objects: poses follow the objects,
// disabled colliders leave every query, triggers reach the trigger object's components, and a
// bullet's casts hand every hit to the shot hook before the kit's own handling.
#include <gtest/gtest.h>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/input/Input.h"
#include "platform/kits/Car.h"
#include "platform/kits/KitComponents.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/support/HeadlessWorld.h"

using namespace kestravel;

namespace {

// Callback log shared by the watchers, in order of arrival. SetUp empties it, so a test compares
// against its own events alone.
std::vector<std::string> g_events;

// Writes one entry per callback, made of a word and the other collider's object name, so comparing
// the whole log checks the number of calls, their order and who was reported.
class TriggerWatcher : public Component {
public:
    void onTriggerStay(Collider& other) override { g_events.push_back("stay " + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { g_events.push_back("exit " + other.gameObject().name()); }
    static void describe(ClassInfo<TriggerWatcher>&) {}
};

// One count for all HitCounter instances: a message that climbs from a child to its parent adds
// one for the child and one for the parent.
int g_hits = 0;
class HitCounter : public Component {
public:
    void Struck() { ++g_hits; }
    // The op is found by this string, so it has to match the text a test puts in the rifle's
    // hitMessage.
    static void describe(ClassInfo<HitCounter>& c) { c.op("Struck", &HitCounter::Struck); }
};

class PhysicsComponents : public ::testing::Test {
protected:
    // The world member is constructed before SetUp runs, so the types are registered after the
    // world exists but before a test puts components on its objects.
    void SetUp() override {
        registerEngineComponents();
        registerPhysicsComponents();
        registerKitComponents();
        // The registry is a singleton that outlives the fixture. Later tests in the same process
        // find both names already there and must not add them twice.
        if (!Registry::instance().find("TriggerWatcher")) Registry::instance().add<TriggerWatcher>("TriggerWatcher");
        if (!Registry::instance().find("HitCounter")) Registry::instance().add<HitCounter>("HitCounter");
        g_hits = 0;
        Log::setEcho(false);
        g_events.clear();
    }
    // Makes an object with a box collider and hands back the collider, from which tests reach the
    // object through gameObject() and transform().
    BoxCollider& box(const std::string& name, glm::vec3 position, bool trigger = false) {
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition(position);
        auto* c = o.addComponent<BoxCollider>();
        c->setTrigger(trigger);
        return *c;
    }
    // Casts through the physics service and sorts the names found, because hits do not come back
    // by distance. Expected lists are therefore written in alphabetical order.
    std::vector<std::string> rayNames(glm::vec3 from, glm::vec3 to) {
        std::vector<std::string> names;
        for (BoxCollider* c : world.service<PhysicsSystem>().rayCastAll(from, to)) names.push_back(c->gameObject().name());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Built in place by a lambda called at once, since the options are filled field by field. At
    // 0.02 s a frame, 50 frames make one second; the distances and angles below count on it.
    World world{[] {
        WorldOptions o;
        o.platform = std::make_shared<HeadlessPlatform>();
        o.frameTime = 0.02;
        return o;
    }()};
};

TEST_F(PhysicsComponents, RaysSeeCollidersWhereTheirObjectsAreAndSkipDisabledOnes) {
    BoxCollider& a = box("a", {0, 0, 5});
    box("b", {0, 0, 10});
    EXPECT_EQ(rayNames({0, 0, 0}, {0, 0, 20}), (std::vector<std::string>{"a", "b"}));
    // No step runs between this move and the next cast, so the query itself has to pick up the new
    // transform.
    a.transform().setLocalPosition({5, 0, 5});
    EXPECT_EQ(rayNames({0, 0, 0}, {0, 0, 20}), (std::vector<std::string>{"b"})) << "moved by game code, seen at once";
    // Back on the line first, so that the collider's absence from the next cast can come from
    // disabling it and from nothing else.
    a.transform().setLocalPosition({0, 0, 5});
    a.setEnabled(false);
    EXPECT_EQ(rayNames({0, 0, 0}, {0, 0, 20}), (std::vector<std::string>{"b"}));
    // The collider is enabled again before its object goes inactive: the last cast then tests the
    // object's state alone.
    a.setEnabled(true);
    a.gameObject().setActive(false);
    EXPECT_EQ(rayNames({0, 0, 0}, {0, 0, 20}), (std::vector<std::string>{"b"}));
}

TEST_F(PhysicsComponents, TriggersReportStayEachStepAndLeaveOnce) {
    BoxCollider& zone = box("zone", {0, 0, 0}, true);
    // Centred at the origin, the zone reaches 2 units each way, so a player at x = 10 is well
    // outside it.
    zone.setSize({4, 4, 4});
    zone.gameObject().addComponent<TriggerWatcher>();
    BoxCollider& player = box("player", {0, 0, 0});
    world.step();
    // Two steps give two stay entries: the first step of an overlap already counts, and lying
    // still inside does not silence later ones.
    world.step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"stay player", "stay player"}));
    g_events.clear();
    player.transform().setLocalPosition({10, 0, 0});
    world.step();
    // The player is still outside on this second step, which shows that the exit is not reported
    // again.
    world.step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"exit player"}));
}

TEST_F(PhysicsComponents, DynamicBodiesFallKinematicOnesStay) {
    GameObject& crate = box("crate", {0, 10, 0}).gameObject();
    auto* body = crate.addComponent<Rigidbody>();
    world.stepFrames(10);
    // The height reached so far is the baseline: while kinematic the crate must keep exactly this
    // height, and once released it must fall below it.
    const float fallen = crate.transform().position().y;
    EXPECT_LT(fallen, 10.0f);
    body->setKinematic(true);
    world.stepFrames(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, fallen);
    // The crate has been still for ten frames by now, so the switch back has to set it falling
    // again.
    body->setKinematic(false);
    world.stepFrames(10);
    EXPECT_LT(crate.transform().position().y, fallen);
}

// As the automation driver or a scene writes it: the field goes through the setter.
TEST_F(PhysicsComponents, WritingTheKinematicFieldReachesThePhysics) {
    GameObject& crate = box("crate", {0, 10, 0}).gameObject();
    auto* body = crate.addComponent<Rigidbody>();
    // Setting a field takes a resolver for object paths. A bool holds no path, so one that
    // resolves everything to null will do.
    struct NoPaths : PathResolver {
        GameObject* resolve(const std::string&) const override { return nullptr; }
    } none;
    // Set before the first frame, so the crate has had no time to fall and its height can be
    // compared with the starting 10.
    body->classInfo().field("isKinematic")->set(*body, true, none);
    world.stepFrames(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 10.0f);
    body->classInfo().field("isKinematic")->set(*body, false, none);
    world.stepFrames(10);
    EXPECT_LT(crate.transform().position().y, 10.0f);
}

TEST_F(PhysicsComponents, BulletCastsOncePerStepAndHandsEveryHitToTheHookFirst) {
    box("near", {0, 0, 3});
    box("far", {0, 0, 5});
    std::vector<std::string> hooked;
    // Overwritten on every hit, so it ends with the value seen at the far box. Zero there also
    // shows that the near box, hit a step earlier, left no impact.
    size_t impactsSeenByHook = 0;
    world.service<ShootingKit>().setShotHook([&](BoxCollider& hit) {
        hooked.push_back(hit.gameObject().name());
        impactsSeenByHook = world.service<ShootingKit>().impacts().size();
        // Once the hook has disabled the collider, the kit records no impact for it and the bullet
        // flies on, which is why the far box is reached at all.
        if (hit.gameObject().name() == "near") hit.setEnabled(false);  // as a hit animal's collider goes off
    });
    GameObject& shooter = world.createObject("shooter");
    auto* rifle = shooter.addComponent<Rifle>();
    rifle->bulletSpeed = 100;  // 2 units per step
    rifle->muzzle = {0, 0, 0};
    rifle->fire({0, 0, 1});
    EXPECT_TRUE(hooked.empty()) << "the first stretch (0 to 2) crosses nothing";
    world.step();                  // 2 to 4: near
    world.step();                  // 4 to 6: far
    EXPECT_EQ(hooked, (std::vector<std::string>{"near", "far"}));
    EXPECT_EQ(impactsSeenByHook, 0u) << "the hook runs before the kit's own impact handling";
    ASSERT_EQ(world.service<ShootingKit>().impacts().size(), 1u);
    EXPECT_EQ(world.service<ShootingKit>().impacts()[0].collider->gameObject().name(), "far");
    // The far box stopped the bullet, so it is no longer tracked.
    EXPECT_EQ(world.service<ShootingKit>().bulletsInFlight(), 0u);
}

TEST_F(PhysicsComponents, RecentShotsKeepWhereEachBulletEnteredWhatStoppedIt) {
    // One unit high and centred at y = -0.5, the ground has its top at y = 0.
    BoxCollider& ground = box("ground", {0, -0.5f, 0});
    ground.setSize({200, 1, 200});
    // Two units deep around z = 20, the wall has its near face at z = 19; it reaches from y = -5
    // to 5, so a level shot at height 2 meets it.
    BoxCollider& wall = box("wall", {0, 0, 20});
    wall.setSize({10, 10, 2});
    auto* rifle = world.createObject("shooter").addComponent<Rifle>();
    rifle->muzzle = {0, 0, 0};
    // With a zero muzzle offset the shots start at the object's own position, (0, 2, 0).
    rifle->transform().setLocalPosition({0, 2, 0});
    rifle->fire({0, 0, 1});                   // into the wall's near face at z = 19
    // Drops 1 for every 2 forward, so from height 2 it reaches y = 0 at z = 4, long before the
    // wall.
    rifle->fire(glm::vec3(0, -1, 2));         // into the ground at z = 4
    rifle->fire({0, 1, 0});                   // into the sky: range runs out
    world.step(60);
    const auto& shots = world.service<ShootingKit>().traces();
    ASSERT_EQ(shots.size(), 3u);
    // The third end is the starting height plus the full range, because a shot that meets nothing
    // ends where its range does.
    const glm::vec3 ends[] = {{0, 2, 19}, {0, 0, 4}, {0, 2 + rifle->range, 0}};
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(glm::distance(shots[i].end, ends[i]), 0.0f, 1e-3f) << "shot " << i;
    EXPECT_TRUE(shots[0].landedAt && shots[1].landedAt);
    EXPECT_FALSE(shots[2].landedAt);
    // Three traces are stored already, so this many more would overrun the limit if the oldest
    // were not dropped.
    for (size_t i = 0; i < ShootingKit::kTracesKept; ++i) rifle->fire({0, 1, 0});
    EXPECT_EQ(world.service<ShootingKit>().traces().size(), ShootingKit::kTracesKept) << "only the last ones are kept";
    world.step(60);
}

TEST_F(PhysicsComponents, OneSegmentHitsEveryColliderOnIt) {
    box("first", {0, 0, 1});
    box("second", {0, 0, 1.5f});
    std::vector<std::string> hooked;
    world.service<ShootingKit>().setShotHook([&](BoxCollider& hit) { hooked.push_back(hit.gameObject().name()); });
    auto* rifle = world.createObject("shooter").addComponent<Rifle>();
    rifle->muzzle = {0, 0, 0};
    // No step follows before the check: the first stretch is cast inside this call, and it has to
    // report both boxes rather than stop at the first.
    rifle->fireAt({0, 0, 1});
    std::sort(hooked.begin(), hooked.end());
    EXPECT_EQ(hooked, (std::vector<std::string>{"first", "second"}));
}

// The driver's "shoot": the first active rifle fires at the target's collider centre.
TEST_F(PhysicsComponents, ShootingAtATargetUsesTheFirstActiveRifleAndTheCollidersCentre) {
    BoxCollider& target = box("target", {0, 0, 10});
    // Puts the collider's centre at (0, 1, 10) while the object stays at (0, 0, 10), so the aim
    // point tells which of the two was used.
    target.setCenter({0, 1, 0});
    GameObject& target2 = world.createObject("bare");
    target2.transform().setLocalPosition({3, 0, 10});
    ShootingKit& kit = world.service<ShootingKit>();
    EXPECT_FALSE(kit.shootAt(target.gameObject())) << "no rifle at all";

    // Created before the working rifle and placed at x = -5, so a shot wrongly taken from it would
    // show in shot->from.
    auto* idle = world.createObject("idle").addComponent<Rifle>();
    idle->transform().setLocalPosition({-5, 0, 0});
    idle->setEnabled(false);
    auto* rifle = world.createObject("shooter").addComponent<Rifle>();
    rifle->muzzle = {0, 0, 0};
    const auto shot = kit.shootAt(target.gameObject());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->from, glm::vec3(0, 0, 0)) << "the disabled rifle is passed over";
    EXPECT_EQ(shot->at, glm::vec3(0, 1, 10));
    world.stepFrames(5);
    ASSERT_EQ(kit.impacts().size(), 1u);
    EXPECT_EQ(kit.impacts()[0].collider, &target);

    const auto bare = kit.shootAt(target2);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->at, glm::vec3(3, 0, 10)) << "without a collider, the object's position";
}

TEST_F(PhysicsComponents, ArrowKeysAimTheRifleAndSpaceFires) {
    auto* rifle = world.createObject("shooter").addComponent<Rifle>();
    rifle->aimSpeed = 45;
    // The key counts as held until the Up below is queued, so one Down turns the rifle through all
    // 50 frames.
    world.service<Input>().queueKey("RightArrow", Input::Action::Down);
    world.stepFrames(50);  // one second of 0.02 s frames
    world.service<Input>().queueKey("RightArrow", Input::Action::Up);
    world.step();
    const glm::vec3 forward = rifle->transform().forward();
    // atan2(x, z) is the heading from +z towards +x. At 45 degrees a second one frame turns 0.9
    // degrees, so the tolerance of 1.5 allows for one frame more or less.
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 45.0f, 1.5f) << "turned right by 45 degrees";
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    world.service<Input>().queueKey("Space", Input::Action::Tap);
    world.step();
    // At least one, not exactly one: a bullet casts again on every step of its flight.
    EXPECT_GE(world.service<ShootingKit>().casts(), 1u);
}

TEST_F(PhysicsComponents, ArrowKeysDriveTheCarOnlyWhileItCanDrive) {
    GameObject& car = box("car", {0, 0.5f, 0}).gameObject();
    auto* body = car.addComponent<Rigidbody>();
    auto* drive = car.addComponent<Car>();
    world.service<Input>().queueKey("UpArrow", Input::Action::Down);
    world.step();
    EXPECT_EQ(drive->throttle, 1.0f);
    world.service<Input>().queueKey("UpArrow", Input::Action::Up);
    world.step();
    EXPECT_EQ(drive->throttle, 0.0f);
    // The key goes down again after this, so the zero throttle below comes from the kinematic body
    // and not from a missing key press.
    body->setKinematic(true);
    world.service<Input>().queueKey("UpArrow", Input::Action::Down);
    world.step();
    EXPECT_EQ(drive->throttle, 0.0f) << "a parked car ignores the keys";
}

// The message goes to the nearest hit only (after the kit's own sorting), up through its parents,
// and only when the hit object carries the bullet's message tag.
TEST_F(PhysicsComponents, ABulletSendsItsHitMessageToTheStruckObjectAndThoseAboveIt) {
    GameObject& herd = world.createObject("Herd");
    herd.addComponent<HitCounter>();
    BoxCollider& deer = box("Deer", {0, 0, 10});
    deer.gameObject().setParent(&herd);
    deer.gameObject().setTag("deer");
    deer.gameObject().addComponent<HitCounter>();
    // Carries a counter too, so a message sent to every box on the line would give 3 instead of 2.
    box("Behind", {0, 0, 20}).gameObject().addComponent<HitCounter>();
    auto* rifle = world.createObject("shooter").addComponent<Rifle>();
    rifle->hitMessage = "Struck";
    rifle->hitMessageTag = "deer";
    rifle->fire({0, 0, 1});
    world.stepFrames(5);
    // One for the deer and one for its parent. The count is not reset between shots: it stays at 2
    // after the second and reaches 4 after the third.
    EXPECT_EQ(g_hits, 2) << "the deer and its herd, not the box behind";

    deer.gameObject().setTag("Untagged");
    rifle->fire({0, 0, 1});
    world.stepFrames(5);
    EXPECT_EQ(g_hits, 2) << "without the tag, no message";
    rifle->hitMessageTag = "";
    rifle->fire({0, 0, 1});
    world.stepFrames(5);
    EXPECT_EQ(g_hits, 4) << "no tag set: any struck object";
}

TEST_F(PhysicsComponents, InactiveRifleDoesNotFire) {
    auto* rifle = world.createObject("shooter").addComponent<Rifle>();
    rifle->gameObject().setActive(false);
    EXPECT_FALSE(rifle->fire({0, 0, 1}));
    // The refusal comes before any ray is cast, so the cast counter stays at zero as well.
    EXPECT_EQ(world.service<ShootingKit>().casts(), 0u);
}

}  // namespace

// Constraint bits freeze single axes; moving a frozen body's object in code still moves it.
TEST(RigidbodyConstraints, FreezeSingleAxesAndLetCodeMoveAFrozenBody) {
    registerPhysicsComponents();
    World world{headlessWorldOptions(0.02)};
    // The three bodies stand 5 units apart along x so that they cannot touch, and differ in
    // nothing but their constraints.
    auto make = [&](const std::string& name, glm::vec3 at, int constraints) -> GameObject& {
        GameObject& o = world.createObject(name);
        o.transform().setLocalPosition(at);
        o.addComponent<BoxCollider>();
        o.addComponent<Rigidbody>()->setConstraints(constraints);
        return o;
    };
    GameObject& free = make("Free", {0, 10, 0}, 0);
    GameObject& heldUp = make("HeldUp", {5, 10, 0}, Rigidbody::kFreezePositionY);
    GameObject& frozen = make("Frozen", {10, 10, 0}, Rigidbody::kFreezeAll);
    world.stepFrames(25);
    EXPECT_LT(free.transform().position().y, 9.0f) << "falls";
    EXPECT_NEAR(heldUp.transform().position().y, 10.0f, 1e-4f) << "y frozen";
    EXPECT_NEAR(frozen.transform().position().y, 10.0f, 1e-4f);

    // The move is along z, an axis that is frozen too: constraints hold against the simulation,
    // not against code that sets the transform.
    frozen.transform().setLocalPosition(frozen.transform().localPosition() + glm::vec3(0, 0, 0.3f));
    world.step();
    EXPECT_NEAR(frozen.transform().position().z, 0.3f, 1e-4f) << "the move is not undone by the step";
    // Reads the axes back from the physics world through the collider's body id, to check that the
    // component's setting arrived there.
    const FreezeAxes axes = world.service<PhysicsSystem>().bullet().freeze(frozen.getComponent<BoxCollider>()->body());
    EXPECT_EQ(axes, FreezeAxes::all());
    // Position axes come first in FreezeAxes and rotation axes second, so freezing position z and
    // rotation x gives (0, 0, 1) and (1, 0, 0).
    EXPECT_EQ(Rigidbody::freezeAxes(Rigidbody::kFreezeRotationX | Rigidbody::kFreezePositionZ),
              (FreezeAxes{glm::bvec3(false, false, true), glm::bvec3(true, false, false)}));
}
