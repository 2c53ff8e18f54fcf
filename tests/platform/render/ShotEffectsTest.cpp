// What a shot looks like over time: a flash at the muzzle at once, a short tracer flying with the
// bullet, dust where it lands, then nothing.
#include <gtest/gtest.h>

#include "platform/render/ShotEffects.h"

using namespace kestravel;

namespace {

TEST(ShotEffects, FlashThenTracerThenDustThenNothing) {
    ShootingKit::Trace shot{{0, 2, 0}, {0, 0, 1}, 400.0f, 10.0, {0, 2, 100}, 10.25};
    struct Case {
        double now;
        std::vector<std::string> drawn;
        const char* when;
    };
    const Case cases[] = {
        {9.9, {}, "before the shot"},
        {10.01, {"ball", "box"}, "the flash and the tracer leaving the muzzle"},
        {10.1, {"box"}, "the tracer 40 m out"},
        {10.3, {"ball"}, "dust where it landed"},
        {11.0, {}, "all gone"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> drawn;
        for (const MeshDraw& d : shotEffects({shot}, c.now)) drawn.push_back(d.mesh);
        EXPECT_EQ(drawn, c.drawn) << c.when;
    }
    const std::vector<MeshDraw> tracer = shotEffects({shot}, 10.1);
    const glm::vec3 middle(tracer[0].model[3]);
    EXPECT_NEAR(glm::distance(middle, glm::vec3(0, 2, 40.0f - kTracerLength / 2)), 0.0f, 1e-3f) << "its head is at the bullet";
    EXPECT_NEAR(glm::length(glm::vec3(tracer[0].model[2])), kTracerLength, 1e-3f);
    const std::vector<MeshDraw> dust = shotEffects({shot}, 10.3);
    EXPECT_LT(glm::distance(glm::vec3(dust[0].model[3]), shot.end), 1.0f);
}

}  // namespace
