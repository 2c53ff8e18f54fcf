// The window's own event pump and frame loop, in this process: keys reach Input under the
// game's names, closing the window quits, and an unfocused or minimised window holds the game
// (no frame, no time, quiet sound) until it comes back. Skipped without a display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/audio/Audio.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/FrameLoop.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlPlatform.h"
#include "platform/render/Window.h"
#include "tests/platform/render/RenderTestWorld.h"
#include "tests/support/PhaseProbe.h"

using namespace kestravel;

namespace {

// What the game asked of the audio device.
class DeviceLog : public AudioDevice {
public:
    explicit DeviceLog(std::vector<std::string>& calls) : calls_(calls) {}
    void setMasterVolume(float volume) override { calls_.push_back("volume " + std::to_string(volume)); }
    void setSuspended(bool suspended) override { calls_.push_back(suspended ? "suspend" : "resume"); }

private:
    std::vector<std::string>& calls_;
};

class WindowLoop : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // X11, D-Bus and Mesa keep memory past the window's life and unload the drivers a leak
        // report would name; what a window holds of ours is leak-checked by the headless tests.
        __lsan_disable();
#endif
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display: run under xvfb-run to open a window";
        std::string error;
        WindowConfig config;
        config.width = 320;
        config.height = 240;
        config.vsync = false;
        SdlPlatform::Failure failure;
        platform = SdlPlatform::open(config, true, error, failure);
        ASSERT_TRUE(platform) << error;
        window = &platform->window();
        WorldOptions options = renderWorldOptions();
        options.platform = platform;
        world_ = std::make_unique<World>(std::move(options));
        render = &world().service<RenderSystem>();
        world().service<AudioSystem>().setDevice(std::make_unique<DeviceLog>(deviceCalls));
        loop = std::make_unique<FrameLoop>(world(), *window, *render, kFrame);
        // The window's own first events (shown, exposed) come and go before a test pushes its own.
        for (int i = 0; i < 5; ++i) loop->turn(1);
    }
    // SDL's virtual game controller, plugged in and seen by one frame.
    struct VirtualPad {
        int index;
        SDL_Joystick* stick;
    };
    VirtualPad plugInPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* stick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        EXPECT_TRUE(stick) << SDL_GetError();
        EXPECT_TRUE(padTurn());
        return {index, stick};
    }
    void unplug(const VirtualPad& pad) {
        SDL_JoystickClose(pad.stick);
        SDL_JoystickDetachVirtual(pad.index);
        ASSERT_TRUE(padTurn());
        ASSERT_TRUE(padTurn());
    }
    bool padTurn() {
        SDL_JoystickUpdate();
        return loop->turn(1);
    }
    void TearDown() override {
        loop.reset();
        world_.reset();
        platform.reset();
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }

    void pushWindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        SDL_PushEvent(&e);
    }
    void pushKey(SDL_Keycode key, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    World& world() { return *world_; }

    std::shared_ptr<SdlPlatform> platform;
    std::unique_ptr<World> world_;
    Window* window = nullptr;
    RenderSystem* render = nullptr;
    std::unique_ptr<FrameLoop> loop;
    std::vector<std::string> deviceCalls;
};

TEST_F(WindowLoop, AnUnfocusedWindowHoldsTheGameUntilFocusReturns) {
    world().service<AudioSystem>().setMasterVolume(0.8f);
    deviceCalls.clear();
    const int64_t frame = world().clock().frame;
    const double time = world().clock().time, realTime = world().clock().realTime;

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(loop->turn(1));
    EXPECT_TRUE(loop->held());
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(loop->turn(1));
    EXPECT_EQ(world().clock().frame, frame) << "no frame runs while unfocused";
    EXPECT_EQ(world().clock().time, time);
    EXPECT_EQ(world().clock().realTime, realTime);
    EXPECT_EQ(deviceCalls, (std::vector<std::string>{"suspend"})) << "the sound pauses";
    EXPECT_FLOAT_EQ(world().service<AudioSystem>().masterVolume(), 0.8f) << "the game's volume is not touched";

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(loop->turn(1));
    EXPECT_EQ(world().clock().frame, frame + 1);
    EXPECT_NEAR(world().clock().unscaledDeltaTime, kFrame, 1e-6) << "the held quarter second never reaches the game";
    EXPECT_EQ(deviceCalls, (std::vector<std::string>{"suspend", "resume"})) << "and resumes, its volume untouched";
}

