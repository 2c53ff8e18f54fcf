// The driver reaches the creatures and the terrain of the level scene: every field of their
// components reads and writes back through "get" and "set", and "call" passes vectors to the
// operations that take them.
#include <gtest/gtest.h>

#include "app/Driver.h"
#include "tests/support/GameWorld.h"

using namespace kestravel;

namespace {

using Json = nlohmann::json;

// Equal, numbers within float rounding: rotations read back through quaternions.
bool same(const Json& a, const Json& b) {
    // Comes before the type check, so an integer 1 equals a float 1.0. The tolerance grows with
    // the value: 0.0001 around zero, about 0.01 around 100.
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= 1e-4 * (1 + std::abs(b.get<double>()));
    // Equal sizes make the loops below sufficient: the array loop cannot run past b, and an object
    // b cannot hold a key that a lacks.
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!same(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        // contains is asked first, because reading a missing key of a constant object is not
        // allowed.
        for (const auto& [key, value] : a.items())
            if (!b.contains(key) || !same(value, b[key])) return false;
        return true;
    }
    // Strings, booleans and null are compared exactly.
    return a == b;
}

// Holds the full level scene and a driver on its world, and sends requests to the driver in the
// process. The tests read, write and call by path, component and member name, then compare the
// answers with the state of the objects.
class DriverCreatures : public ::testing::Test {
protected:
    void SetUp() override {
        game.prefs().setInt("levelselect", 8);  // the snow level shows the flyer; the jungle groups stay loaded
        game.load("Level1");
        // These two components are added in code, before the test that looks them up, so that
        // their fields are covered too.
        game.object("/Levels/Level1Objects/Attacker").addComponent("active_enemy");
        game.object("/Levels/Level1Objects/Deer").addComponent("rabbitmovementpoints");
    }
    Json ask(Json request) { return driver.handle(request); }

    GameWorld game;
    // Declared after the game because it is built from the game's world and must go before it.
    Driver driver{game.world};
};

TEST_F(DriverCreatures, EveryFieldOfTheCreaturesAndTheTerrainReadsAndWritesBack) {
    const std::vector<std::pair<std::string, std::string>> components = {
        {"/Levels/Level1Objects/Deer", "deermovementpoints"}, {"/Levels/Level1Objects/Deer", "rabbitmovementpoints"},
        {"/Levels/Level1Objects/Wanderer1", "Enemy"},        {"/Levels/Level1Objects/Wanderer1", "CharacterController"},
        {"/Levels/Level1Objects/Attacker", "EnemyAI"},       {"/Levels/Level1Objects/Attacker", "active_enemy"},
        {"/Levels/Level1Objects/Attacker", "Animation"},     {"/Levels/Level8Objects/Flyer", "Movement"},
        {"/Landscapes/JungleTerrain", "terrainSwitch"},      {"/Landscapes/SnowTerrain", "Terrain"},
    };
    // Counts only the fields that were written and read back.
    int fields = 0;
    for (const auto& [path, component] : components) {
        const Component* c = game.object(path).getComponent(component);
        ASSERT_NE(c, nullptr) << path << " " << component;
        // Walks the registered fields, so a field added to one of these classes is covered without
        // a change here.
        for (const FieldInfo& field : c->classInfo().fields) {
            SCOPED_TRACE(path + " " + component + "." + field.name);
            // The address shared by both requests; each adds its own command.
            const Json where = {{"path", path}, {"component", component}, {"field", field.name}};
            Json get = where, set = where;
            get["cmd"] = "get";
            const Json before = ask(get);
            ASSERT_TRUE(before["ok"]) << before.dump();
            set["cmd"] = "set";
            // Writes back the very value just read, so the scene should stay as it was for the
            // fields that follow.
            set["value"] = before["value"];
            const Json written = ask(set);
            if (!written["ok"]) {
                // A refused write is accepted only for a read-only field; any other error fails
                // the test.
                EXPECT_NE(written["error"].get<std::string>().find("read-only"), std::string::npos) << written.dump();
                continue;
            }
            // Reads a second time instead of trusting the answer to the write.
            EXPECT_TRUE(same(ask(get)["value"], before["value"])) << before["value"].dump();
            ++fields;
        }
    }
    // Guards against a loop that passes because it did nothing, for instance if every write were
    // refused as read-only.
    EXPECT_GT(fields, 40);
}

TEST_F(DriverCreatures, SettingATerrainsImagesReadsThemFromTheScenesFolderOnly) {
    // Gives the jungle terrain the weight image of the snow terrain.
    const Json set = {{"cmd", "set"}, {"path", "/Landscapes/JungleTerrain"}, {"component", "Terrain"},
                      {"field", "alphamapImages"}, {"value", Json::array({"SnowTerrain-weights.png"})}};
    ASSERT_TRUE(ask(set)["ok"]);
    const Json cell = {{"cmd", "terrain.cell"}, {"path", "/Landscapes/JungleTerrain"}, {"i", 9}, {"j", 5}};
    const Json snow = {{"cmd", "terrain.cell"}, {"path", "/Landscapes/SnowTerrain"}, {"i", 9}, {"j", 5}};
    // The same cell of both terrains now has the same weights, so the image was really read and
    // not just its name stored.
    EXPECT_EQ(ask(cell)["weights"], ask(snow)["weights"]);
    Json outside = set;
    // Steps out of the folder with two dots and must be refused, whatever it would lead to.
    outside["value"] = Json::array({"../scenes/SnowTerrain-weights.png"});
    const Json refused = ask(outside);
    EXPECT_FALSE(refused["ok"]);
    EXPECT_EQ(refused["error"], "field \"alphamapImages\" of Terrain: file \"../scenes/SnowTerrain-weights.png\" "
                                "must be a relative path inside the scene's folder");
}

TEST_F(DriverCreatures, CallPassesAVectorToTheCharacterBodysMove) {
    const std::string wanderer = "/Levels/Level8Objects/Wanderer1";
    game.step(60);  // fallen onto the ground
    const glm::vec3 start = game.object(wanderer).transform().position();
    // No movement in height is asked for, and only x and z are compared below.
    const Json move = {{"cmd", "call"}, {"path", wanderer}, {"component", "CharacterController"}, {"op", "Move"},
                       {"arg", {1.5, 0, -0.5}}};
    const Json answer = ask(move);
    ASSERT_TRUE(answer["ok"]) << answer.dump();
    // No frame has run since the call, so the move takes effect within it.
    const glm::vec3 moved = game.object(wanderer).transform().position();
    EXPECT_NEAR(moved.x - start.x, 1.5f, 0.01f);
    EXPECT_NEAR(moved.z - start.z, -0.5f, 0.01f);

    // A string, too few numbers, a string among the numbers, and null.
    for (const Json& bad : {Json("x"), Json({1, 2}), Json({1, "y", 3}), Json()}) {
        Json request = move;
        request["arg"] = bad;
        const Json refused = ask(request);
        EXPECT_FALSE(refused["ok"]) << bad;
        // Finding the text at position 0 means the error starts with it; what follows describes
        // the bad argument and differs from case to case.
        EXPECT_EQ(refused["error"].get<std::string>().rfind("CharacterController.Move takes an array of three numbers, got ", 0),
                  0u)
            << refused.dump();
    }
    // An exact comparison works here, as no frame runs between the refused calls.
    EXPECT_EQ(game.object(wanderer).transform().position(), moved) << "a refused call moves nothing";
}

}  // namespace
