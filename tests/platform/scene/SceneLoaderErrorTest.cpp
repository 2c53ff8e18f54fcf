// Every fault in scene data fails the load with "file: /json/location: fault", and nothing of
// the faulty scene is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

using namespace kestravel;

namespace {

// Writes small scene files into a temp folder, loads them into a World and checks what the thrown
// SceneError says. The table-driven test compares the whole message and then steps the world to
// see that only the object made beforehand is left. The tests after it build their own files for
// what a fixed table can't hold: very deep or long input, references into the outgoing scene, and
// a check that fails two prefabs down. Files must be written and component classes registered
// before each load, since the loader looks both up by name.
struct LoaderCase {
    // Becomes both the test's suffix and part of its folder name, so it must be unique in the
    // table and made of characters GoogleTest accepts in a test name.
    const char* name;
    const char* scene;
    const char* message;  // after "<file>: "
};

// Holds no state: the World is made in the test body, so nothing carries over between cases.
class SceneLoaderErrors : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(SceneLoaderErrors, NameFileLocationAndFault) {
    // Done in every test because CTest may run each one in its own process, where no other test
    // has registered the classes.
    registerEngineComponents();
    Log::setEcho(false);
    // One folder per case: CTest runs the cases in parallel processes.
    const auto dir = std::filesystem::temp_directory_path() / ("kestravel-loader-" + std::string(GetParam().name));
    // Creates the case's folder as well as the one inside it, and accepts folders left by an
    // earlier run.
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs" / "label.json") << R"({"name": "L", "components": [{"class": "Text"}]})";
    const auto file = dir / "scene.json";
    // The name scene.json gives "../scene" a real file to point at from the prefab folder, so that
    // case has to fail on the name and not on a missing file.
    std::ofstream(file) << GetParam().scene;

    World world;
    world.createObject("Before");
    try {
        world.loadSceneFile(file);
        // FAIL returns from the test, so the checks after the catch run only when a SceneError was
        // thrown. An exception of another type is not caught here and fails the test too.
        FAIL() << "the load should fail";
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), file.string() + ": " + GetParam().message);
    }
    // A frame runs before the count, so anything the failed load had left queued would show up
    // among the roots.
    world.step();
    // ASSERT and not EXPECT, because the next line indexes the first root.
    ASSERT_EQ(world.roots().size(), 1u) << "nothing of the faulty scene is kept";
    EXPECT_EQ(world.roots()[0]->name(), "Before");
}

