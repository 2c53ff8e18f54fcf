// Patrol movers in the level scene: the loop of eight waypoints, the arrival square, turning
// and climbing.
#include "tests/level/LevelWorld.h"

#include <glm/gtc/quaternion.hpp>

using namespace kestravel;

namespace {

// The position in this string is the shared index: letter i stands for flag i in heading() and
// waypoint i in point(), so the three orders must stay in step.
constexpr const char* kLetters = "abcdefgh";

class Patrol : public LevelWorld {
protected:
    // The first target animal of level 1, before its first frame (its group has just come on).
    Movementpoints& animal() { return *movers(1).front(); }
    // The table holds pointers to the mover's own references, so the first star reaches the
    // reference and the second the waypoint object. The index must lie between 0 and 7.
    static GameObject& point(Movementpoints& m, int index) {
        const Ref<GameObject>* points[] = {&m.pointa, &m.pointb, &m.pointc, &m.pointd,
                                           &m.pointe, &m.pointf, &m.pointg, &m.pointh};
        return **points[index];
    }
    // The waypoint it heads for as a letter, "-" when no flag is set, "*" when several are.
    static char heading(const Movementpoints& m) {
        const bool flags[] = {m.pA, m.pB, m.pC, m.pD, m.pE, m.pF, m.pG, m.pH};
        char out = '-';
        // The second set flag turns the letter into "*", and it stays so because the result is no
        // longer "-": flags A, C and F give "a", then "*", then "*".
        for (int i = 0; i < 8; ++i)
            if (flags[i]) out = out == '-' ? kLetters[i] : '*';
        return out;
    }
    // Puts the mover down directly, so a test can judge an arrival without the walk there.
    static void place(Movementpoints& m, glm::vec3 position) { m.transform().setPosition(position); }
};

TEST_F(Patrol, WalksTheLoopInOrderAToH) {
    startLevel(1, false);
    Movementpoints& m = animal();
    std::string visited(1, heading(m));
    // Eighteen letters are two full loops plus two, which shows that h leads back to a. The limit
    // of 3600 frames makes a stuck mover fail the comparison below instead of looping forever.
    for (int frame = 0; frame < 60 * 60 && visited.size() < 18; ++frame) {
        game.step();
        if (heading(m) != visited.back()) {
            // Each switch happens inside the square of the waypoint just reached.
            const glm::vec3 reached = point(m, (visited.back() - 'a')).transform().position();
            const glm::vec3 here = m.transform().position();
            EXPECT_LE(std::abs(here.x - reached.x), 1.0f);
            EXPECT_LE(std::abs(here.z - reached.z), 1.0f);
            visited += heading(m);
        }
    }
    EXPECT_EQ(visited, "abcdefghabcdefghab");
}

TEST_F(Patrol, WalksInAStraightLineAtItsSpeed) {
    startLevel(1, false);
    Movementpoints& m = animal();
    // The first frame stays outside the measurement, which covers the ten frames after it.
    game.step();
    const glm::vec3 start = m.transform().position();
    const glm::vec3 target = m.pointa->transform().position();
    game.step(10);
    const glm::vec3 now = m.transform().position();
    EXPECT_NEAR(glm::distance(start, now), m.speed * 10 * kFrame, 1e-3);
    // The cross product of two unit vectors has the sine of their angle as its length, so a value
    // near 0 means the path lies on the line to the waypoint.
    EXPECT_NEAR(glm::length(glm::cross(glm::normalize(now - start), glm::normalize(target - start))), 0, 1e-3);
}

struct SquareCase {
    const char* name;
    glm::vec3 offset;  // from pointc
    bool arrives;
};

class ArrivalSquare : public Patrol, public ::testing::WithParamInterface<SquareCase> {};

// A 2 x 2 square around the waypoint, edges included, whatever the height.
TEST_P(ArrivalSquare, DecidesOnXAndZAlone) {
    startLevel(1, false);
    Movementpoints& m = animal();
    // Without speed the mover stays exactly at the offset under test; a single step could
    // otherwise carry it over an edge only 0.01 away.
    m.speed = 0;
    place(m, point(m, 2).transform().position() + GetParam().offset);
    game.step();
    // An arrival at c selects d although the mover was heading for a; without one the initial
    // heading stays.
    EXPECT_EQ(heading(m), GetParam().arrives ? 'd' : 'a');
}

// The corners lie about 1.41 from the centre, so a round test of radius 1 would reject them. The
// cases with one axis at 1.01 show that both axes must be within 1.
INSTANTIATE_TEST_SUITE_P(Offsets, ArrivalSquare,
                         ::testing::Values(SquareCase{"Centre", {0, 0, 0}, true},
                                           SquareCase{"CornerPlus", {1, 0, 1}, true},
                                           SquareCase{"CornerMinus", {-1, 0, -1}, true},
                                           SquareCase{"CornerMixed", {1, 0, -1}, true},
                                           SquareCase{"HighAbove", {0.5f, 30, -0.5f}, true},
                                           SquareCase{"FarBelow", {0, -12, 0}, true},
                                           SquareCase{"JustOutsideX", {1.01f, 0, 0}, false},
                                           SquareCase{"JustOutsideZ", {0, 0, -1.01f}, false},
                                           SquareCase{"OutsideCorner", {1.01f, 0, 1.01f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Patrol, StartingInsidePointASquareHeadsForPointBInTheFirstFrame) {
    startLevel(1, false);
    Movementpoints& m = animal();
    ASSERT_EQ(heading(m), 'a');
    place(m, m.pointa->transform().position() + glm::vec3(0.3f, 0, -0.4f));
    game.step();
    EXPECT_EQ(heading(m), 'b');
}

TEST_F(Patrol, TwoWaypointsAtOnePlaceArePassedInOneFrame) {
    startLevel(1, false);
    Movementpoints& m = animal();
    // With d on top of c, the test for c selects d and the later test for d, in the same frame,
    // selects e.
    point(m, 3).transform().setPosition(point(m, 2).transform().position());
    place(m, point(m, 2).transform().position());
    game.step();
    EXPECT_EQ(heading(m), 'e');
}

// Every square is tested in the order a to h and each arrival rewrites all eight flags.
TEST_F(Patrol, TheLastOverlappingSquareInOrderDecides) {
    startLevel(1, false);
    Movementpoints& m = animal();
    // With h on top of b, the test for b selects c first, then the test for h overwrites that with
    // a.
    point(m, 7).transform().setPosition(point(m, 1).transform().position());
    place(m, point(m, 1).transform().position());
    game.step();
    EXPECT_EQ(heading(m), 'a');
}

TEST_F(Patrol, CrossingAnotherWaypointsSquareSwitchesToItsSuccessor) {
    startLevel(1, false);
    Movementpoints& m = animal();
    ASSERT_EQ(heading(m), 'a');
    // An arrival does not depend on the current heading: standing at f selects g, and b to f are
    // skipped.
    place(m, point(m, 5).transform().position());
    game.step();
    EXPECT_EQ(heading(m), 'g');
}

// Flags the scene set besides pA stay until the first arrival; the first true one leads.
TEST_F(Patrol, SeveralFlagsLeadToTheFirstUntilAnArrivalRewritesThem) {
    startLevel(1, false);
    Movementpoints& m = animal();
    // The first frame sets pA again, which is why all three flags are expected to be true after
    // one step.
    m.pA = false;
    m.pC = true;
    m.pF = true;
    game.step();
    EXPECT_TRUE(m.pA && m.pC && m.pF);
    EXPECT_EQ(heading(m), '*');
    const glm::vec3 before = m.transform().position();
    game.step();
    const glm::vec3 towardsA = glm::normalize(m.pointa->transform().position() - before);
    // A dot product above 0.999 allows about 2.6 degrees between the step taken and the direction
    // to a.
    EXPECT_GT(glm::dot(glm::normalize(m.transform().position() - before), towardsA), 0.999f);
}

TEST_F(Patrol, WithSpeedZeroItTurnsTowardsPointAButNeverMoves) {
    startLevel(1, false);
    Movementpoints& m = animal();
    m.speed = 0;
    // The half turn about the vertical is applied after the facing towards a, so the mover starts
    // with its back to the waypoint.
    m.transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)) *
                              glm::quatLookAtLH(glm::normalize(m.pointa->transform().position() - m.transform().position()),
                                                glm::vec3(0, 1, 0)));
    const glm::vec3 start = m.transform().position();
    const glm::vec3 towardsA = glm::normalize(m.pointa->transform().position() - start);
    const float facingAtStart = glm::dot(m.transform().forward(), towardsA);
    game.step(5);
    EXPECT_GT(glm::dot(m.transform().forward(), towardsA), facingAtStart);
    // Each frame leaves 29/30 of the remaining angle, so after some 300 frames even a half turn
    // has shrunk to far below one degree.
    game.step(300);
    EXPECT_EQ(m.transform().position(), start);
    EXPECT_GT(glm::dot(m.transform().forward(), towardsA), 0.999f);
    // The countdown is watched by a standing mover too: one frame at 0 is enough to set the flag.
    gui().timermain = 0;
    game.step();
    EXPECT_TRUE(m.gameOverBool);
}

// Turning eases in: each frame covers 2 x frame time of the remaining angle.
TEST_F(Patrol, TurnsAtAFixedRateWhateverItsSmoothSetting) {
    startLevel(1, false);
    Movementpoints& m = animal();
    m.speed = 0;
    // If this value were the turning rate, one frame would cover 50/60 of the 90 degrees, or 75;
    // the expected turn is 90 x 2/60 = 3 degrees.
    m.smooth = 50;
    const glm::quat facing = glm::quatLookAtLH(
        glm::normalize(m.pointa->transform().position() - m.transform().position()), glm::vec3(0, 1, 0));
    const glm::quat away = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * facing;
    m.transform().setRotation(away);
    game.step();
    // Undoing the starting rotation leaves just the turn made in this frame, whose angle can then
    // be compared.
    const float turned = glm::degrees(glm::angle(glm::inverse(away) * m.transform().rotation()));
    EXPECT_NEAR(turned, 90.0f * 2 * kFrame, 0.05f);
}

TEST_F(Patrol, ClimbsTheStraightLineToAHigherWaypointAndArrivesOnXAndZ) {
    startLevel(1, false);
    Movementpoints& m = animal();
    m.pointa->transform().setPosition(m.pointa->transform().position() + glm::vec3(0, 10, 0));
    float highest = 0;
    const int frames = stepUntil(
        [&] {
            // The height is recorded before the heading is checked, so the frame of the arrival
            // counts as well.
            highest = std::max(highest, m.transform().position().y);
            return heading(m) == 'b';
        },
        600);
    ASSERT_GT(frames, 0);
    EXPECT_GT(highest, 2.0f);
    // The square is entered up to 1 unit short of the waypoint on x or z, while the mover is still
    // on the slope and so below the full 10 units.
    EXPECT_LT(highest, 10.0f);
    // A forward y of 0.2 corresponds to a pitch of about 11.5 degrees.
    EXPECT_GT(m.transform().forward().y, 0.2f);  // it pitched up towards the waypoint
}

}  // namespace
