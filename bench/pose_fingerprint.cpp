// Plays every level headless for a while and prints one hash per level of every object's world
// and local pose, bit for bit. A change meant to make the frame cheaper without changing what it
// does must leave every line as it was: run this from both builds and compare the outputs.
#include <cstdint>
#include <cstdio>

#include "tests/support/GameWorld.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

constexpr int kLevels = 15;
constexpr int kFrames = 2000;  // half a minute of play: hunters close in, animals walk several loops

struct Fnv1a {
    uint64_t hash = 14695981039346656037ull;
    void add(const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= static_cast<const unsigned char*>(data)[i];
            hash *= 1099511628211ull;
        }
    }
};

}  // namespace

int main() {
    World world(GameWorld::options());
    for (int level = 1; level <= kLevels; ++level) {
        world.prefs().setInt("levelselect", level);
        world.loadScene("Level1");
        world.stepFrames(kFrames);
        Log::clear();
        Fnv1a poses;
        const auto objects = world.allObjects();
        for (const GameObject* o : objects) {
            const Transform& t = o->transform();
            const glm::vec3 position = t.position(), scale = t.lossyScale();
            const glm::quat rotation = t.rotation();
            poses.add(&position, sizeof position);
            poses.add(&rotation, sizeof rotation);
            poses.add(&scale, sizeof scale);
            poses.add(&t.localPosition(), sizeof(glm::vec3));
            poses.add(&t.localRotation(), sizeof(glm::quat));
            poses.add(&t.localScale(), sizeof(glm::vec3));
        }
        std::printf("level %2d, %s after %d frames, %zu objects: %016llx\n", level, world.sceneName().c_str(), kFrames,
                    objects.size(), static_cast<unsigned long long>(poses.hash));
    }
    return 0;
}
