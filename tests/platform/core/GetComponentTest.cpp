// A component lookup answers as dynamic_cast would, for a class itself, a base class of it or an
// unrelated one, however the questions and the objects asked follow each other.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

struct Walking : Component {};
struct Hopping : Walking {};
struct Singing : Component {};
struct Tune {
    virtual ~Tune() = default;
};
struct SingingTune : Component, Tune {};
template <int N>
struct Numbered : Component {};

TEST(GetComponent, AnswersForExactBaseAndUnrelatedClassesInAnyOrder) {
    World world;
    GameObject& walker = world.createObject("walker");
    GameObject& hopper = world.createObject("hopper");
    GameObject& singer = world.createObject("singer");
    Walking* walking = walker.addComponent<Walking>();
    Hopping* hopping = hopper.addComponent<Hopping>();
    Singing* singing = singer.addComponent<Singing>();
    SingingTune* tune = singer.addComponent<SingingTune>();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(hopper.getComponent<Walking>(), hopping) << "a base class finds the derived one";
        EXPECT_EQ(walker.getComponent<Hopping>(), nullptr) << "a derived class does not find its base";
        EXPECT_EQ(walker.getComponent<Walking>(), walking);
        EXPECT_EQ(hopper.getComponent<Hopping>(), hopping);
        EXPECT_EQ(singer.getComponent<Walking>(), nullptr);
        EXPECT_EQ(singer.getComponent<Singing>(), singing) << "the first that answers, in order";
        EXPECT_EQ(singer.getComponent<Component>(), singing);
        EXPECT_EQ(singer.getComponent<Tune>(), static_cast<Tune*>(tune)) << "a second base, by a real cast";
        EXPECT_EQ(hopper.getComponent<Tune>(), nullptr);
    }
    Hopping* second = walker.addComponent<Hopping>();
    std::vector<Walking*> visited;
    walker.forEachComponent<Walking>([&](Walking& w) { visited.push_back(&w); });
    EXPECT_EQ(visited, (std::vector<Walking*>{walking, second})) << "every one, derived ones too, in order";
}

// More classes than the kept answers have room for: the answers that give way are worked out
// again, and no class is ever given another's answer.
TEST(GetComponent, AnswersRightWithMoreClassesThanAnswersKept) {
    World world;
    GameObject& crowd = world.createObject("crowd");
    constexpr int kClasses = 100;
    [&]<int... N>(std::integer_sequence<int, N...>) {
        Component* added[] = {crowd.addComponent<Numbered<N>>()...};
        for (int round = 0; round < 3; ++round) {
            const Component* found[] = {crowd.getComponent<Numbered<N>>()...};
            for (int i = 0; i < kClasses; ++i) EXPECT_EQ(found[i], added[i]) << "class " << i << ", round " << round;
            EXPECT_EQ(crowd.getComponent<Walking>(), nullptr);
        }
    }(std::make_integer_sequence<int, kClasses>());
}

}  // namespace