TEST_F(WindowLoop, AMinimisedWindowIsHeldToo) {
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    const int64_t frame = world().clock().frame;
    EXPECT_FALSE(loop->turn(1));
    EXPECT_EQ(world().clock().frame, frame);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(loop->turn(1));
    EXPECT_FALSE(loop->held());
}

TEST_F(WindowLoop, KeysReachInputByTheGamesNames) {
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_q, true);
    pushKey(SDLK_F5, true);
    ASSERT_TRUE(loop->turn(1));
    Input& input = world().service<Input>();
    EXPECT_TRUE(input.keyDown("Escape"));
    EXPECT_TRUE(input.keyDown("Q"));
    pushKey(SDLK_q, true, true);
    pushKey(SDLK_ESCAPE, false);
    ASSERT_TRUE(loop->turn(1));
    EXPECT_FALSE(input.keyDown("Q")) << "a key held down repeats no press";
    EXPECT_TRUE(input.keyHeld("Q"));
    EXPECT_TRUE(input.keyUp("Escape"));

    window->setPlayerInput(false);
    pushKey(SDLK_z, true);
    ASSERT_TRUE(loop->turn(1));
    EXPECT_FALSE(input.keyDown("Z")) << "a driven window takes no keys";
}

// A key the game has no name for still reaches the bindings, by SDL's own name: Shift runs.
TEST_F(WindowLoop, KeysWithoutAGameNameAreControlsByTheirOwnName) {
    pushKey(SDLK_LSHIFT, true);
    pushKey(SDLK_w, true);
    ASSERT_TRUE(loop->turn(1));
    Input& input = world().service<Input>();
    EXPECT_TRUE(input.controlDown("Left Shift"));
    EXPECT_FALSE(input.keyHeld("Left Shift")) << "the game's keys stay the named ones";
    EXPECT_TRUE(Input::action("run"));
    EXPECT_TRUE(Input::action("walkForward")) << "a named key is a control too";
    pushKey(SDLK_LSHIFT, false);
    ASSERT_TRUE(loop->turn(1));
    EXPECT_FALSE(Input::action("run"));
}

// The pointer is captured while the game asks for it frame by frame, and let go when it stops
// asking or a full-screen ad covers the game.
TEST_F(WindowLoop, ThePointerIsCapturedOnlyWhileTheGameAsksAndNoAdCoversIt) {
    Input& input = world().service<Input>();
    input.capturePointer();
    ASSERT_TRUE(loop->turn(1));
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_TRUE);
    ASSERT_TRUE(loop->turn(1));
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "no longer asked for";
    bool covered = true;
    input.setCover([&] { return covered; });
    input.capturePointer();
    loop->turn(1);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "under an ad";
    input.setCover(nullptr);
}

TEST_F(WindowLoop, ACoverHoldsTheGameAndTakesItsKeysUntilThePlayerAnswersIt) {
    bool covered = true;
    Input& input = world().service<Input>();
    input.setCover([&] { return covered; });
    const int64_t frame = world().clock().frame;
    pushKey(SDLK_ESCAPE, true);
    pushKey(SDLK_q, true);
    EXPECT_FALSE(loop->turn(1));
    EXPECT_FALSE(loop->turn(1));
    EXPECT_TRUE(loop->held());
    EXPECT_EQ(world().clock().frame, frame) << "no frame runs under the cover";
    EXPECT_EQ(deviceCalls, (std::vector<std::string>{"suspend"}));

    bool answered = false;
    input.queueAction([&] { answered = true; });  // the ad's Close button
    EXPECT_TRUE(loop->turn(1)) << "the player's answer runs in a frame";
    EXPECT_TRUE(answered);
    EXPECT_FALSE(input.keyHeld("Escape"));
    EXPECT_FALSE(input.keyHeld("Q")) << "keys pressed on the cover never reach the game";
    EXPECT_FALSE(loop->turn(1)) << "still covered: held again";

    covered = false;
    pushKey(SDLK_q, true);
    EXPECT_TRUE(loop->turn(1));
    EXPECT_TRUE(input.keyDown("Q"));
    EXPECT_NEAR(world().clock().unscaledDeltaTime, kFrame, 1e-6) << "the time under the cover never reaches the game";
}

