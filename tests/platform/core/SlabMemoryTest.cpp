// Slab memory: one size's objects side by side in the order made, freed slots reused by that
// size alone, and components allocated through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SlabMemory.h"

using namespace kestravel;

namespace {

// Sizes no component of the game has, so that no other object's slot is in the way.
constexpr std::size_t kOdd = 3000, kOddSlot = 3008;
constexpr std::size_t kOther = 5000;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

#define SKIP_WHEN_BYPASSED() \
    if (SlabMemory::kBypassed) GTEST_SKIP() << "this build hands every object to the system allocator"

TEST(SlabMemory, ObjectsOfOneSizeComeSideBySideInTheOrderAskedFor) {
    SKIP_WHEN_BYPASSED();
    std::vector<void*> odd, other;
    for (int i = 0; i < 20; ++i) {
        odd.push_back(SlabMemory::allocate(kOdd));
        other.push_back(SlabMemory::allocate(kOther));
    }
    for (size_t i = 1; i < odd.size(); ++i) {
        EXPECT_EQ(address(odd[i]), address(odd[i - 1]) + kOddSlot) << i;
        EXPECT_EQ(address(other[i]) - address(other[i - 1]), 5008u) << i;
    }
    for (void* p : odd) EXPECT_EQ(address(p) % SlabMemory::kSlotAlignment, 0u);
    for (void* p : odd) SlabMemory::release(p, kOdd);
    for (void* p : other) SlabMemory::release(p, kOther);
}

TEST(SlabMemory, AFreedSlotGoesToTheNextObjectOfItsSlotSizeOnly) {
    SKIP_WHEN_BYPASSED();
    void* first = SlabMemory::allocate(kOdd);
    void* second = SlabMemory::allocate(kOdd);
    SlabMemory::release(first, kOdd);
    void* other = SlabMemory::allocate(kOther);
    EXPECT_NE(other, first);
    void* sameSlot = SlabMemory::allocate(kOddSlot - 10);  // rounds up to the same slot size
    EXPECT_EQ(sameSlot, first);
    void* fresh = SlabMemory::allocate(kOdd);
    EXPECT_EQ(address(fresh), address(second) + kOddSlot) << "no freed slot left: the block goes on";
    for (void* p : {second, sameSlot, fresh}) SlabMemory::release(p, kOdd);
    SlabMemory::release(other, kOther);
}

// Three blocks' worth, each object stamped at both ends: none overlaps another, and once all are
// freed, as many again take the same slots without new blocks.
TEST(SlabMemory, ObjectsSpanningSeveralBlocksKeepApartAndTheirSlotsComeBack) {
    constexpr std::size_t kSize = 4000;
    const size_t count = 3 * SlabMemory::kBlockBytes / kSize;
    std::vector<unsigned char*> objects;
    for (size_t i = 0; i < count; ++i) {
        auto* p = static_cast<unsigned char*>(SlabMemory::allocate(kSize));
        ASSERT_EQ(address(p) % SlabMemory::kSlotAlignment, 0u);
        std::memcpy(p, &i, sizeof i);
        std::memcpy(p + kSize - sizeof i, &i, sizeof i);
        objects.push_back(p);
    }
    for (size_t i = 0; i < count; ++i) {
        size_t head, tail;
        std::memcpy(&head, objects[i], sizeof head);
        std::memcpy(&tail, objects[i] + kSize - sizeof tail, sizeof tail);
        ASSERT_EQ(head, i);
        ASSERT_EQ(tail, i);
    }
    const std::set<unsigned char*> before(objects.begin(), objects.end());
    for (unsigned char* p : objects) SlabMemory::release(p, kSize);
    if (SlabMemory::kBypassed) return;
    std::set<void*> again;
    for (size_t i = 0; i < count; ++i) again.insert(SlabMemory::allocate(kSize));
    EXPECT_EQ(again, std::set<void*>(before.begin(), before.end()));
    for (void* p : again) SlabMemory::release(p, kSize);
}

struct Bulky : Component {
    char payload[700] = {};
};

// Deleted through the base class, a component gives back the slot of its own size.
TEST(SlabMemory, ComponentsLieSideBySideAndComeBackByTheirOwnSize) {
    SKIP_WHEN_BYPASSED();
    auto first = std::make_unique<Bulky>();
    auto second = std::make_unique<Bulky>();
    const std::size_t slot = address(second.get()) - address(first.get());
    EXPECT_GE(slot, sizeof(Bulky));
    EXPECT_LT(slot, sizeof(Bulky) + SlabMemory::kSlotAlignment);
    Bulky* const firstAt = first.get();
    std::unique_ptr<Component> asBase = std::move(first);
    asBase.reset();
    EXPECT_EQ(std::make_unique<Bulky>().get(), firstAt);
}

struct alignas(64) Aligned : Component {
    float lanes[16] = {};
};

// Slots are only 16-aligned: a component that asks for more gets it from the system allocator.
TEST(SlabMemory, OverAlignedComponentsGetTheirAlignment) {
    std::vector<std::unique_ptr<Component>> made;
    for (int i = 0; i < 4; ++i) {
        auto component = std::make_unique<Aligned>();
        EXPECT_EQ(address(component.get()) % 64, 0u) << i;
        made.push_back(std::move(component));
    }
}

}  // namespace
