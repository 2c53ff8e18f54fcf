// The windowed frame: a System that, once attached to a Window, draws the scene and the
// on-screen controls in step 9 (before the GUI pass, whose onGUI calls its ImGui backend draws)
// and, in step 10, the full-screen ad on top, then shows the frame in the window. Headless
// worlds never make one. The last frame drawn stays readable for screenshots.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/System.h"
#include "platform/render/Png.h"

class ImGuiBackend;
class Renderer;
class UiOverlay;
class Window;
class World;

class RenderSystem : public System {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // From the next frame on, every frame is drawn into the window, which must stay open until
    // detach(). Player actions off (a driven run): the GUI shows but takes no clicks. False, with
    // the reason in `error`, when the renderer cannot be built on the window's context.
    bool attach(Window& window, bool playerActions, std::string& error);
    void detach();
    bool attached() const { return window_ != nullptr; }

    void render() override;
    void endFrame() override;
    // Shows the last frame again, without running one (the window was uncovered).
    void redraw();
    // The last frame drawn, top row first; nothing before the first one.
    std::optional<Pixels> lastFrame() const;

private:
    World& world_;
    Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiOverlay> overlay_;
    ImGuiBackend* gui_ = nullptr;  // owned by the world's Gui while attached
    bool frameOpen_ = false;
};
