/*
 * Opens an SDL window with a GL context and a Dear ImGui context, then turns SDL's events into
 * queued game input, focus changes and a quit. Each event is offered to ImGui first, then to the
 * controllers, and what is left goes through the switch in `handle`. `playerInput_`, `captured_`,
 * `pointerDown_` and `exposed_` carry state from one event to later ones and to later calls. A GUI
 * frame has to be begun before it can be drawn, and is drawn before the swap that shows it.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/Focus.h"
#include "platform/render/GuiFonts.h"
#include "platform/render/KeyNames.h"

namespace kestravel {

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here on a failed step just returns: destroying `w` runs the destructor, which undoes
    // only what was set up so far. The video failure above returns before a Window exists, so
    // nothing is shut down for it.
    std::unique_ptr<Window> w(new Window());
    // Without controller support the game still plays on keys, mouse and touch.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) w->gamepads_ = std::make_unique<Gamepads>();
    else Log::info(std::string("window: no game controllers: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and context, so setting them later
    // would have no effect on this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                      (config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // The swap interval, the shader version test and ImGui's GL backend all work on the current
    // context, so this comes before them.
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (config.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::info("window: no vsync here; frames are paced by the clock");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Tells the destructor to shut down both backends as well as the context. No step between here
    // and the backend setup returns early, so the flag never stands for half of it.
    w->imgui_ = true;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the GUI keeps no layout file next to the game
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6.0f;
    style.FrameRounding = 4.0f;
    style.FramePadding = ImVec2(10, 6);
    style.ItemSpacing = ImVec2(10, 8);
    loadGuiFonts();
    ImGui_ImplSDL2_InitForOpenGL(w->window_, w->context_);
    // The GLSL version has to suit the context that was really given: desktop GL takes the core
    // version, GL ES takes the `es` one.
    ImGui_ImplOpenGL3_Init(epoxy_is_desktop_gl() ? "#version 330 core" : "#version 300 es");
    return w;
}

Window::~Window() {
    // ImGui goes first because its GL backend frees objects that live in the GL context; the
    // context then goes before its window.
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // `gamepads_` exists only if the controller subsystem started, so it also decides whether to
    // quit that subsystem. The object is destroyed first, while SDL's controller support is still
    // running.
    if (gamepads_) {
        gamepads_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Asked from SDL on each call, so a resize shows up without any resize event being handled.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Needs the ImGui context that `open` creates. The flag stops events in `handle`, while NoMouse
// makes ImGui ignore the mouse as well. A captured pointer is let go at the end of the next
// `pumpEvents`.
void Window::setPlayerInput(bool accept) {
    playerInput_ = accept;
    ImGuiIO& io = ImGui::GetIO();
    if (accept) io.ConfigFlags &= ~ImGuiConfigFlags_NoMouse;
    else io.ConfigFlags |= ImGuiConfigFlags_NoMouse;
}

// Reading clears the flag, so several exposures between two calls are reported as one.
bool Window::takeExposed() {
    const bool was = exposed_;
    exposed_ = false;
    return was;
}

void Window::pumpEvents(World& world, Focus* focus, int waitMilliseconds) {
    SDL_Event event;
    // The event waited for is handled here: SDL's poll would stop short of it, at the end of its round.
    if (waitMilliseconds > 0 ? SDL_WaitEventTimeout(&event, waitMilliseconds) : SDL_PollEvent(&event)) {
        handle(event, world, focus);
        while (SDL_PollEvent(&event)) handle(event, world, focus);
    }
    // Decided once the queue is empty, so a change of capture affects how the next call's mouse
    // events are read, not those just handled.
    capturePointer(world.service<Input>());
    world.service<Gui>().setScreenSize(width(), height());
}

// The pointer is captured while the game asks for it (a shooter looking around), and let go
// over an ad, a panel (the game stops asking) and whenever the player's input is off.
void Window::capturePointer(const Input& input) {
    const bool capture = playerInput_ && input.pointerCaptureWanted() && !input.covered();
    // SDL is called only when the state changes, not on every pump.
    if (capture == captured_) return;
    captured_ = capture;
    SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
}

void Window::handle(const SDL_Event& event, World& world, Focus* focus) {
    // The captured mouse is over no control; a finger (which SDL also sends as the mouse) still is.
    const bool mouse = (event.type == SDL_MOUSEMOTION && event.motion.which != SDL_TOUCH_MOUSEID) ||
                       ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                        event.button.which != SDL_TOUCH_MOUSEID) ||
                       (event.type == SDL_MOUSEWHEEL && event.wheel.which != SDL_TOUCH_MOUSEID);
    if (playerInput_ && !(captured_ && mouse)) ImGui_ImplSDL2_ProcessEvent(&event);
    Input& input = world.service<Input>();
    const ImGuiIO& io = ImGui::GetIO();
    // A true result means the event was a controller's and goes no further. Presses are dropped
    // under a full-screen ad but releases pass, so a button held when the ad opened still comes
    // up.
    if (gamepads_ && gamepads_->handle(event, [&](const std::string& name, bool down, bool control) {
            if (!playerInput_ || (down && input.covered())) return;
            const Input::Action action = down ? Input::Action::Down : Input::Action::Up;
            if (control) input.queueControl(name, action);
            else input.queueStandIn(name, action);
        }))
        return;
    switch (event.type) {
    case SDL_QUIT:
        world.quit();
        return;
    case SDL_WINDOWEVENT:
        handleWindowEvent(event.window, world, focus);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
        // Going to the background on a mobile system counts as being minimised, and returning as
        // being restored.
        if (focus) focus->setMinimised(event.type == SDL_APP_WILLENTERBACKGROUND);
        return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Typing into an input field is not the game's keys; under a full-screen ad no key is,
        // though a key let go still comes up.
        if (!playerInput_ || event.key.repeat || io.WantTextInput) return;
        if (input.covered() && event.type == SDL_KEYDOWN) return;
        const Input::Action action = event.type == SDL_KEYDOWN ? Input::Action::Down : Input::Action::Up;
        // A key the game has a name for is queued under it; others go in as controls under SDL's
        // name, and a key with neither is dropped.
        if (auto name = keyName(event.key.keysym.sym)) input.queueKey(*name, action);
        else if (const std::string control = SDL_GetKeyName(event.key.keysym.sym); !control.empty())
            input.queueControl(control, action);
        return;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches arrive below as fingers; SDL's mouse copies of them are left to the GUI.
        const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
        if (!playerInput_ || which == SDL_TOUCH_MOUSEID) return;
        // A press on a GUI window or a full-screen ad is theirs; a release always reaches the
        // game, so it never sticks. A captured pointer is over no window: it only looks.
        if (((io.WantCaptureMouse && !captured_) || input.covered()) && event.type != SDL_MOUSEBUTTONUP) return;
        if (event.type == SDL_MOUSEMOTION) {
            // A captured pointer has no useful position, so only its movement since the last event
            // is passed on.
            if (captured_) input.queueLook(float(event.motion.xrel), float(event.motion.yrel));
            else input.queuePointer(float(event.motion.x), float(event.motion.y), pointerDown_);
            return;
        }
        const Input::Action action = event.type == SDL_MOUSEBUTTONDOWN ? Input::Action::Down : Input::Action::Up;
        if (event.button.button == SDL_BUTTON_LEFT) {
            // Remembered so that later motion events report a drag. Only the left button and
            // fingers set it.
            pointerDown_ = event.type == SDL_MOUSEBUTTONDOWN;
            input.queuePointer(float(event.button.x), float(event.button.y), pointerDown_);
            input.queueKey("Mouse0", action);
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            input.queueKey("Mouse1", action);
        } else if (event.button.button == SDL_BUTTON_MIDDLE) {
            input.queueControl("Mouse2", action);
        }
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        if (!playerInput_ || ((io.WantCaptureMouse || input.covered()) && event.type != SDL_FINGERUP)) return;
        // A moving finger leaves the state alone, so a drag that began on the GUI stays not
        // pressed for the game.
        if (event.type != SDL_FINGERMOTION) pointerDown_ = event.type == SDL_FINGERDOWN;
        // SDL gives finger positions as fractions of the window: at 1280 by 720, (0.25, 0.5)
        // becomes pixel (320, 360).
        input.queuePointer(event.tfinger.x * float(width()), event.tfinger.y * float(height()), pointerDown_);
        return;
    }
    default:
        return;
    }
}

void Window::handleWindowEvent(const SDL_WindowEvent& event, World& world, Focus* focus) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        // SDL normally follows the closing of the last window with SDL_QUIT, so `quit` can be
        // called twice for one close.
        world.quit();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // Nothing is drawn from inside the event pump; the flag waits for `takeExposed`.
        exposed_ = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (focus) focus->setFocused(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (focus) focus->setMinimised(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        if (focus) focus->setMinimised(false);
        break;
    default:
        break;
    }
}

// The backends go first: they supply the GL objects, window size, elapsed time and mouse state
// that ImGui's own NewFrame uses. It also updates the WantCaptureMouse and WantTextInput that
// `handle` reads, so those describe the last frame begun.
void Window::beginGuiFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void Window::drawGui() {
    // Ends the frame and builds the draw lists, which the backend then draws into whichever
    // framebuffer is bound.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Window::drawGuiAgain() {
    // ImGui returns null before the first Render and between a NewFrame and its Render, and then
    // nothing is drawn.
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL3_RenderDrawData(data);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace kestravel
