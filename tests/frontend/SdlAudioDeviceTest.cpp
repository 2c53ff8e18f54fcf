// The SDL2 audio device, opened under SDL's dummy driver so that it runs without sound hardware.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "../support/GameWorld.h"
#include "platform/audio/SdlAudioDevice.h"

using namespace kestravel;

namespace {

// Runs a real device whose callback mixes on SDL's own thread while the test thread polls
// framesMixed() and lastPeak(). The tests change something, wait for the frame count to move on,
// and only then judge the output. The waits give up after 5 s, so a dead callback fails a test
// instead of hanging it.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when audio is initialised, so it has to be set before a device
        // is opened.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Log::setEcho(false);
    }

    static bool waitForCallback(const SdlAudioDevice& device) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device.framesMixed() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return device.framesMixed() > 0;
    }
};

TEST_F(SdlAudioDeviceTest, OpensAndRunsItsCallback) {
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open();
    ASSERT_NE(device, nullptr) << SDL_GetError();
    EXPECT_EQ(device->sampleRate(), 48000);
    EXPECT_TRUE(waitForCallback(*device));
}

// The peak of a buffer mixed after everything done so far.
float nextPeak(const SdlAudioDevice& device) {
    const int64_t seen = device.framesMixed();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device.framesMixed() <= seen && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_GT(device.framesMixed(), seen) << "the callback stopped";
    return device.lastPeak();
}

TEST_F(SdlAudioDeviceTest, MenuMusicReachesTheOutputUnderPauseAndVolume) {
    GameWorld w;
    ASSERT_TRUE(useSdlAudio(w.world));
    // The pointer form of dynamic_cast gives null for another device type, which the next
    // assertion reports.
    auto* device = dynamic_cast<SdlAudioDevice*>(&w.world.service<AudioSystem>().device());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->hasClip("menu-theme"));
    EXPECT_FLOAT_EQ(nextPeak(*device), 0.0f) << "silent before anything plays";

    w.load("MAINMENU");
    AudioSource& music = *w.object("/BGSound").getComponent<AudioSource>();
    ASSERT_TRUE(music.isPlaying());
    // The theme opens with a soft attack: wait for a buffer past it.
    float peak = 0;
    // Looks at up to 50 fresh buffers and stops at the first that reaches 0.05.
    for (int i = 0; i < 50 && peak < 0.05f; ++i) peak = nextPeak(*device);
    EXPECT_GT(peak, 0.05f);

    Audio::setMasterVolume(0);
    EXPECT_FLOAT_EQ(nextPeak(*device), 0.0f) << "master volume 0";
    // Full volume is restored before the pause, so the silence measured next can only come from
    // pausing.
    Audio::setMasterVolume(1);
    music.pause();
    EXPECT_FLOAT_EQ(nextPeak(*device), 0.0f) << "paused";
    music.play();
    EXPECT_GT(nextPeak(*device), 0.0f) << "resumed";
}

TEST_F(SdlAudioDeviceTest, SuspendedDeviceMixesNothingUntilResumed) {
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open();
    ASSERT_NE(device, nullptr) << SDL_GetError();
    ASSERT_TRUE(waitForCallback(*device));
    device->setSuspended(true);
    // Read after the suspend call, so frames mixed before it took hold are not counted against it.
    const int64_t suspendedAt = device->framesMixed();
    // At 48000 frames a second, 100 ms would bring about 4800 more frames if the device were still
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(device->framesMixed(), suspendedAt);
    device->setSuspended(false);
    // Used only for its wait; the peak itself doesn't matter here.
    nextPeak(*device);
    EXPECT_GT(device->framesMixed(), suspendedAt);
}

TEST_F(SdlAudioDeviceTest, ReopensAfterClosing) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The pointer goes out of scope at the end of the round, so the first device is closed
        // before the second is opened.
        std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open();
        ASSERT_NE(device, nullptr) << SDL_GetError();
        EXPECT_TRUE(waitForCallback(*device));
    }
}

}  // namespace
