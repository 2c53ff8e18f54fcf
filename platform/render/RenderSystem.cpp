#include "platform/render/RenderSystem.h"

#include "platform/core/World.h"
#include "platform/render/ImGuiBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiOverlay.h"
#include "platform/render/Window.h"

namespace kestravel {

RenderSystem::RenderSystem(World& world, Window& window, std::unique_ptr<Renderer> renderer, ImGuiBackend& gui,
                           bool playerActions)
    : world_(world),
      window_(window),
      renderer_(std::move(renderer)),
      overlay_(std::make_unique<UiOverlay>(playerActions)),
      gui_(gui) {}

// The window is still open (the platform outlives the world's systems), so its context frees
// the renderer.
RenderSystem::~RenderSystem() {
    if (frameOpen_) ImGui::EndFrame();
}

void RenderSystem::render() {
    const int width = window_.width(), height = window_.height();
    window_.beginGuiFrame();
    frameOpen_ = true;
    renderer_->drawScene(world_, width, height);
    overlay_->drawControls(world_);
}

void RenderSystem::endFrame() {
    if (!frameOpen_) return;
    gui_.endFrame();
    overlay_->drawFullScreenAd(world_, heldSeconds_);
    window_.drawGui();  // into the window's back buffer, over the scene
    frameOpen_ = false;
    window_.swap();
}

// The window keeps no copy of its frame: the last one is drawn again from the same state.
void RenderSystem::drawAgain() {
    renderer_->drawScene(world_, window_.width(), window_.height(), Renderer::Pass::Again);
    window_.drawGuiAgain();
}

void RenderSystem::redraw() {
    if (frameOpen_ || !renderer_->hasFrame()) return;
    drawAgain();
    window_.swap();
}

void RenderSystem::drawCover(double heldSeconds) {
    heldSeconds_ = heldSeconds;
    if (frameOpen_) return;
    const int width = window_.width(), height = window_.height();
    window_.beginGuiFrame();
    renderer_->drawScene(world_, width, height);
    overlay_->drawFullScreenAd(world_, heldSeconds_);
    window_.drawGui();
    window_.swap();
}

std::optional<Pixels> RenderSystem::lastFrame() {
    if (frameOpen_ || !renderer_->hasFrame()) return std::nullopt;
    drawAgain();
    return renderer_->readFrame();
}

}  // namespace kestravel
