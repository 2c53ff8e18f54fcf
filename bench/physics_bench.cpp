// The physics world's hot paths: segment casts (what a bullet pays to find everything it
// crosses), game code teleporting many colliders in a frame, and one fixed step.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/PhysicsWorld.h"

using namespace kestravel;

namespace {

// 1,000 boxes on a 10 x 10 x 10 grid, the segment crossing one row of ten.
void BM_RayCastAllThroughGrid(benchmark::State& state) {
    PhysicsWorld world;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 10; ++z) world.add(BodyDesc{.position = {x * 3.0f, y * 3.0f, z * 3.0f}});
    world.step(0.02f);
    for (auto _ : state) benchmark::DoNotOptimize(world.rayCastAll({-5, 12, 21}, {40, 12, 21}));
}
BENCHMARK(BM_RayCastAllThroughGrid);

// 1,000 boxes in a line, every one of them crossed.
void BM_RayCastAllThroughLine(benchmark::State& state) {
    PhysicsWorld world;
    for (int i = 0; i < 1000; ++i) world.add(BodyDesc{.position = {i * 2.0f, 0, 0}});
    world.step(0.02f);
    for (auto _ : state) benchmark::DoNotOptimize(world.rayCastAll({-1, 0, 0}, {2000, 0, 0}));
}
BENCHMARK(BM_RayCastAllThroughLine);

// Game code moving 1,000 patrolling colliders by a small step each, as one frame would.
void BM_TeleportThousandBodies(benchmark::State& state) {
    PhysicsWorld world;
    std::vector<BodyId> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(world.add(BodyDesc{.position = {(i % 32) * 3.0f, 0, (i / 32) * 3.0f}}));
    world.add(BodyDesc{.position = {0, 5, 0}, .dynamic = true});
    world.step(0.02f);
    float offset = 0;
    for (auto _ : state) {
        offset = offset > 1.0f ? 0.0f : offset + 0.01f;
        for (int i = 0; i < 1000; ++i)
            world.setPose(ids[size_t(i)], {(i % 32) * 3.0f + offset, 0, (i / 32) * 3.0f}, glm::quat(1, 0, 0, 0));
    }
}
BENCHMARK(BM_TeleportThousandBodies);

// One fixed step with 1,000 static colliders, 100 resting boxes and a trigger.
void BM_StepWithThousandColliders(benchmark::State& state) {
    PhysicsWorld world;
    world.add(BodyDesc{.halfExtents = {100, 0.5f, 100}, .position = {0, -0.5f, 0}});
    for (int i = 0; i < 1000; ++i)
        world.add(BodyDesc{.position = {(i % 32) * 3.0f, 0.5f, (i / 32) * 3.0f}});
    for (int i = 0; i < 100; ++i)
        world.add(BodyDesc{.position = {(i % 10) * 3.0f + 1.5f, 0.5f, (i / 10) * 3.0f + 1.5f}, .dynamic = true});
    world.add(BodyDesc{.halfExtents = {10, 2, 10}, .position = {5, 2, 5}, .trigger = true});
    for (int i = 0; i < 10; ++i) world.step(0.02f);
    for (auto _ : state) world.step(0.02f);
}
BENCHMARK(BM_StepWithThousandColliders);

}  // namespace

BENCHMARK_MAIN();
