// The platform in a window: the SDL2 window with its OpenGL context and ImGui, the renderer, SDL
// audio, links and shares handed to the desktop, and every other system the game uses. It owns
// the window, so it outlives the world built on it (the world keeps it).
#pragma once
#include <memory>
#include <string>

#include "platform/core/Platform.h"
#include "platform/render/Window.h"

namespace kestravel {

class Renderer;

class SdlPlatform : public Platform {
public:
    enum class Failure { None, Window, Renderer };
    // Null when the window cannot open or the renderer cannot be built on its OpenGL context;
    // `failure` says which, `error` why. Player actions off (a driven run): the window and the
    // GUI take no keys, pointer or clicks from whoever sits at the window.
    static std::shared_ptr<SdlPlatform> open(const WindowConfig& config, bool playerActions, std::string& error,
                                             Failure& failure);
    ~SdlPlatform() override;

    void addSystems(World& world) override;
    Window& window() { return *window_; }

private:
    SdlPlatform() = default;

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;  // handed to the render system
    bool playerActions_ = true;
};

}  // namespace kestravel
