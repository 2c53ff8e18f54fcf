// The game's window: an SDL2 window with an OpenGL 3.3 core context and the Dear ImGui context
// that draws into it. Its event pump feeds Input (keys by the game's names and every other key
// as a control, game controllers, pointer, touch, and the captured pointer's look),
// quits the world when the window is closed and tells Focus when focus or minimising changes.
#pragma once
#include <memory>
#include <string>

#include "platform/render/Gamepads.h"
#include "platform/render/RenderSettings.h"

struct SDL_Window;
union SDL_Event;
struct SDL_WindowEvent;

namespace kestravel {

class Focus;
class Input;
class World;

struct WindowConfig {
    std::string title = "Kestravel";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // at the desktop's size, without a frame
    bool vsync = true;
    RenderSettings render;
};

class Window {
public:
    // Nothing, with the reason in `error`, when there is no display or no OpenGL 3.3 context.
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int width() const;  // drawable size in pixels
    int height() const;

    // Delivers the events that came since the last call, first waiting up to `waitMilliseconds`
    // for one when none is there. Without a Focus, focus changes are ignored (a driven run steps
    // whenever it is told to).
    void pumpEvents(World& world, Focus* focus, int waitMilliseconds = 0);
    // A driven run takes no keys, pointer or clicks from whoever sits at the window.
    void setPlayerInput(bool accept);
    // True once after the window was uncovered and needs its last frame shown again.
    bool takeExposed();

    // The GUI frame: begun before anything draws GUI, drawn into the current framebuffer last.
    void beginGuiFrame();
    void drawGui();
    // The last GUI frame drawn once more, as it was (its draw lists live until the next frame begins).
    void drawGuiAgain();
    void swap();

private:
    Window() = default;
    void handle(const SDL_Event& event, World& world, Focus* focus);
    void handleWindowEvent(const SDL_WindowEvent& event, World& world, Focus* focus);
    void capturePointer(const Input& input);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool imgui_ = false;
    bool playerInput_ = true;
    bool pointerDown_ = false;
    bool exposed_ = false;
    bool captured_ = false;  // the pointer, hidden, only looks
    std::unique_ptr<Gamepads> gamepads_;
};

}  // namespace kestravel
