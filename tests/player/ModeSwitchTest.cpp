// Switching between the car and the rifle on foot in the level scene: the start in the car, the
// mode-change button's presses, the two-state switch, and the trigger volume that shows the button.
#include "tests/level/LevelWorld.h"

#include <set>

#include "platform/kits/Car.h"
#include "player/Buttonchange.h"
#include "player/TriggerEnter.h"
#include "player/toggle.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/UiLayout.h"

using namespace kestravel;

namespace {

constexpr const char* kChangeButton = "/Canvas/ChangeButton";

class ModeSwitch : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        startLevel(1, false);
        game.step(5);
    }
    Rigidbody& carBody() const { return game.component<Rigidbody>("/Car"); }
    glm::vec3 carPosition() const { return game.object("/Car").transform().position(); }

    void expectOnFoot() {
        EXPECT_TRUE(carBody().isKinematic);
        EXPECT_TRUE(active("/Car/GunPlayer"));
        EXPECT_TRUE(active("/MiniCanvasTwo"));
        EXPECT_FALSE(active("/PedalCanvas/RaceGas"));
        EXPECT_FALSE(active("/PedalCanvas/Brake"));
        EXPECT_TRUE(active("/Car"));
    }
    void expectInCar() {
        EXPECT_FALSE(carBody().isKinematic);
        EXPECT_FALSE(active("/Car/GunPlayer"));
        EXPECT_TRUE(active("/VehicleCanvas"));
        EXPECT_TRUE(active("/PedalCanvas/RaceGas"));
        EXPECT_TRUE(active("/PedalCanvas/Brake"));
        EXPECT_TRUE(active("/Car"));
    }
};

TEST_F(ModeSwitch, EveryLevelStartsInTheCar) {
    expectInCar();
    for (const char* canvas : {"/MiniCanvasTwo", "/CanvasThree", "/CanvasFour"}) EXPECT_TRUE(active(canvas)) << canvas;
    EXPECT_TRUE(active(kChangeButton));
}

TEST_F(ModeSwitch, ThreePressesGoOnFootBackIntoTheCarAndOnFootAgain) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    expectOnFoot();
    ASSERT_TRUE(press(kChangeButton).pressed);
    expectInCar();
    ASSERT_TRUE(press(kChangeButton).pressed);
    expectOnFoot();
}

// On foot the car stands frozen where it is; back in the car, physics and the pedals drive it.
TEST_F(ModeSwitch, CarIsFrozenOnFootAndDrivesAgainInTheCar) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    game.component<Car>("/Car").gasDown();
    const glm::vec3 parked = carPosition();
    game.step(30);
    EXPECT_EQ(carPosition(), parked);
    ASSERT_TRUE(press(kChangeButton).pressed);
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    game.step(30);
    EXPECT_GT(glm::distance(carPosition(), parked), 5.0f);
}

// The shooter rides with the car, so getting out after a drive puts it beside the car.
TEST_F(ModeSwitch, GettingOutAfterADrivePutsTheShooterBesideTheCar) {
    ASSERT_TRUE(press("/PedalCanvas/RaceGas").pressed);
    game.step(30);
    ASSERT_TRUE(press("/PedalCanvas/Release").pressed);
    const glm::vec3 car = carPosition();
    ASSERT_GT(glm::length(car), 5.0f);
    ASSERT_TRUE(press(kChangeButton).pressed);
    EXPECT_LT(glm::distance(game.object("/Car/GunPlayer").transform().position(), car), 4.0f);
}

// Neither direction hides the small canvas or the steering canvas.
TEST_F(ModeSwitch, PressesOnlyEverShowTheCanvases) {
    game.object("/VehicleCanvas").setActive(false);
    ASSERT_TRUE(press(kChangeButton).pressed);
    EXPECT_FALSE(active("/VehicleCanvas"));
    game.object("/MiniCanvasTwo").setActive(false);
    ASSERT_TRUE(press(kChangeButton).pressed);
    EXPECT_TRUE(active("/VehicleCanvas"));
    EXPECT_FALSE(active("/MiniCanvasTwo"));
}

// What the player sees: only the active mode's controls are on screen, also after a resume on
// foot, where the game has switched the car's canvases back on.
TEST_F(ModeSwitch, OnlyTheActiveModesControlsAreOnScreen) {
    auto onScreen = [&] {
        std::set<std::string> paths;
        for (const UiPanel& panel : uiPanels(game.world)) paths.insert(panel.path);
        return paths;
    };
    const std::set<std::string> car = {"/VehicleCanvas", "/PedalCanvas"}, foot = {"/MiniCanvasTwo", "/WalkCanvas"};
    auto shows = [&](const std::set<std::string>& these, bool shown) {
        const std::set<std::string> now = onScreen();
        for (const std::string& path : these) EXPECT_EQ(now.count(path) > 0, shown) << path;
    };
    game.step();
    shows(car, true);
    shows(foot, false);
    ASSERT_TRUE(press(kChangeButton).pressed);
    game.step();
    shows(car, false);
    shows(foot, true);
    gui().OnPause();
    game.step();
    ASSERT_TRUE(press("/Canvas/PausePanel/Resume").pressed);
    game.step();
    ASSERT_TRUE(active("/VehicleCanvas") && active("/PedalCanvas/RaceGas"));
    shows(car, false);
    shows(foot, true);
    ASSERT_TRUE(press(kChangeButton).pressed);
    game.step();
    shows(car, true);
    shows(foot, false);
}

