// Frame-counted routines and delayed calls against the time scale.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

// The component writes its results to these globals and the tests read them. Frame numbers and
// times are not negative, so -1 means that the routine has not got to its end.
int g_finalFrame = -1;
int g_delayedCalls = 0;
double g_timedResume = -1;

class Waiter : public Component {
public:
    Routine sixteenFrames() {
        // Each wait gives up one frame, so the frame number below is read only after the sixteenth
        // resume.
        for (int i = 0; i < 16; ++i) co_await nextFrame();
        g_finalFrame = static_cast<int>(Time::frameCount());
    }
    Routine oneSecond() {
        co_await waitSeconds(1.0f);
        g_timedResume = Time::time();
    }
    void fire() { ++g_delayedCalls; }
    static void describe(ClassInfo<Waiter>& c) {
        c.routine("sixteenFrames", &Waiter::sixteenFrames).routine("oneSecond", &Waiter::oneSecond).op("fire", &Waiter::fire);
    }
};

class Timing : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        // The registry outlives the fixture, which is built anew for each test, so the class is
        // added only the first time.
        if (!Registry::instance().find("Waiter")) Registry::instance().add<Waiter>("Waiter");
        g_finalFrame = -1;
        g_delayedCalls = 0;
        g_timedResume = -1;
        Log::setEcho(false);
        waiter = world.createObject("w").addComponent<Waiter>();
    }
    World world;
    Waiter* waiter = nullptr;
};

TEST_P(Timing, SixteenZeroWaitsEndOnTheSixteenthFrameWhateverTheTimeScale) {
    Time::setTimeScale(GetParam());
    world.stepFrames(3);
    const int started = static_cast<int>(Time::frameCount());
    waiter->startCoroutine("sixteenFrames");
    // One frame short of the end. If started is 3, the routine must finish in frame 19, and with
    // scale 0 too, so the wait may not depend on scaled time.
    world.stepFrames(15);
    EXPECT_EQ(g_finalFrame, -1);
    world.step();
    EXPECT_EQ(g_finalFrame, started + 16);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, Timing, ::testing::Values(1.0f, 0.0f));

TEST_F(Timing, DelayedCallWaitsForScaledTime) {
    waiter->invoke("fire", 3.0f);
    Time::setTimeScale(0);
    // 600 frames are 10 s at 60 frames a second, far past the delay, yet at scale 0 none of it
    // counts.
    world.stepFrames(600);
    EXPECT_EQ(g_delayedCalls, 0);
    Time::setTimeScale(1);
    world.stepFrames(179);  // 2.983 s
    EXPECT_EQ(g_delayedCalls, 0);
    // 181 frames make 3.017 s, just past the 3 s delay.
    world.stepFrames(2);
    EXPECT_EQ(g_delayedCalls, 1);
    // Five more seconds show that the call is made once and does not repeat.
    world.stepFrames(300);
    EXPECT_EQ(g_delayedCalls, 1);
}

TEST_F(Timing, TimedWaitCountsScaledSeconds) {
    waiter->startCoroutine("oneSecond");
    Time::setTimeScale(0.5f);
    // At half scale a frame adds 1/120 s: 119 frames give 0.992 s and 121 give 1.008 s.
    world.stepFrames(119);
    EXPECT_LT(g_timedResume, 0);
    world.stepFrames(2);
    EXPECT_GE(g_timedResume, 1.0);
}

TEST_F(Timing, RoutinesAndDelayedCallsEndWithTheirOwner) {
    waiter->startCoroutine("sixteenFrames");
    waiter->invoke("fire", 0.1f);
    world.destroy(waiter->gameObject());
    // Long enough for both to have come due: the call after about 6 frames, the routine after 16.
    world.stepFrames(30);
    EXPECT_EQ(g_finalFrame, -1);
    EXPECT_EQ(g_delayedCalls, 0);
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(Timing, DelayedCallOfUnknownOperationWarns) {
    Log::clear();
    waiter->invoke("nothere", 0);
    world.step();
    ASSERT_FALSE(Log::lines().empty());
    EXPECT_EQ(Log::lines().back(), "warning: delayed call: Waiter has no operation \"nothere\"");
}

}  // namespace
