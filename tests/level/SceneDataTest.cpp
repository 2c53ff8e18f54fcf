// The level scene as data: every level's group can be completed, the panels' buttons reach
// their operations, and the scene faults the level components refuse at load.
#include "tests/level/LevelWorld.h"

#include "platform/anim/Animator.h"

using namespace kestravel;

namespace {

// Indexed by level - 1, so level 1 reads the first entry and level 15 the last. The suite below
// runs over Range(1, 16), whose end is excluded; a wider range needs more entries here.
constexpr int kTargets[15] = {1, 1, 2, 3, 3, 4, 4, 3, 2, 4, 3, 4, 3, 3, 3};

// Climbs the parent chain starting at the object itself, so an object counts as its own descendant
// and a null object gives false.
bool isDescendant(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

class LevelGroup : public LevelWorld, public ::testing::WithParamInterface<int> {};

// Enough huntable animals, each able to walk, to be hit and to play its hit animation.
TEST_P(LevelGroup, HoldsEnoughCompleteTargetAnimals) {
    const int level = GetParam();
    startLevel(0, false);
    const auto targets = movers(level);
    // A minimum, not an exact count: a group may hold more targets than its level needs.
    EXPECT_GE(static_cast<int>(targets.size()), kTargets[level - 1]);
    EXPECT_FALSE(movers(level, false).empty()) << "no animal of another tag";
    const GameObject& groupObject = game.object(group(level));
    for (Movementpoints* m : targets) {
        const GameObject& animal = m->gameObject();
        SCOPED_TRACE(animal.path());
        EXPECT_GT(m->speed, 0);
        for (const Ref<GameObject>* point : {&m->pointa, &m->pointb, &m->pointc, &m->pointd, &m->pointe, &m->pointf,
                                             &m->pointg, &m->pointh}) {
            // Fatal on an unset reference, because the next two checks use the object behind it.
            ASSERT_TRUE(*point);
            EXPECT_TRUE(isDescendant(point->get(), &groupObject));
            // A waypoint parented under the animal would be carried along as it walks and could
            // never be reached. Since the helper counts the object itself, this also refuses the
            // animal as its own waypoint.
            EXPECT_FALSE(isDescendant(point->get(), &animal));
        }
        ASSERT_NE(animal.getComponent<BoxCollider>(), nullptr);
        EXPECT_FALSE(animal.getComponent<BoxCollider>()->isTrigger());
        Animator* anim = animal.getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        // Asked before the assignment below writes all four names, so the answer comes from the
        // loaded scene and not from the test's own values.
        for (const char* kind : {"wolf", "stagdeer", "rabbit", "rinos"}) EXPECT_TRUE(anim->hasParameter(kind)) << kind;
        // Without this, an animal that already sits in "hit" would pass the final check whatever
        // the four values do.
        EXPECT_NE(anim->currentState(), "hit");
        // The four values the hit handler sets select this animal's hit animation.
        anim->parameters = {{"wolf", 4}, {"stagdeer", 3}, {"rabbit", 3}, {"rinos", 3}};
        // No frame is stepped after the assignment, so the state has to follow from the parameters
        // at once.
        EXPECT_EQ(anim->currentState(), "hit");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelGroup, ::testing::Range(1, 16),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

struct BoundButton {
    const char* button;
    const char* op;
};

class PanelButton : public LevelWorld, public ::testing::WithParamInterface<BoundButton> {};

// Compares the binding stored in the scene (target object, component class, operation name) and
// never clicks, so a renamed operation has to be changed here and in the scene together.
TEST_P(PanelButton, CallsItsControllerOperation) {
    startLevel(1, false);
    const Button& b = game.component<Button>(GetParam().button);
    // Exactly one binding: none would leave nothing to index below, and a second would run another
    // operation on the same click.
    ASSERT_EQ(b.onClick.size(), 1u);
    EXPECT_EQ(b.onClick[0].target.get(), &game.object(kGui));
    EXPECT_EQ(b.onClick[0].component, "GUIManager");
    EXPECT_EQ(b.onClick[0].op, GetParam().op);
}

// Tests are named by position because gtest names can't hold the slashes of the paths, and the
// operations repeat (OnRestart stands three times). Inserting an entry renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Panels, PanelButton,
    ::testing::Values(BoundButton{"/Canvas/HUD/Pause", "OnPause"}, BoundButton{"/Canvas/PausePanel/Resume", "OnResume"},
                      BoundButton{"/Canvas/PausePanel/Restart", "OnRestart"},
                      BoundButton{"/Canvas/PausePanel/HowToPlay", "OnHowToPlay"},
                      BoundButton{"/Canvas/PausePanel/Menu", "OnMenu"},
                      BoundButton{"/Canvas/LevelCompletePanel/NextLevel", "OnNextLevel"},
                      BoundButton{"/Canvas/LevelCompletePanel/Restart", "OnRestart"},
                      BoundButton{"/Canvas/LevelCompletePanel/Menu", "MainMenu"},
                      BoundButton{"/Canvas/LevelCompletePanel/Share", "OnShare"},
                      BoundButton{"/Canvas/LevelCompletePanel/Rate", "rateus"},
                      BoundButton{"/Canvas/LevelCompletePanel/MoreApps", "OnMoreApps"},
                      BoundButton{"/Canvas/LevelFailedPanel/Restart", "OnRestart"},
                      BoundButton{"/Canvas/LevelFailedPanel/Skip", "skip"},
                      BoundButton{"/Canvas/LevelFailedPanel/Menu", "OnMenu"},
                      BoundButton{"/Canvas/QuitPanel/Yes", "OnQuit"}, BoundButton{"/Canvas/QuitPanel/No", "no"},
                      BoundButton{"/Canvas/LoadingScreen", "isload"}),
    [](const auto& info) { return "Button" + std::to_string(info.index); });

// The baseline for the fault cases below: an untouched scene gives an empty error, so an error
// there comes from the field they remove.
TEST_F(LevelWorld, TheRealSceneLoadsWithoutFault) { EXPECT_EQ(loadError(levelScene()), ""); }

struct SceneFault {
    const char* name;
    const char* object;  // path of names in the scene data
    const char* component;
    const char* field;   // removed from the component's fields
    const char* message;
};

class LevelSceneFault : public LevelWorld, public ::testing::WithParamInterface<SceneFault> {};

// A reference the component uses on every frame, left out, fails the load with its place.
TEST_P(LevelSceneFault, FailsTheLoadNamingTheComponent) {
    const SceneFault& f = GetParam();
    // A copy by value, so the field erased here is still present for the next case.
    nlohmann::json scene = levelScene();
    nlohmann::json& object = objectIn(scene, f.object);
    // The index finds the component and is also part of the expected message: a component in
    // second place must be reported as "/components/1: ". If no class matches, it ends equal to
    // the array's size and the assertion stops the test.
    int index = 0;
    for (auto& c : object["components"]) {
        if (c["class"] == f.component) break;
        ++index;
    }
    ASSERT_LT(index, static_cast<int>(object["components"].size()));
    // Erasing a key that isn't there changes nothing, so a misspelt field name shows up below as a
    // missing error.
    object["components"][index]["fields"].erase(f.field);
    const std::string error = loadError(scene);
    // Two searches leave the object's own number in the path open; only the component's index and
    // the message are pinned.
    EXPECT_NE(error.find("level1.json: /objects/"), std::string::npos) << error;
    EXPECT_NE(error.find("/components/" + std::to_string(index) + ": " + f.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LevelSceneFault,
    ::testing::Values(
        SceneFault{"NoTimeLabel", "Canvas/GUI", "GUIManager", "timermaintext",
                   "GUIManager needs its label \"timermaintext\""},
        SceneFault{"NoTargetLabel", "Canvas/GUI", "GUIManager", "targettext", "GUIManager needs its label \"targettext\""},
        SceneFault{"NoArrow", "LevelBase", "levelbaseobjects", "Arrow11", "levelbaseobjects needs its object \"Arrow11\""},
        SceneFault{"NoGroup", "LevelBase", "levelbaseobjects", "Fiftheenlevelobjects",
                   "levelbaseobjects needs its object \"Fiftheenlevelobjects\""},
        SceneFault{"NoSnow", "LevelBase", "levelbaseobjects", "terriansnow",
                   "levelbaseobjects needs its object \"terriansnow\""},
        SceneFault{"NoScoreLabel", "Canvas/LevelCompletePanel/Score", "ACHI", "achii", "ACHI needs its label \"achii\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
