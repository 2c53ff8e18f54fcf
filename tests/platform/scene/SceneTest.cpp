// Scene loading at once and in the background, kept-alive objects, the two singleton patterns
// and prefabs, on small fixture scenes.
#include <gtest/gtest.h>

#include "platform/core/EngineComponents.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

using namespace kestravel;

namespace {

// A scene singleton: its handle reads empty once its scene is gone.
class SceneSingle : public Component {
public:
    static inline Ref<SceneSingle> instance;
    // Takes the handle without looking at its old value, so the latest copy to wake is the
    // instance.
    void awake() override { instance = this; }
    static void describe(ClassInfo<SceneSingle>& c) {
        c.statics([] { instance = nullptr; });
    }
};

// A persistent singleton: the first keeps itself alive; a later copy destroys its own object.
class Persistent : public Component {
public:
    static inline Ref<Persistent> instance;
    void awake() override {
        // The second condition lets the holder itself pass. A later copy returns before it can
        // claim the handle or be kept alive, so the first one stays the instance.
        if (instance && instance.get() != this) {
            gameObject().world().destroy(gameObject());
            return;
        }
        instance = this;
        gameObject().world().dontDestroyOnLoad(gameObject());
    }
    static void describe(ClassInfo<Persistent>& c) {
        c.statics([] { instance = nullptr; });
    }
};

// Gives "" when there is no /Label, which the tests read as no scene loaded yet. A /Label without
// a Text would be a null dereference.
std::string label(World& w) {
    GameObject* o = w.find("/Label");
    return o ? o->getComponent<Text>()->text : "";
}

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineComponents();
        // The registry outlives the fixture and SetUp runs before each test. The two classes are
        // added together, so finding one stands for both.
        if (!Registry::instance().find("SceneSingle")) {
            Registry::instance().add<SceneSingle>("SceneSingle");
            Registry::instance().add<Persistent>("Persistent");
        }
        Log::setEcho(false);
    }
    // Built with the fixture, before SetUp registers the classes; that order works because no
    // scene is loaded until the test body.
    World world{[] {
        WorldOptions o;
        o.scenesDir = KESTRAVEL_SOURCE_DIR "/tests/platform/scene/scenes";
        return o;
    }()};
};

TEST_F(Scenes, LoadNowReplacesTheSceneAtTheStartOfTheNextFrame) {
    world.loadScene(0);
    EXPECT_EQ(label(world), "");
    world.step();
    EXPECT_EQ(label(world), "first");
    EXPECT_EQ(world.sceneName(), "first");

    // The text "2" is not taken as an index: it brings the scene whose index is 1, as the last
    // check shows.
    world.loadScene("2");
    EXPECT_EQ(label(world), "first");
    world.step();
    EXPECT_EQ(label(world), "second");
    EXPECT_EQ(world.sceneIndex(), 1);
}

TEST_F(Scenes, BackgroundLoadReplacesNoEarlierThanTheSecondFrame) {
    world.loadScene("first");
    world.step();
    world.loadScene("second", LoadMode::Background);
    // The first frame after the request still shows the old label; the swap is seen after the
    // second.
    world.step();
    EXPECT_EQ(label(world), "first") << "the old scene runs on for one frame";
    world.step();
    EXPECT_EQ(label(world), "second");
}

TEST_F(Scenes, UnknownSceneIsLoggedAndIgnored) {
    world.loadScene("first");
    world.step();
    // Emptied so that the count at the end is one line for each of the two refused loads.
    Log::clear();
    EXPECT_FALSE(world.loadScene("nowhere"));
    EXPECT_FALSE(world.loadScene(7));
    world.step();
    EXPECT_EQ(label(world), "first");
    EXPECT_EQ(Log::lines().size(), 2u);
}

TEST_F(Scenes, PersistentSingletonSurvivesAndItsLaterCopyDestroysItself) {
    world.loadScene("first");
    world.step();
    // A plain pointer kept only to compare identity after the scene change.
    Persistent* first = Persistent::instance.get();
    ASSERT_NE(first, nullptr);
    // A second handle, so the test covers a copy as well as the static one.
    Ref<SceneSingle> single = SceneSingle::instance;
    ASSERT_TRUE(single);

    world.loadScene("second");
    world.step();
    EXPECT_EQ(Persistent::instance.get(), first);
    int keepers = 0;
    // Adds 1 for each object that has the component. One step is enough for the copy's destroy to
    // take effect, or the count would be 2.
    for (GameObject* o : world.allObjects()) keepers += o->getComponent<Persistent>() != nullptr;
    EXPECT_EQ(keepers, 1);
    // This also relies on the second scene having no SceneSingle, whose awake would fill the
    // handle again.
    EXPECT_FALSE(SceneSingle::instance) << "a scene singleton's handle reads empty after its scene is unloaded";
    EXPECT_FALSE(single);
}

TEST_F(Scenes, PrefabsTakeOverridesAndKeepTheirChildren) {
    world.loadScene("second");
    world.step();
    GameObject* m1 = world.find("/M1");
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->tag(), "mark");
    EXPECT_EQ(m1->getComponent<Text>()->text, "one");
    EXPECT_EQ(m1->transform().position(), glm::vec3(1, 2, 3));
    ASSERT_NE(world.find("/M1/Point"), nullptr);
    // One unit further in z than its parent at (1, 2, 3), so the child moved along with the
    // position override.
    EXPECT_EQ(world.find("/M1/Point")->transform().position(), glm::vec3(1, 2, 4));
    GameObject* m2 = world.find("/M2");
    ASSERT_NE(m2, nullptr);
    // Found by path although it is inactive. Its text is the prefab's own, as this use doesn't
    // override it.
    EXPECT_FALSE(m2->activeSelf());
    EXPECT_EQ(m2->getComponent<Text>()->text, "prefab");
}

}  // namespace