// Locations count from zero, so a fault in the second object reads /objects/1. In the two-button
// cycle the location is A's button and the bracket names the one that presses it back, /B. The
// number 1e400 fails in the parser, so its message has a byte position in place of a location: 40
// bytes come before it and its five characters end at byte 45. 4294967297 is 2^32 + 1, which would
// wrap to 1 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneLoaderErrors,
    ::testing::Values(
        LoaderCase{"UnknownClass", R"({"objects": [{"name": "A", "components": [{"class": "Nope"}]}]})",
                   R"(/objects/0/components/0: unknown component class "Nope")"},
        LoaderCase{"UnknownField",
                   R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"class": "Text", "fields": {"txt": "x"}}]}]})",
                   R"(/objects/1/components/0: Text has no field "txt")"},
        LoaderCase{"WrongValueType", R"({"objects": [{"name": "A", "components": [{"class": "Text", "fields": {"text": 5}}]}]})",
                   R"(/objects/0/components/0: field "text" of Text: expects a string, got an integer)"},
        LoaderCase{"UnresolvedReference",
                   R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": "Button", "fields":
                       {"onClick": [{"target": "/A/Missing", "component": "Button", "op": "press"}]}}]}]}]})",
                   R"(/objects/0/children/0/components/0: field "onClick" of Button: item 0: reference "/A/Missing" matches no object)"},
        LoaderCase{"BindingToUnknownOperation",
                   R"({"objects": [{"name": "A", "components": [{"class": "Button", "fields":
                       {"onClick": [{"target": "/A", "component": "Button", "op": "explode"}]}}]}]})",
                   R"(/objects/0/components/0: field "onClick" of Button: item 0: binding: Button has no operation "explode")"},
        LoaderCase{"ObjectWithoutName", R"({"objects": [{"name": "A"}, {"tag": "x"}]})",
                   R"(/objects/1: an object needs a "name" string)"},
        LoaderCase{"BadPosition", R"({"objects": [{"name": "A", "position": [1, 2]}]})",
                   R"(/objects/0/position: expects an array of three numbers, got an array)"},
        LoaderCase{"UnknownPrefab", R"({"objects": [{"prefab": "nothing"}]})", R"(/objects/0/prefab: no prefab "nothing")"},
        LoaderCase{"PrefabOverrideOfMissingComponent", R"({"objects": [{"prefab": "label", "set": {"Button": {"label": "x"}}}]})",
                   R"(/objects/0/set/Button: the prefab has no Button component to set)"},
        LoaderCase{"NoObjectsArray", R"({"things": []})", R"(/: a scene needs an "objects" array)"},
        LoaderCase{"ButtonPressesItself",
                   R"({"objects": [{"name": "A", "components": [{"class": "Button", "fields":
                       {"onClick": [{"target": "/A", "component": "Button", "op": "press"}]}}]}]})",
                   R"(/objects/0/components/0: a press of this button leads back to it (/A presses it))"},
        LoaderCase{"PressCycleThroughAnotherButton",
                   R"({"objects": [{"name": "A", "components": [{"class": "Button", "fields":
                       {"onClick": [{"target": "/B", "component": "Button", "op": "press"}]}}]},
                     {"name": "B", "components": [{"class": "Button", "fields":
                       {"onClick": [{"target": "/A", "component": "Button", "op": "press"}]}}]}]})",
                   R"(/objects/0/components/0: a press of this button leads back to it (/B presses it))"},
        LoaderCase{"NumberBeyondDoubleRange", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                   R"([json.exception.out_of_range.406] number overflow parsing '1e400' at byte 45)"},
        LoaderCase{"PrefabNameWithNul", R"({"objects": [{"prefab": "label\u0000"}]})",
                   R"(/objects/0/prefab: a prefab name must be non-empty and without NUL bytes)"},
        LoaderCase{"PrefabOutsideItsFolder", R"({"objects": [{"prefab": "../scene"}]})",
                   R"(/objects/0/prefab: prefab "../scene" must be a name inside the prefab folder)"},
        LoaderCase{"AbsolutePrefab", R"({"objects": [{"prefab": "/tmp/x"}]})",
                   R"(/objects/0/prefab: prefab "/tmp/x" must be a name inside the prefab folder)"},
        LoaderCase{"IntegerBeyond32Bits",
                   R"({"objects": [{"name": "A", "components": [{"class": "InputField", "fields": {"characterLimit": 4294967297}}]}]})",
                   R"(/objects/0/components/0: field "characterLimit" of InputField: expects a 32-bit integer, got 4294967297)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Nesting far beyond any scene is refused while the file is read, in fields and prefabs alike,
// so no recursive copy or walk of it runs; an overlong prefab name is only a missing prefab.
TEST(SceneLoaderLimits, DeepNestingAndOverlongNamesAreSceneErrors) {
    registerEngineComponents();
    Log::setEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / "kestravel-loader-limits";
    std::filesystem::create_directories(dir / "prefabs");
    // As many closing as opening brackets, so the text is well-formed JSON and only its depth of
    // 100000 can be refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The depth sits in the prefab's file while the scene that uses it stays shallow, so the limit
    // must also hold when a prefab is read.
    std::ofstream(dir / "prefabs" / "deep.json") << R"({"name": "D", "components": [{"class": "Text", "fields": {"text": )"
                                                  << deep << "}}]}";
    // Longer than the 255 bytes common file systems allow for one file name, so opening it fails
    // in another way than a plain missing file; the expected message is the same.
    const std::string longName(300, 'p');
    const struct {
        const char* name;
        std::string scene;
        std::string message;
    } cases[] = {
        {"field", R"({"objects": [{"name": "A", "components": [{"class": "Text", "fields": {"text": )" + deep + "}}]}]}",
         "JSON nested deeper than 600 levels"},
        {"prefab", R"({"objects": [{"prefab": "deep"}]})", "JSON nested deeper than 600 levels"},
        {"long prefab name", R"({"objects": [{"prefab": ")" + longName + R"("}]})", "no prefab \"" + longName + "\""},
    };
    // Each turn truncates and rewrites the same scene.json and starts from a fresh World, so the
    // cases don't depend on their order.
    for (const auto& c : cases) {
        const auto file = dir / "scene.json";
        std::ofstream(file) << c.scene;
        World world;
        try {
            world.loadSceneFile(file);
            // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the
            // test.
            ADD_FAILURE() << c.name << ": the load should fail";
        } catch (const SceneError& e) {
            // Looks only for the fault's text inside the message; the file and location around it
            // are not compared here.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace

namespace {

// A new scene's references are checked against the new scene (and what earlier scenes kept
// alive), never against the scene it replaces.
TEST(SceneLoaderReferences, AnObjectOfTheOutgoingSceneDoesNotResolve) {
    registerEngineComponents();
    Log::setEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / "kestravel-loader-outgoing";
    std::filesystem::create_directories(dir);
    // The binding names GameObject as its component, so the target needs no component of its own
    // and its existence alone decides whether the reference resolves.
    std::ofstream(dir / "next.json") << R"({"objects": [{"name": "B", "components": [{"class": "Button", "fields":
        {"onClick": [{"target": "/Target", "component": "GameObject", "op": "SetActive", "arg": true}]}}]}]})";
    World world;
    // Belongs to the current scene, which the load would replace, so it must not count as a match.
    world.createObject("Target");
    try {
        world.loadSceneFile(dir / "next.json");
        FAIL() << "the load should fail";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("reference \"/Target\" matches no object"), std::string::npos) << e.what();
    }
    // Dereferenced without a check: the failed load has left the old scene in place, so the object
    // is still found.
    GameObject& kept = *world.find("/Target");
    world.dontDestroyOnLoad(kept);
    // The same file as before; being kept alive is the only thing that changed for the target.
    EXPECT_NO_THROW(world.loadSceneFile(dir / "next.json")) << "a kept-alive object does resolve";
}

}  // namespace

