// Patrol movers walking the waypoint loop of the Godot peer scene (shared/peers/godot): eight
// waypoints on a circle of radius 20, each mover starting at a seeded random point of the
// 40 x 40 square around it, at speed 5, heading first for waypoint i % 8. Movers come in herds of
// 100, each herd on its own circle, so that with colliders the boxes do not all stack in one
// place. Runs in the level scene, where the countdown they watch runs; the second argument gives
// every animal its box collider, so the physics sync is measured too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/GameWorld.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "wildlife/Movementpoints.h"

using namespace kestravel;

namespace {

constexpr int kHerdSize = 100;
constexpr int kHerdsPerRow = 32;
constexpr float kHerdSpacing = 60;
constexpr float kLoopRadius = 20;
constexpr float kSpeed = 5;
const glm::vec3 kFirstHerd{500, 0, 500};  // away from the level's own objects

void addHerd(World& world, GameObject& parent, glm::vec3 centre, int movers, bool colliders, std::mt19937& random) {
    GameObject* loop[Movementpoints::kWaypoints];
    for (int p = 0; p < Movementpoints::kWaypoints; ++p) {
        const float angle = float(p) * std::numbers::pi_v<float> / 4;
        loop[p] = &world.createObject("Waypoint", &parent);
        loop[p]->transform().setLocalPosition(centre + kLoopRadius * glm::vec3(std::cos(angle), 0, std::sin(angle)));
    }
    std::uniform_real_distribution<float> offset(-kLoopRadius, kLoopRadius);
    for (int i = 0; i < movers; ++i) {
        GameObject& animal = world.createObject("Animal", &parent);
        animal.setActive(false);
        const float x = offset(random);
        animal.transform().setLocalPosition(centre + glm::vec3(x, 0, offset(random)));
        auto* mover = animal.addComponent<Movementpoints>();
        auto* animator = animal.addComponent<Animator>();
        animator->parameters = {{"wolf", 0}, {"stagdeer", 0}, {"rabbit", 0}, {"rinos", 0}};
        if (colliders) animal.addComponent<BoxCollider>();
        mover->speed = kSpeed;
        // A mover always sets off for its pointa: the loop is turned so that pointa is waypoint i % 8.
        Ref<GameObject>* points[] = {&mover->pointa, &mover->pointb, &mover->pointc, &mover->pointd,
                                     &mover->pointe, &mover->pointf, &mover->pointg, &mover->pointh};
        for (int p = 0; p < Movementpoints::kWaypoints; ++p) *points[p] = loop[(i + p) % Movementpoints::kWaypoints];
        animal.setActive(true);
    }
}

void PatrolMovers(benchmark::State& state) {
    World world(GameWorld::options());
    world.prefs().setInt("levelselect", 11);  // 600 s: the countdown never runs out here
    world.loadScene("Level1");
    world.step();
    const auto count = state.range(0);
    std::mt19937 random(42);
    GameObject& herds = world.createObject("Herds");
    for (int64_t first = 0, herd = 0; first < count; first += kHerdSize, ++herd) {
        const glm::vec3 centre = kFirstHerd + kHerdSpacing * glm::vec3(float(herd % kHerdsPerRow), 0, float(herd / kHerdsPerRow));
        addHerd(world, herds, centre, int(std::min<int64_t>(kHerdSize, count - first)), state.range(1) != 0, random);
    }
    world.stepFrames(2);
    for (auto _ : state) {
        world.step();
        Log::clear();
    }
    state.counters["ns_per_mover"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PatrolMovers)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"movers", "colliders"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
