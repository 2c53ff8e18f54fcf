// Creatures missing what they need are scene faults, named at load rather than skipped in play.
#include <gtest/gtest.h>

#include "../support/GameWorld.h"
#include "level/terrainSwitch.h"
#include "platform/anim/Animation.h"
#include "platform/physics/CharacterController.h"
#include "wildlife/Enemy.h"
#include "wildlife/EnemyAI.h"
#include "wildlife/deermovementpoints.h"

using namespace kestravel;

namespace {

// Runs the check registered for the component's class on this one instance; `nullopt` means
// nothing is missing.
std::optional<std::string> fault(const Component& c) { return c.classInfo().validate(c); }

// A check reports one fault at a time, so each expected message depends on what has been added up
// to that point. Adding a part earlier would hide the message before it.
TEST(CreatureFaults, EachNamesWhatIsMissing) {
    GameWorld g;
    GameObject& o = g.world.createObject("Creature");
    o.setActive(false);
    auto* enemy = o.addComponent<Enemy>();
    EXPECT_EQ(fault(*enemy), std::optional<std::string>("Enemy needs a CharacterController on its object"));
    o.addComponent<CharacterController>();
    EXPECT_EQ(fault(*enemy), std::nullopt);

    auto* ai = o.addComponent<EnemyAI>();
    EXPECT_EQ(fault(*ai), std::optional<std::string>("EnemyAI needs its \"player\" and \"enemy\""));
    // The creature stands in for both references: they only have to be set for the check to move
    // on to the next need.
    ai->player = ai->enemy = &o;
    EXPECT_EQ(fault(*ai), std::optional<std::string>("EnemyAI needs an Animation on its object"));
    o.addComponent<Animation>();
    EXPECT_EQ(fault(*ai), std::optional<std::string>("EnemyAI needs a Rigidbody on its object"));

    // The `EnemyAI` fault above is still open, yet it does not show here, since each component is
    // checked by itself.
    auto* deer = o.addComponent<deermovementpoints>();
    EXPECT_EQ(fault(*deer), std::optional<std::string>("deermovementpoints needs its waypoint \"pointa\""));
    auto* sw = o.addComponent<terrainSwitch>();
    EXPECT_EQ(fault(*sw), std::optional<std::string>("terrainSwitch needs its \"terrain\""));
}

}  // namespace
