// The windowed frame: a System, made by the SDL platform with its window, that draws the scene
// and the on-screen controls in step 9 (before the GUI pass, whose onGUI calls its ImGui backend
// draws) and, in step 10, the full-screen ad on top, then shows the frame in the window.
// Headless worlds have none. The last frame drawn stays readable for screenshots.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/System.h"
#include "platform/render/Png.h"

namespace kestravel {

class ImGuiBackend;
class Renderer;
class UiOverlay;
class Window;
class World;

class RenderSystem : public System {
public:
    // The window must stay open while the system lives; `gui` is the world's GUI backend.
    // Player actions off (a driven run): the GUI shows but takes no clicks.
    RenderSystem(World& world, Window& window, std::unique_ptr<Renderer> renderer, ImGuiBackend& gui,
                 bool playerActions);
    ~RenderSystem() override;

    void render() override;
    void endFrame() override;
    // Shows the last frame again, without running one (the window was uncovered).
    void redraw();
    // Draws the full-screen ad alone, over the scene as it stands, without running a frame: the
    // game is held under it while the player watches and answers it. `heldSeconds`: all the real
    // time the game has stood held so, which a video's progress counts.
    void drawCover(double heldSeconds);
    // The last frame drawn, top row first; nothing before the first one.
    std::optional<Pixels> lastFrame();

private:
    void drawAgain();

    World& world_;
    Window& window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiOverlay> overlay_;
    ImGuiBackend& gui_;  // owned by the world's Gui, which outlives this system
    bool frameOpen_ = false;
    double heldSeconds_ = 0;
};

}  // namespace kestravel