// With the pointer captured on foot the button cannot be clicked: the change-mode action (E, the
// pad's Y) presses it, both ways, while it shows; under the pause it does nothing.
TEST_F(ModeSwitch, TheChangeModeKeyGetsOutAndBackIn) {
    Input& input = game.world.service<Input>();
    auto tap = [&](void (Input::*queue)(const std::string&, Input::Action), const char* name) {
        (input.*queue)(name, Input::Action::Down);
        game.step();
        (input.*queue)(name, Input::Action::Up);
        game.step();
    };
    ASSERT_TRUE(active(kChangeButton));
    tap(&Input::queueKey, "E");
    expectOnFoot();
    tap(&Input::queueControl, "Pad Y");
    expectInCar();
    gui().OnPause();
    game.step();
    tap(&Input::queueKey, "E");
    expectInCar();
}

// The captured pointer cannot reach the Pause button either: the pause action (P, the pad's
// Start) presses it, which lets the pointer go.
TEST_F(ModeSwitch, ThePauseKeyPausesOnFoot) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    Input& input = game.world.service<Input>();
    input.queueControl("Pad Start", Input::Action::Tap);
    game.step(2);
    EXPECT_TRUE(game.object("/Canvas/PausePanel").activeInHierarchy());
    EXPECT_EQ(game.world.clock().timeScale, 0.0f);
    EXPECT_FALSE(input.pointerCaptureWanted());
}

class ScopeSwitch : public ModeSwitch, public ::testing::WithParamInterface<bool> {};

// The switch's value is ignored, and the button still takes the car-to-foot direction next.
TEST_P(ScopeSwitch, BringsUpTheShooterAndHidesTheSteeringWhateverItsValue) {
    game.component<toggle>("/ModeSwitch").toggle1(GetParam());
    EXPECT_TRUE(active("/Car/GunPlayer"));
    EXPECT_FALSE(active("/VehicleCanvas"));
    EXPECT_FALSE(carBody().isKinematic);
    ASSERT_TRUE(press(kChangeButton).pressed);
    expectOnFoot();
}

INSTANTIATE_TEST_SUITE_P(Values, ScopeSwitch, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// The arrow keys and Space reach one mode: with the scope up in the car they only drive; on foot
// they only aim and fire; under the pause panel nothing fires.
TEST_F(ModeSwitch, KeysReachOnlyTheActiveMode) {
    Input& input = game.world.service<Input>();
    const ShootingKit& kit = game.world.service<ShootingKit>();
    Transform& rifle = game.object("/Car/GunPlayer").transform();
    Car& car = game.component<Car>("/Car");
    auto tap = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) input.queueKey(key, Input::Action::Down);
        game.step();
    };
    auto release = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) input.queueKey(key, Input::Action::Up);
        game.step();
    };

    ASSERT_TRUE(press("/CanvasFour/ScopeSwitch").pressed);
    ASSERT_TRUE(active("/Car/GunPlayer"));
    const glm::quat aimed = rifle.localRotation();
    const size_t casts = kit.casts();
    tap({"RightArrow", "UpArrow", "Space"});
    game.step(10);
    EXPECT_EQ(rifle.localRotation(), aimed) << "in the car nothing aims";
    EXPECT_EQ(kit.casts(), casts) << "in the car nothing fires";
    EXPECT_GT(car.throttle, 0.0f);
    EXPECT_GT(car.steering, 0.0f);
    release({"RightArrow", "UpArrow", "Space"});

    ASSERT_TRUE(press(kChangeButton).pressed);  // on foot
    tap({"RightArrow", "Space"});
    game.step(10);
    EXPECT_NE(rifle.localRotation(), aimed) << "on foot the arrows aim";
    EXPECT_GT(kit.casts(), casts) << "and Space fires";
    EXPECT_EQ(car.steering, 0.0f) << "on foot nothing steers";
    release({"RightArrow", "Space"});

    gui().OnPause();
    game.step();
    const size_t paused = kit.casts();
    const glm::quat still = rifle.localRotation();
    tap({"Space", "LeftArrow"});
    game.step(10);
    EXPECT_EQ(kit.casts(), paused) << "under the pause panel the rifle does not fire";
    EXPECT_EQ(rifle.localRotation(), still);
}

TEST_F(ModeSwitch, ScopeSwitchButtonInTheSceneCallsTheSwitch) {
    ASSERT_TRUE(press("/CanvasFour/ScopeSwitch").pressed);
    EXPECT_TRUE(active("/Car/GunPlayer"));
    EXPECT_FALSE(active("/VehicleCanvas"));
}

