// The level scene's load and its frame cost at level 15, and a bullet's casts through a scene of
// many colliders (patrol movers are in patrol_bench).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/support/GameWorld.h"
#include "platform/core/World.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"

using namespace kestravel;

namespace {

// The level's clock runs out after 200 s and the main menu follows; a long run would time mostly
// the menu. So the level starts again, untimed, well before that or whenever it has been left.
void LevelSceneFrame(benchmark::State& state) {
    constexpr int kFramesPerLevel = 3000;  // 50 s of play
    World world(GameWorld::options());
    world.prefs().setInt("levelselect", 15);
    auto startLevel = [&] {
        world.loadScene("Level1");
        world.stepFrames(2);
        Log::clear();
    };
    startLevel();
    int frames = 0;
    for (auto _ : state) {
        if (++frames == kFramesPerLevel || world.sceneName() != "Level1") {
            state.PauseTiming();
            startLevel();
            frames = 0;
            state.ResumeTiming();
        }
        world.step();
        Log::clear();
    }
}
BENCHMARK(LevelSceneFrame)->Unit(benchmark::kMicrosecond);

// Loading the level scene in place of the one loaded before: reading and parsing its file and
// prefabs, building, filling and checking its objects, decoding the terrains' images, waking and
// starting it in its first frame. KESTRAVEL_SCENES_DIR, as for the game, picks another scenes
// folder, to compare versions of the scene in one run.
void LevelSceneLoad(benchmark::State& state) {
    WorldOptions options = GameWorld::options();
    if (const char* dir = std::getenv("KESTRAVEL_SCENES_DIR"); dir && *dir) options.scenesDir = dir;
    World world(std::move(options));
    world.prefs().setInt("levelselect", 15);
    for (auto _ : state) {
        world.loadScene("Level1");
        world.step();
        Log::clear();
    }
}
BENCHMARK(LevelSceneLoad)->Unit(benchmark::kMillisecond);

// One bullet fired along a row of colliders: every cast of its flight, with the shot hook.
void BulletCastThroughColliders(benchmark::State& state) {
    World world(GameWorld::options());
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        GameObject& o = world.createObject("Box");
        o.transform().setLocalPosition({float(i % 32) * 3.0f - 48.0f, float(i / 32 % 32) * 3.0f - 48.0f, 10.0f + float(i / 1024) * 3.0f});
        o.addComponent<BoxCollider>();
    }
    auto* rifle = world.createObject("Shooter").addComponent<Rifle>();
    world.step();
    for (auto _ : state) {
        rifle->fire({0.01f, 0.01f, 1.0f});
        while (world.service<ShootingKit>().bulletsInFlight() > 0) world.step();
    }
}
BENCHMARK(BulletCastThroughColliders)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
