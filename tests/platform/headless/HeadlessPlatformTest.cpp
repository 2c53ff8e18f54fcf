// The headless platform's systems: made once each in frame order, destroyed in reverse, and a
// system's phases falling at their places among the components' calls.
#include <gtest/gtest.h>

#include <typeindex>

#include "platform/ads/AdNetworks.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/Log.h"
#include "platform/app/ShareSheet.h"
#include "platform/app/WebClient.h"
#include "platform/audio/Audio.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/PhysicsSystem.h"
#include "tests/support/PhaseProbe.h"

using namespace kestravel;

namespace {

// Worlds are built on the headless platform, and their list of services, their teardown and the
// order of their phases are compared with fixed lists. Marker systems write their number to this
// shared list as they are destroyed, and a probe system and component write to a phase log. Both
// logs outlive a world, so a test clears them before the part it measures.
std::vector<std::string> g_destroyed;

template <int N>
struct Marker {
    ~Marker() { g_destroyed.push_back("marker " + std::to_string(N)); }
};

// The headless list between two markers, so that the reverse teardown shows at both ends.
class MarkedPlatform : public HeadlessPlatform {
public:
    // Systems are made in the order added, so marker 1 comes before the platform's own list and
    // marker 2 after it.
    void addSystems(World& world) override {
        world.addSystem<Marker<1>>();
        HeadlessPlatform::addSystems(world);
        world.addSystem<Marker<2>>();
    }
};

WorldOptions headless() {
    Log::setEcho(false);
    WorldOptions o;
    o.platform = std::make_shared<HeadlessPlatform>();
    o.frameTime = 0.02;  // one fixed step a frame
    return o;
}

TEST(HeadlessPlatform, MakesEverySystemOnceInFrameOrder) {
    World world(headless());
    // Both the set and the order count: a system added, dropped or moved in the platform fails
    // this comparison.
    const std::vector<std::type_index> expected = {
        typeid(Random),      typeid(AdNetworks), typeid(WebClient),  typeid(Input), typeid(PhysicsSystem),
        typeid(ShootingKit), typeid(AudioSystem), typeid(LinkOpener), typeid(ShareSheet), typeid(Gui),
    };
    EXPECT_EQ(world.serviceTypes(), expected);
    EXPECT_THROW(world.addSystem<Input>(), std::logic_error) << "a second Input would split the frame's keys";
}

TEST(HeadlessPlatform, SystemsAreDestroyedInReverse) {
    g_destroyed.clear();
    {
        WorldOptions o = headless();
        o.platform = std::make_shared<MarkedPlatform>();
        World world(std::move(o));
        ASSERT_EQ(world.serviceTypes().front(), typeid(Marker<1>));
        ASSERT_EQ(world.serviceTypes().back(), typeid(Marker<2>));
        world.step();
        // Nothing may be torn down while the world still runs; the markers are destroyed when it
        // leaves the scope below.
        EXPECT_TRUE(g_destroyed.empty());
    }
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"marker 2", "marker 1"}));
}

TEST(HeadlessPlatform, AServiceNotInThePlatformIsAnErrorNotAFreshOne) {
    World core;  // the engine core alone
    // The two lookups differ on a missing type: service throws, while findService returns null.
    EXPECT_THROW(core.service<PhysicsSystem>(), std::logic_error);
    EXPECT_EQ(core.findService<AdNetworks>(), nullptr);
    EXPECT_NE(core.findService<Input>(), nullptr);
}

TEST(HeadlessPlatform, ATestSystemRunsInItsPhases) {
    PhaseProbeComponent::registerOnce();
    World world(headless());
    world.addSystem<PhaseProbeSystem>();
    world.createObject("probe").addComponent<PhaseProbeComponent>();
    world.step();  // starts the component
    // The first step also starts the component, so its entries are dropped and the log holds one
    // ordinary frame.
    phaseLog().clear();
    world.step();
    EXPECT_EQ(phaseLog(), kOneFramePhases);
}

}  // namespace
