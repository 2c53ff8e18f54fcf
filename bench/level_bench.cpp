// The level scene's frame cost at level 15, patrol movers walking their loops, and a bullet's
// casts through a scene of many colliders.
#include <benchmark/benchmark.h>

#include "bench/GameBenchWorld.h"
#include "level/GUIManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"
#include "wildlife/Movementpoints.h"

namespace {

void LevelSceneFrame(benchmark::State& state) {
    World world(levelOptions());
    world.prefs().setInt("levelselect", 15);
    world.loadScene("Level1");
    world.stepFrames(2);
    for (auto _ : state) {
        world.step();
        Log::clear();
    }
}
BENCHMARK(LevelSceneFrame)->Unit(benchmark::kMicrosecond);

// Movers on a square loop in the level scene, where the countdown they watch runs; the second
// argument gives each animal its box collider, so the physics sync is measured too.
void PatrolMovers(benchmark::State& state) {
    World world(levelOptions());
    world.prefs().setInt("levelselect", 11);  // 600 s: the countdown never runs out here
    world.loadScene("Level1");
    world.step();
    const auto count = state.range(0);
    GameObject& herd = world.createObject("Herd");
    for (int64_t i = 0; i < count; ++i) {
        GameObject& animal = world.createObject("Animal", &herd);
        animal.setActive(false);
        const glm::vec3 base(float(i % 100) * 20.0f, 0, float(i / 100) * 20.0f);
        animal.transform().localPosition = base;
        auto* mover = animal.addComponent<Movementpoints>();
        auto* animator = animal.addComponent<Animator>();
        animator->parameters = {{"wolf", 0}, {"stagdeer", 0}, {"rabbit", 0}, {"rinos", 0}};
        if (state.range(1)) animal.addComponent<BoxCollider>();
        mover->speed = 3;
        Ref<GameObject>* points[] = {&mover->pointa, &mover->pointb, &mover->pointc, &mover->pointd,
                                     &mover->pointe, &mover->pointf, &mover->pointg, &mover->pointh};
        for (int p = 0; p < 8; ++p) {
            GameObject& point = world.createObject("P", &herd);
            point.transform().localPosition = base + glm::vec3(float(p % 4) * 4.0f, 0, float(p / 4) * 4.0f);
            *points[p] = &point;
        }
        animal.setActive(true);
    }
    world.stepFrames(2);
    for (auto _ : state) {
        world.step();
        Log::clear();
    }
    state.counters["ns_per_mover"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PatrolMovers)->ArgsProduct({{1000, 10000}, {0, 1}})->ArgNames({"movers", "colliders"})->Unit(benchmark::kMicrosecond);

// One bullet fired along a row of colliders: every cast of its flight, with the shot hook.
void BulletCastThroughColliders(benchmark::State& state) {
    World world(levelOptions());
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        GameObject& o = world.createObject("Box");
        o.transform().localPosition = {float(i % 32) * 3.0f - 48.0f, float(i / 32 % 32) * 3.0f - 48.0f, 10.0f + float(i / 1024) * 3.0f};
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
