// The terrain switch's conversion of a large weight map, a level frame with many wandering
// enemies on the terrain, and one move of a character body over a height field.
#include <benchmark/benchmark.h>

#include "tests/support/GameWorld.h"
#include "level/terrainSwitch.h"
#include "platform/anim/Animation.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/terrain/Terrain.h"
#include "wildlife/Enemy.h"

using namespace kestravel;

namespace {

// One Q: the whole 512 x 512 x 4 map read, converted and written back.
void WeightMapConversion(benchmark::State& state) {
    Log::setEcho(false);  // each conversion writes its debug line
    TerrainData d;
    d.heightmapResolution = 2;
    d.heights.assign(4, 0.0f);
    d.alphamapResolution = 512;
    d.alphamapLayerCount = 4;
    d.alphamaps.resize(size_t(512) * 512 * 4);
    for (size_t i = 0; i < d.alphamaps.size(); ++i) d.alphamaps[i] = float(i % 7) / 7.0f;
    for (auto _ : state) {
        terrainSwitch::UpdateTerrainTexture(d, 1, 2);
        Log::clear();
    }
}
BENCHMARK(WeightMapConversion)->Unit(benchmark::kMillisecond);

// One measured frame, apart so that a profiler can count it alone.
[[gnu::noinline]] void measuredFrame(World& world) {
    world.step();
    Log::clear();
}

// Level 1's scene with `count` more wandering enemies, copies of its own, roaming the terrain.
void LevelFrameWithWanderers(benchmark::State& state) {
    World world(GameWorld::options());
    world.prefs().setInt("levelselect", 11);  // a long countdown: nothing ends during the run
    world.loadScene("Level1");
    world.step();
    const Animation& model = *world.find("/Levels/Level11Objects/Wanderer1")->getComponent<Animation>();
    const auto count = state.range(0);
    GameObject& pack = world.createObject("Pack");
    for (int64_t i = 0; i < count; ++i) {
        GameObject& e = world.createObject("Wanderer", &pack);
        e.setActive(false);
        e.transform().setLocalPosition({float(i % 20) * 8.0f - 80, 3, float(i / 20) * 8.0f - 40});
        for (const char* part : {"LegLF", "LegRF", "LegLB", "LegRB", "Body"}) world.createObject(part, &e);
        world.createObject("Head", e.child("Body"));
        auto* body = e.addComponent<CharacterController>();
        body->center = {0, 1, 0};
        e.addComponent<Enemy>();
        e.addComponent<Animation>()->clips = model.clips;
        e.setActive(true);
    }
    world.stepFrames(120);  // fallen onto the ground and running
    for (auto _ : state) measuredFrame(world);
    state.counters["enemies"] = double(count);
    int offTerrain = 0;  // roamed past its edge onto the ground box below
    for (const auto& e : pack.children()) offTerrain += e->transform().position().y < -0.5f;
    state.counters["offTerrain"] = offTerrain;
}
BENCHMARK(LevelFrameWithWanderers)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] void measuredMove(CharacterController& body, glm::vec3 displacement) { body.Move(displacement); }

// A walk across the jungle terrain's hills, pressed down as the enemies do.
void CharacterBodyMove(benchmark::State& state) {
    World world(GameWorld::options());
    world.prefs().setInt("levelselect", 1);
    world.loadScene("Level1");
    // Past the first physics steps, after which what the scene made has settled in the broadphase,
    // as it has in every frame of play.
    world.stepFrames(10);
    GameObject& o = world.createObject("Walker");
    o.transform().setLocalPosition({200, 30, 0});
    auto* body = o.addComponent<CharacterController>();
    body->center = {0, 1, 0};
    for (int i = 0; i < 60; ++i) body->Move({0, -1, 0});
    float direction = 1;
    int steps = 0;
    for (auto _ : state) {
        measuredMove(*body, {0.05f * direction, -0.5f, 0.02f * direction});
        if (++steps % 2000 == 0) direction = -direction;  // back and forth over the same ground
    }
    state.counters["grounded"] = body->isGrounded() ? 1 : 0;
}
BENCHMARK(CharacterBodyMove)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