// Behind the wheel the driver's seat stays inside the volume: every physics step (one per 0.02 s, so within two
// frames) shows the button again.
TEST_F(ModeSwitch, ButtonComesBackWhileThePlayerStaysInside) {
    for (int i = 0; i < 5; ++i) {
        game.object(kChangeButton).setActive(false);
        game.step(2);
        EXPECT_TRUE(active(kChangeButton));
    }
}

// The volume rides with the car, so on foot it is the shooter that leaves it and comes back.
TEST_F(ModeSwitch, PlayerLeavingTheVolumeHidesTheButtonAndComingBackShowsIt) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    Transform& shooter = game.object("/Car/GunPlayer").transform();
    const glm::vec3 door = shooter.position();
    shooter.setPosition(door + glm::vec3(40, 0, 0));
    game.step(2);
    EXPECT_FALSE(active(kChangeButton));
    game.step(30);
    EXPECT_FALSE(active(kChangeButton));
    shooter.setPosition(door);
    game.step(2);
    EXPECT_TRUE(active(kChangeButton));
}

TEST_F(ModeSwitch, WalkingAwayFromTheCarHidesTheButton) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    Transform& shooter = game.object("/Car/GunPlayer").transform();
    game.world.service<Input>().queueKey("A", Input::Action::Down);  // away from the driver's door
    ASSERT_GT(stepUntil([&] { return !active(kChangeButton); }, 600), 0);
    EXPECT_GT(glm::distance(shooter.position(), carPosition()), 7.0f);
}

// Wherever the car has driven to, the button shows beside it: the player gets out at the
// driver's door, on the ground, and back in.
TEST_F(ModeSwitch, GettingOutAndBackInAtThreePlacesAlongADrive) {
    Car& car = game.component<Car>("/Car");
    for (int stop = 1; stop <= 3; ++stop) {
        car.gasDown();
        game.step(40);
        car.steerRight();
        game.step(20);
        car.steerCentre();
        car.brakeDown();
        game.step(60);
        car.pedalUp();
        ASSERT_GT(glm::length(carPosition()), 20.0f * stop) << "stop " << stop;
        ASSERT_TRUE(active(kChangeButton)) << "stop " << stop;
        ASSERT_TRUE(press(kChangeButton).pressed) << "stop " << stop;
        expectOnFoot();
        const Transform& carPose = game.object("/Car").transform();
        const glm::vec3 shooter = game.object("/Car/GunPlayer").transform().position();
        const glm::vec3 atDoor = glm::inverse(carPose.rotation()) * (shooter - carPose.position());
        EXPECT_LT(atDoor.x, -1.0f) << "on the driver's side, stop " << stop;
        EXPECT_LT(glm::length(atDoor), 2.0f) << "stop " << stop;
        EXPECT_NEAR(shooter.y, 1.6f, 0.05f) << "eyes at standing height over the ground, stop " << stop;
        game.step(10);
        ASSERT_TRUE(active(kChangeButton)) << "stop " << stop;
        ASSERT_TRUE(press(kChangeButton).pressed) << "stop " << stop;
        expectInCar();
        game.step(10);
        EXPECT_TRUE(active(kChangeButton)) << "stop " << stop;
    }
}

struct TagCase {
    const char* tag;
    bool counts;
};

class TriggerTag : public ModeSwitch, public ::testing::WithParamInterface<TagCase> {};

// With the shooter walked away from the parked car, a box of the given tag enters the volume, stays and leaves.
TEST_P(TriggerTag, OnlyTheExactPlayerTagShowsAndHidesTheButton) {
    ASSERT_TRUE(press(kChangeButton).pressed);
    game.object("/Car/GunPlayer").transform().setPosition({60, 1.6f, 0});
    game.step(2);
    ASSERT_FALSE(active(kChangeButton));
    GameObject& visitor = game.world.createObject("Visitor");
    visitor.setTag(GetParam().tag);
    visitor.transform().setPosition({30, 0.5f, 30});
    visitor.addComponent<BoxCollider>();
    game.step(2);
    visitor.transform().setPosition({1, 1, -2});
    game.step(2);
    EXPECT_EQ(active(kChangeButton), GetParam().counts);
    game.object(kChangeButton).setActive(true);
    visitor.transform().setPosition({30, 0.5f, 30});
    game.step(2);
    EXPECT_EQ(active(kChangeButton), !GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(Tags, TriggerTag,
                         ::testing::Values(TagCase{"Player", true}, TagCase{"player", false}, TagCase{"PLAYER", false},
                                           TagCase{"Player ", false}, TagCase{"wolf", false},
                                           TagCase{"Untagged", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(LevelWorld, ChangeButtonWithoutACarBodyFailsTheLoad) {
    nlohmann::json scene = levelScene();
    nlohmann::json& button = objectIn(scene, "Canvas/ChangeButton");
    button["components"][0]["fields"]["caar"] = "/Ground";
    const std::string error = loadError(scene);
    EXPECT_NE(error.find("/components/0: Buttonchange: the car \"/Ground\" has no Rigidbody to freeze"), std::string::npos)
        << error;
    button["components"][0]["fields"].erase("caar");
    EXPECT_NE(loadError(scene).find("Buttonchange needs the car \"caar\""), std::string::npos);
}

}  // namespace
