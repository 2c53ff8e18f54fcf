// Counts heap allocations in steady frames of the level scene at level 15 with a counting global
// operator new. A steady frame should allocate nothing; the last line is the count per frame.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "tests/support/GameWorld.h"

using namespace kestravel;

namespace {
std::atomic<long> g_allocations{0};

void* counted(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, std::align_val_t align) { return countedAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return countedAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

int main() {
    constexpr int kWarmUpFrames = 600;  // past the start calls and the level's delayed calls of its first seconds
    constexpr int kCountedFrames = 600;
    World world(GameWorld::options());
    world.prefs().setInt("levelselect", 15);
    world.loadScene("Level1");
    world.stepFrames(kWarmUpFrames);
    Log::clear();
    const long before = g_allocations.load();
    world.stepFrames(kCountedFrames);
    const long allocations = g_allocations.load() - before;
    std::printf("level 15: %ld allocations in %d frames\n", allocations, kCountedFrames);
    std::printf("allocations per frame: %g\n", double(allocations) / kCountedFrames);
    return 0;
}