// SDL's virtual joystick stands in for a pad: plugged in, it is opened with the standard
// mapping; its stick and buttons arrive as the game's keys; unplugged, it lets go of them.
TEST_F(WindowLoop, AGamepadPluggedInPlaysAsTheGamesKeys) {
    const VirtualPad pad = plugInPad();
    ASSERT_TRUE(pad.stick);
    SDL_Joystick* stick = pad.stick;

    Input& input = world().service<Input>();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32000);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(padTurn());
    EXPECT_TRUE(input.keyDown("UpArrow")) << "the stick pushed forward is the gas";
    EXPECT_TRUE(input.keyDown("Space")) << "A fires";

    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    ASSERT_TRUE(padTurn());
    EXPECT_TRUE(input.keyUp("Space"));
    EXPECT_TRUE(input.keyHeld("UpArrow"));
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    ASSERT_TRUE(padTurn());
    EXPECT_TRUE(input.keyHeld("UpArrow")) << "the d-pad still holds it";

    unplug(pad);
    EXPECT_FALSE(input.keyHeld("UpArrow")) << "an unplugged pad lets go of what it held";
}

// Beside the keys it stands in for, each pad input is a control of its own for the bindings: the
// left stick walks, the right stick aims, and A fires without also counting as the Space key.
TEST_F(WindowLoop, APadsInputsAreControlsOfTheirOwnForTheActions) {
    const VirtualPad pad = plugInPad();
    ASSERT_TRUE(pad.stick);
    SDL_Joystick* stick = pad.stick;

    Input& input = world().service<Input>();
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32000);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 32000);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(padTurn());
    EXPECT_TRUE(input.controlHeld("Pad Left Stick Up"));
    EXPECT_TRUE(Input::action("walkForward"));
    EXPECT_TRUE(Input::action("aimRight"));
    EXPECT_FALSE(Input::action("aimUp")) << "the left stick stands in for the arrows, yet it does not aim";
    EXPECT_TRUE(Input::actionDown("fire"));
    EXPECT_FALSE(input.controlHeld("Space"));

    unplug(pad);
    EXPECT_FALSE(Input::action("walkForward")) << "an unplugged pad lets go of its controls";
    EXPECT_FALSE(Input::action("fire"));
}

TEST_F(WindowLoop, ClosingTheWindowQuits) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(loop->turn(1));
    EXPECT_TRUE(world().quitRequested());
}

TEST_F(WindowLoop, EveryFrameIsDrawnAtTheWindowsSize) {
    ASSERT_TRUE(loop->turn(1));
    const auto frame = render->lastFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width, 320);
    EXPECT_EQ(frame->height, 240);
    EXPECT_EQ(world().service<Gui>().screenWidth(), 320) << "onGUI code sees the window's size";
}

// Real frame times vary, so the frame looked at is the first that holds exactly one fixed step.
TEST_F(WindowLoop, ATestSystemRunsInItsPhasesAsHeadless) {
    PhaseProbeComponent::registerOnce();
    world().addSystem<PhaseProbeSystem>();
    world().createObject("probe").addComponent<PhaseProbeComponent>();
    ASSERT_TRUE(loop->turn(1));  // starts the component
    for (int turn = 0; turn < 30; ++turn) {
        phaseLog().clear();
        ASSERT_TRUE(loop->turn(1));
        if (std::count(phaseLog().begin(), phaseLog().end(), "system.fixedStep") == 1) break;
    }
    EXPECT_EQ(phaseLog(), kOneFramePhases);
}

}  // namespace
