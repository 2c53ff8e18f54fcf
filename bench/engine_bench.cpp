// The frame loop's cost per component update (one that counts, one that does nothing), a delayed
// call, a zero-second routine resume.
#include <benchmark/benchmark.h>

#include "platform/core/World.h"

using namespace kestravel;

namespace {

// Counts its updates, so that each call has a small write to do. Run against Idle in the same
// loop, it separates the cost of that work from the cost of the call.
class Trivial : public Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
    static void describe(ClassInfo<Trivial>&) {}
};

class Idle : public Component {
public:
    void update() override {}
    static void describe(ClassInfo<Idle>&) {}
};

class Scheduled : public Component {
public:
    int calls = 0;
    void fire() { ++calls; }
    // Suspends once per pass, so a waiting routine costs one resume a frame until its count runs
    // out.
    Routine spin(int frames) {
        for (int i = 0; i < frames; ++i) co_await nextFrame();
    }
    // Binds the name that invoke is given as a string in DelayedCall to the method.
    static void describe(ClassInfo<Scheduled>& c) { c.op("fire", &Scheduled::fire); }
};

// Every benchmark calls this in the same process, so the types are added only the first time. They
// go in together, which is why looking up one of them is enough.
void registerOnce() {
    if (!Registry::instance().find("Trivial")) {
        Registry::instance().add<Trivial>("Trivial");
        Registry::instance().add<Idle>("Idle");
        Registry::instance().add<Scheduled>("Scheduled");
    }
    Log::setEcho(false);
}

template <class C>
void framesOf(benchmark::State& state) {
    registerOnce();
    World world;
    const auto count = state.range(0);
    for (int64_t i = 0; i < count; ++i) world.createObject("o").addComponent<C>();
    // An untimed first frame keeps one-off start-up work out of the measurement.
    world.step();
    for (auto _ : state) world.step();
    // The rate flag divides the count by the elapsed time and the invert flag turns that over,
    // giving seconds per component: 500 iterations over 1,000 components in 0.005 s come out as 10
    // ns.
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void FrameLoop(benchmark::State& state) { framesOf<Trivial>(state); }
BENCHMARK(FrameLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void EmptyUpdate(benchmark::State& state) { framesOf<Idle>(state); }
BENCHMARK(EmptyUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void DelayedCall(benchmark::State& state) {
    registerOnce();
    World world;
    auto* s = world.createObject("s").addComponent<Scheduled>();
    world.step();
    for (auto _ : state) {
        s->invoke("fire", 0);
        world.step();
    }
    benchmark::DoNotOptimize(s->calls);
}
BENCHMARK(DelayedCall);

void ZeroSecondRoutineResume(benchmark::State& state) {
    registerOnce();
    World world;
    auto* s = world.createObject("s").addComponent<Scheduled>();
    constexpr int kWaiting = 1000;
    // The frame count is far beyond what a run reaches, so no routine finishes and every step
    // resumes all 1,000.
    for (int i = 0; i < kWaiting; ++i) s->startCoroutine(s->spin(1 << 30));
    world.step();
    for (auto _ : state) world.step();
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations() * kWaiting),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(ZeroSecondRoutineResume)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
