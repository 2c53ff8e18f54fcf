#include "platform/render/SdlPlatform.h"

#include "platform/ads/AdNetworks.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/ShareSheet.h"
#include "platform/app/WebClient.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/ImGuiBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace kestravel {

std::shared_ptr<SdlPlatform> SdlPlatform::open(const WindowConfig& config, bool playerActions, std::string& error,
                                               Failure& failure) {
    std::shared_ptr<SdlPlatform> platform(new SdlPlatform);
    platform->window_ = Window::open(config, error);
    if (!platform->window_) {
        failure = Failure::Window;
        return nullptr;
    }
    platform->renderer_ = Renderer::create(config.render, error);
    if (!platform->renderer_) {
        failure = Failure::Renderer;
        return nullptr;
    }
    platform->window_->setPlayerInput(playerActions);
    platform->playerActions_ = playerActions;
    failure = Failure::None;
    return platform;
}

// The world has destroyed its systems by now; the renderer's GL objects went with the render
// system while the window's context was still open.
SdlPlatform::~SdlPlatform() = default;

void SdlPlatform::addSystems(World& world) {
    world.addSystem<Random>();                // no phase: the seeded numbers, ready for the first awake
    world.addSystem<AdNetworks>();            // begin frame: ad events,
    world.addSystem<WebClient>();             // web replies,
    world.addSystem<Input>();                 // then this frame's keys and presses
    world.addSystem<PhysicsSystem>(world);    // fixed step: the physics step, triggers,
    world.addSystem<ShootingKit>(world);      // then the bullets' casts
    world.addSystem<AudioSystem>(world);
    useSdlAudio(world);                       // silent, as headless, when no device opens
    world.addSystem<LinkOpener>(true);
    world.addSystem<ShareSheet>(true);
    Gui& gui = world.addSystem<Gui>();
    auto backend = std::make_unique<ImGuiBackend>();
    ImGuiBackend& imgui = *backend;
    gui.setBackend(std::move(backend));
    gui.setScreenSize(window_->width(), window_->height());
    world.addSystem<RenderSystem>(world, *window_, std::move(renderer_), imgui, playerActions_);  // render, end of frame
}

}  // namespace kestravel
