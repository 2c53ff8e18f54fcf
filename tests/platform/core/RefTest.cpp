// Handles to deleted objects read as empty, also once the object's slot serves a new object.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

TEST(Ref, StaysEmptyAfterItsTargetIsDeletedAndTheSlotReused) {
    World world;
    GameObject& first = world.createObject("first");
    const Ref<GameObject> toFirst = &first;
    const uint32_t slot = first.handleSlot();
    world.destroy(first);
    world.step();
    EXPECT_FALSE(toFirst);

    GameObject* reuser = nullptr;
    for (int i = 0; i < 64 && !reuser; ++i)
        if (GameObject& o = world.createObject("later"); o.handleSlot() == slot) reuser = &o;
    ASSERT_NE(reuser, nullptr) << "a freed slot is given out again";
    EXPECT_FALSE(toFirst);
    EXPECT_EQ(toFirst.get(), nullptr);
    const Ref<GameObject> toReuser = reuser;
    EXPECT_EQ(toReuser.get(), reuser);
}

}  // namespace
