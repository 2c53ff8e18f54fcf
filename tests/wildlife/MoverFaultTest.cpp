// Faults around the patrol movers: scene data that would break a mover fails the load with its
// place in the scene file, and a level without its controller skips what needs one.
#include "tests/level/LevelWorld.h"

#include <functional>

using namespace kestravel;

namespace {

using Json = nlohmann::json;

int indexOf(const Json& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].value("name", "") == name) return static_cast<int>(i);
    throw std::runtime_error("no " + name);
}

// A prefab use written out as the plain object it makes, so that single components can go.
Json inlined(const Json& use) {
    Json object = SceneLoader::parseFile(std::string(KESTRAVEL_SOURCE_DIR "/scenes/prefabs/") + use["prefab"].get<std::string>() + ".json");
    for (const char* key : {"name", "tag", "position"})
        if (use.contains(key)) object[key] = use[key];
    for (Json& component : object["components"])
        if (use["set"].contains(component["class"].get<std::string>()))
            component["fields"].update(use["set"][component["class"].get<std::string>()]);
    return object;
}

void dropComponent(Json& object, const std::string& className) {
    auto& list = object["components"];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]["class"] == className) {
            list.erase(i);
            return;
        }
    throw std::runtime_error("no " + className);
}

struct MoverFault {
    const char* name;
    std::function<void(Json& animal)> change;
    const char* where;  // after the animal's own location
    const char* message;
};

class MoverSceneFault : public LevelWorld, public ::testing::WithParamInterface<MoverFault> {};

// The first target animal of level 4, changed; the load fails and keeps nothing of the scene.
TEST_P(MoverSceneFault, FailsTheLoadAtTheAnimal) {
    Json scene = levelScene();
    Json& levels = objectIn(scene, "Levels");
    Json& groupData = levels["children"][3];
    int animal = 0;
    while (!groupData["children"][animal].contains("prefab")) ++animal;
    GetParam().change(groupData["children"][animal]);
    const std::string location = "level1.json: /objects/" + std::to_string(indexOf(scene["objects"], "Levels")) +
                                 "/children/3/children/" + std::to_string(animal);
    const std::string error = loadError(scene);
    EXPECT_NE(error.find(location + GetParam().where), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(game.world.find("/Canvas"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MoverSceneFault,
    ::testing::Values(
        MoverFault{"MissingWaypoint", [](Json& a) { a["set"]["Movementpoints"].erase("pointc"); },
                   " (prefab ", ": Movementpoints needs its waypoint \"pointc\""},
        MoverFault{"MissingLastWaypoint", [](Json& a) { a["set"]["Movementpoints"]["pointh"] = nullptr; },
                   " (prefab ", ": Movementpoints needs its waypoint \"pointh\""},
        MoverFault{"NoAnimator",
                   [](Json& a) {
                       a = inlined(a);
                       dropComponent(a, "Animator");
                   },
                   "/components/0", ": Movementpoints needs an Animator on its object"},
        MoverFault{"NoBoxCollider",
                   [](Json& a) {
                       a = inlined(a);
                       dropComponent(a, "BoxCollider");
                   },
                   "/components/0", ": Movementpoints needs a BoxCollider on its object"},
        MoverFault{"TargetWithoutMover",
                   [](Json& a) {
                       a = inlined(a);
                       dropComponent(a, "Movementpoints");
                   },
                   ": ", "an object tagged \"wolf\" needs a Movementpoints component"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelWorld, AnyObjectTaggedWolfNeedsAMover) {
    Json scene = levelScene();
    objectIn(scene, "Arrows/Arrow3")["tag"] = "wolf";
    const std::string error = loadError(scene);
    const std::string location =
        "level1.json: /objects/" + std::to_string(indexOf(scene["objects"], "Arrows")) + "/children/2: ";
    EXPECT_NE(error.find(location + "an object tagged \"wolf\" needs a Movementpoints component"), std::string::npos)
        << error;
}

// The real rifle on a target made at run time without its mover: a warning, nothing else.
TEST_F(LevelWorld, ShotOnATargetWithoutAMoverIsSkipped) {
    startLevel(1, false);
    GameObject& decoy = game.world.createObject("Decoy");
    decoy.setTag("wolf");
    decoy.transform().setPosition({300, 0.5f, 300});
    decoy.addComponent<BoxCollider>();
    shootDown(decoy);
    EXPECT_TRUE(warnedAbout("/Decoy is tagged \"wolf\" but has no Movementpoints"));
    EXPECT_EQ(gui().target, 1);
}

// With the controller gone the movers still walk, and a hit still stops and removes its target.
TEST_F(LevelWorld, LevelWithoutItsControllerSkipsTheControllerCalls) {
    startLevel(3, false);
    game.world.destroy(game.object(kGui));
    game.step(2);
    Log::clear();
    Movementpoints& target = *movers(3).front();
    Movementpoints& other = *movers(3)[1];
    const glm::vec3 before = other.transform().position();
    game.step(120);
    EXPECT_NE(other.transform().position(), before);
    int warnings = 0;
    for (const std::string& line : Log::lines()) warnings += line.find("no GUIManager") != std::string::npos;
    EXPECT_EQ(warnings, 0);  // each warned once, on its first frame without the controller
    shootDown(target.gameObject());
    EXPECT_TRUE(warnedAbout("no GUIManager; the hit is not counted"));
    EXPECT_FALSE(target.getComponent<BoxCollider>()->enabled());
    const std::string path = target.gameObject().path();
    game.step(187);
    EXPECT_EQ(game.world.find(path), nullptr);
}

TEST_F(LevelWorld, ControllerGoneWarnsOncePerMover) {
    startLevel(3, false);
    game.world.destroy(game.object(kGui));
    Log::clear();
    game.step(30);
    int moverWarnings = 0, compositionWarnings = 0;
    for (const std::string& line : Log::lines()) {
        moverWarnings += line.find("countdown not watched") != std::string::npos;
        compositionWarnings += line.find("levelbaseobjects: no GUIManager") != std::string::npos;
    }
    EXPECT_EQ(moverWarnings, 4);
    EXPECT_EQ(compositionWarnings, 1);
    EXPECT_TRUE(active(group(3)));
}

}  // namespace