namespace {

// Refuses to load with an empty name: a check that runs after every field is filled.
struct NamedPart : Component {
    // Empty by default, so a use that doesn't set the field fails the check.
    std::string partName;
    // The check returns the fault's text, or nullopt to accept the part. It gives no location; the
    // loader puts that in front.
    static void describe(ClassInfo<NamedPart>& c) {
        c.field("partName", &NamedPart::partName).check([](const NamedPart& p) -> std::optional<std::string> {
            if (p.partName.empty()) return std::string("a part needs a name");
            return std::nullopt;
        });
    }
};

// A check inside a prefab used by another prefab names every use, outermost first, so the
// faulty one of many uses can be found; two uses of the same inner prefab stay apart.
TEST(SceneLoaderPrefabs, ACheckInANestedPrefabNamesEachUse) {
    registerEngineComponents();
    // Must come before the load, which finds the class by this name.
    Registry::instance().add<NamedPart>("NamedPart");
    Log::setEcho(false);
    const auto dir = std::filesystem::temp_directory_path() / "kestravel-loader-nested";
    std::filesystem::create_directories(dir / "prefabs");
    const auto prefabs = dir / "prefabs";
    // NamedPart is the second component and has no partName here, so a use that doesn't set one
    // fails at /components/1.
    std::ofstream(prefabs / "part.json") << R"({"name": "P", "components": [{"class": "Text"}, {"class": "NamedPart"}]})";
    // The first use sets partName to "a" and passes; the second sets nothing and fails, which
    // gives /children/1.
    std::ofstream(prefabs / "body.json")
        << R"({"name": "B", "children": [{"prefab": "part", "set": {"NamedPart": {"partName": "a"}}}, {"prefab": "part"}]})";
    const auto file = dir / "scene.json";
    // The plain object A comes first so that the use of body is at /objects/1, an index that
    // differs from the default zero.
    std::ofstream(file) << R"({"objects": [{"name": "A"}, {"prefab": "body"}]})";

    World world;
    try {
        world.loadSceneFile(file);
        FAIL() << "the load should fail";
    } catch (const SceneError& e) {
        // Each prefab level adds a bracket with its file and the location inside it, so two levels
        // end in two closing brackets: /objects/1, then /children/1 in body.json, then
        // /components/1 in part.json.
        EXPECT_EQ(std::string(e.what()), file.string() + ": /objects/1 (prefab " + (prefabs / "body.json").string() +
                                             ": /children/1 (prefab " + (prefabs / "part.json").string() +
                                             ": /components/1)): a part needs a name");
    }
}

}  // namespace
