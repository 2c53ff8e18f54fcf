#include "platform/render/RenderSystem.h"

#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/render/ImGuiBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiOverlay.h"
#include "platform/render/Window.h"

RenderSystem::RenderSystem(World& world) : world_(world) {}

// The world is tearing down its services: its Gui may be gone already. Still attached, the window
// is still open (attach's contract), so its context frees the renderer.
RenderSystem::~RenderSystem() {
    if (frameOpen_) ImGui::EndFrame();
    renderer_.reset();
}

bool RenderSystem::attach(Window& window, bool playerActions, std::string& error) {
    detach();
    renderer_ = Renderer::create(error);
    if (!renderer_) return false;
    window_ = &window;
    window.setPlayerInput(playerActions);
    overlay_ = std::make_unique<UiOverlay>(playerActions);
    auto backend = std::make_unique<ImGuiBackend>();
    gui_ = backend.get();
    Gui& gui = world_.service<Gui>();
    gui.setBackend(std::move(backend));
    gui.setScreenSize(window.width(), window.height());
    return true;
}

void RenderSystem::detach() {
    if (!window_) return;
    if (frameOpen_) ImGui::EndFrame();
    frameOpen_ = false;
    if (Gui* gui = world_.findService<Gui>()) gui->setBackend(std::make_unique<GuiBackend>());
    gui_ = nullptr;
    overlay_.reset();
    renderer_.reset();
    window_ = nullptr;
}

void RenderSystem::render() {
    if (!window_) return;
    const int width = window_->width(), height = window_->height();
    window_->beginGuiFrame();
    frameOpen_ = true;
    renderer_->drawScene(world_, width, height);
    overlay_->drawControls(world_);
}

void RenderSystem::endFrame() {
    if (!window_ || !frameOpen_) return;
    gui_->endFrame();
    overlay_->drawFullScreenAd(world_);
    window_->drawGui();  // into the off-screen frame the scene was drawn into
    frameOpen_ = false;
    renderer_->present(window_->width(), window_->height());
    window_->swap();
}

void RenderSystem::redraw() {
    if (!window_ || frameOpen_ || !renderer_->hasFrame()) return;
    renderer_->present(window_->width(), window_->height());
    window_->swap();
}

std::optional<Pixels> RenderSystem::lastFrame() const {
    if (!renderer_) return std::nullopt;
    return renderer_->readFrame();
}
