// The frame calls only the hooks a class overrides; an override the check could misread (private,
// or inherited from a base between the class and Component) must still be called.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

int g_calls = 0;

class PrivateLate : public Component {
public:
    static void describe(ClassInfo<PrivateLate>&) {}

private:
    void lateUpdate() override { ++g_calls; }
};

class CountingBase : public Component {
public:
    void update() override { ++g_calls; }
};

class FromBase : public CountingBase {
public:
    static void describe(ClassInfo<FromBase>&) {}
};

class Plain : public Component {
public:
    void start() override {}
    static void describe(ClassInfo<Plain>&) {}
};

static_assert(frameHooksOf<Plain>() == 0);
static_assert(frameHooksOf<PrivateLate>() == kLateUpdateHook);
static_assert(frameHooksOf<FromBase>() == kUpdateHook);

TEST(FrameHooks, OverridesHiddenOrInheritedFromABaseAreCalled) {
    auto& registry = Registry::instance();
    if (!registry.find("PrivateLate")) {
        registry.add<PrivateLate>("PrivateLate");
        registry.add<FromBase>("FromBase");
        registry.add<Plain>("Plain");
    }
    World world;
    GameObject& o = world.createObject("o");
    o.addComponent<Plain>();
    o.addComponent("PrivateLate");
    o.addComponent<FromBase>();
    g_calls = 0;
    world.stepFrames(3);
    EXPECT_EQ(g_calls, 6);
}

}  // namespace
