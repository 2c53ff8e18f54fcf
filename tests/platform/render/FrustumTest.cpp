// What the renderer skips: boxes wholly outside the view go, anything touching it stays.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Frustum.h"
#include "platform/render/SceneView.h"

using namespace kestravel;

namespace {

TEST(Frustum, KeepsWhatTouchesTheViewAndDropsWhatLiesWhollyOutside) {
    View view;  // at the origin, looking along +Z, 60 degrees high
    const Frustum frustum(projectionMatrix(view, 16.0f / 9.0f) * viewMatrix(view));
    // A unit box around its own origin, which each case scales and then moves into place.
    const glm::vec3 lo(-0.5f), hi(0.5f);
    struct Case {
        glm::vec3 at;
        float scale;
        bool kept;
        const char* why;
    };
    // At distance 10 the view reaches about 10.3 to each side. A box of scale 1 at x = 40 starts
    // at 39.5 and is dropped, while scale 70 stretches it from 5 to 75, so it is kept.
    const Case cases[] = {
        {{0, 0, 10}, 1, true, "straight ahead"},
        {{0, 0, -10}, 1, false, "behind the eye"},
        {{40, 0, 10}, 1, false, "far off to the right"},
        {{40, 0, 10}, 70, true, "a huge box reaching into the view"},
        {{0, 0, 2500}, 1, false, "beyond the far plane"},
        {{0, -30, 20}, 1, false, "below the view"},
        {{9.5f, 0, 10}, 1, true, "at the edge of the view (tan 30 x 16/9 x 10 = 10.3 to the side)"},
    };
    for (const Case& c : cases) {
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), c.at), glm::vec3(c.scale));
        EXPECT_EQ(frustum.mayContain(lo, hi, model), c.kept) << c.why;
    }
    // A zero height makes this matrix singular, so the test for it cannot rest on an inverse. The
    // box becomes a 600 by 600 sheet one unit below the eye.
    const glm::mat4 flat = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, -1, 0)), glm::vec3(600, 0.0f, 600));
    EXPECT_TRUE(frustum.mayContain(lo, hi, flat)) << "a flattened ground under the eye";
}

}  // namespace
