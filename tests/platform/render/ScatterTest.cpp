// A scatter's clear box: nothing is placed strictly inside it, and every other placement is the
// one the same fields give without it, so clearing a lane moves nothing else.
#include <gtest/gtest.h>

#include "platform/render/Scatter.h"

using namespace kestravel;

namespace {

glm::vec3 spot(const Scatter::Placement& p) { return glm::vec3(p.local[3]); }

bool inside(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    return glm::all(glm::greaterThan(p, lo)) && glm::all(glm::lessThan(p, hi));
}

void strew(Scatter& s) {
    s.meshes = {"rock", "bush"};
    s.count = 200;
    s.seed = 13;
    s.innerRadius = 5;
    s.outerRadius = 40;
}

TEST(Scatter, PlacesNothingInsideItsClearBoxAndKeepsTheRestWhereTheyWere) {
    Scatter open;
    strew(open);
    struct Box {
        glm::vec3 lo, hi;
        bool clearsSome;
    };
    const Box boxes[] = {
        {{-4, -1, 0}, {4, 1, 50}, true},      // a lane from the middle out along +z
        {{-50, -1, -50}, {50, 1, 50}, true},  // all of it
        {{0, 0, 0}, {0, 0, 0}, false},        // none: the default
        {{-4, 0, 0}, {4, 1, 50}, false},      // the ground's height is its floor, not inside it
    };
    const auto all = open.layout();
    for (const Box& b : boxes) {
        Scatter cleared;
        strew(cleared);
        cleared.clearMin = b.lo;
        cleared.clearMax = b.hi;
        std::vector<glm::vec3> kept;
        for (const auto& p : all)
            if (!inside(spot(p), b.lo, b.hi)) kept.push_back(spot(p));
        const auto placed = cleared.layout();
        ASSERT_EQ(placed.size(), kept.size());
        EXPECT_EQ(placed.size() < all.size(), b.clearsSome);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(spot(placed[i]), kept[i]) << i;
            EXPECT_FALSE(inside(spot(placed[i]), b.lo, b.hi)) << i;
        }
    }
}

}  // namespace
