// Baking a landscape's ground colour as the window draws it: the first bake when the landscape
// shows, and a repaint after Q of the terrain switch (the weights change, nothing else).
#include <benchmark/benchmark.h>

#include "tests/support/GameWorld.h"
#include "level/terrainSwitch.h"
#include "platform/core/World.h"
#include "platform/render/TerrainLayers.h"
#include "platform/render/TerrainTexture.h"
#include "platform/terrain/Terrain.h"

using namespace kestravel;

namespace {

constexpr int kBakedSize = 1024;

struct Landscape {
    World world{GameWorld::options()};
    Terrain* terrain = nullptr;
    std::vector<std::string> textures;

    explicit Landscape(const char* path) {
        Log::setEcho(false);  // the switch writes a debug line per conversion
        world.loadScene("Level1");
        world.step();
        GameObject* object = world.find(path);
        terrain = object->getComponent<Terrain>();
        textures = object->getComponent<TerrainLayers>()->textures;
    }
};

void FirstBake(benchmark::State& state) {
    Landscape level("/Landscapes/JungleTerrain");
    for (auto _ : state) benchmark::DoNotOptimize(bakeTerrainTexture(*level.terrain, level.textures, kBakedSize));
}
BENCHMARK(FirstBake)->Unit(benchmark::kMillisecond)->UseRealTime();

// The layers' looks are kept from the first bake; only the blend runs again.
void RepaintAfterQ(benchmark::State& state) {
    Landscape level("/Landscapes/JungleTerrain");
    const TerrainLooks looks(level.terrain->terrainData, level.textures, kBakedSize);
    int press = 0;
    for (auto _ : state) {
        // Q and Z in turn, so that every repaint has weights to move.
        if (press++ % 2 == 0) terrainSwitch::UpdateTerrainTexture(level.terrain->terrainData, 1, 2);
        else terrainSwitch::UpdateTerrainTexture(level.terrain->terrainData, 2, 1);
        benchmark::DoNotOptimize(looks.blend(level.terrain->terrainData));
        Log::clear();
    }
}
BENCHMARK(RepaintAfterQ)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
