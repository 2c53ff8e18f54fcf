// The world: every live object, the frame loop in its fixed order, time and the scheduler,
// the current scene, stored preferences and the engine's services. One world is current at a
// time; a test makes a fresh one (which resets every registered class's static state).
#pragma once
#include <any>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Platform.h"
#include "platform/core/Registry.h"
#include "platform/core/System.h"
#include "platform/core/TransformStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/BuildList.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"

namespace kestravel {

enum class LoadMode { Now, Background };

struct WorldOptions {
    std::shared_ptr<Platform> platform;     // the engine core alone when not given
    double frameTime = 1.0 / 60.0;          // real seconds per frame when headless
    std::filesystem::path scenesDir;        // folder of build.json and the scene files
    std::unique_ptr<Prefs> prefs;           // in-memory when not given
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool exists();

    // Runs one frame of the fixed order with the given real frame time (default: the option's).
    void step(std::optional<double> realFrameTime = {});
    void stepFrames(int frames);
    // Steps until `done` holds (checked after each frame), at most maxFrames; returns frames stepped or -1.
    int stepUntil(const std::function<bool()>& done, int maxFrames);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Prefs& prefs() { return *prefs_; }
    const WorldOptions& options() const { return options_; }

    // Objects.
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    void destroy(GameObject& object, float delaySeconds = 0);
    void dontDestroyOnLoad(GameObject& object);
    GameObject* find(const std::string& path) const;  // "/Root/Child"
    std::vector<GameObject*> roots() const;
    std::vector<GameObject*> allObjects() const;      // scene order, depth first
    WatchedChanges& watchedChanges() { return transforms_.watchedChanges(); }
    template <class T>
    T* findComponent() const {
        for (GameObject* o : allObjects())
            if (auto* c = o->getComponent<T>()) return c;
        return nullptr;
    }

    // Scenes.
    const BuildList& buildList() const { return buildList_; }
    void setBuildList(BuildList list) { buildList_ = std::move(list); }
    bool loadScene(const std::string& name, LoadMode mode = LoadMode::Now);
    bool loadScene(int buildIndex, LoadMode mode = LoadMode::Now);
    // Loads a scene file at once, outside the build list (tests); throws SceneError on bad data.
    void loadSceneFile(const std::filesystem::path& file);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    bool sceneSwitchPending() const { return pending_.has_value(); }

    // Systems and services, made once by the platform in frame order. A system added during a
    // frame joins the frame's later phases; adding one type twice is a programming error.
    template <class S, class... Args>
    S& addSystem(Args&&... args) {
        if (findService<S>()) throw std::logic_error(std::string("system added twice: ") + typeid(S).name());
        auto s = std::make_shared<S>(std::forward<Args>(args)...);
        System* phases = nullptr;
        if constexpr (std::is_base_of_v<System, S>) phases = s.get();
        const size_t index = serviceIndex<S>();
        if (serviceAt_.size() <= index) serviceAt_.resize(index + 1, nullptr);
        serviceAt_[index] = s.get();
        services_.push_back({typeid(S), index, s, phases});
        return *s;
    }
    template <class S>
    S& service() const {
        if (S* s = findService<S>()) return *s;
        throw std::logic_error(std::string("no such system in this world's platform: ") + typeid(S).name());
    }
    template <class S>
    S* findService() const {
        const size_t index = serviceIndex<S>();
        return index < serviceAt_.size() ? static_cast<S*>(serviceAt_[index]) : nullptr;
    }
    // Every system and service, in frame order.
    std::vector<std::type_index> serviceTypes() const;

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Lifecycle plumbing used by GameObject and Component.
    void componentActivationChanged(Component& component, bool live);
    void wake(GameObject& root);

private:
    struct ServiceEntry {
        std::type_index type;
        size_t index;  // in serviceAt_
        std::shared_ptr<void> object;
        System* phases;  // null for a plain service
    };
    template <class Phase>
    void forSystems(Phase phase);
    struct PendingScene {
        std::string name;
        int index;
        int64_t switchFrame;               // the frame whose step 1 replaces the scene
        std::shared_future<nlohmann::json> document;
        std::filesystem::path file;
    };

    void requestScene(const BuildList::Entry& entry, LoadMode mode);
    void switchScene();
    void startComponents();
    void fixedSteps();
    template <class F>
    void forLive(FrameHook hook, F&& f);
    void guiPass();
    void endOfFrame();
    void destroyNow(GameObject& object);
    void retire(GameObject& object);  // the subtree's part of destroyNow, parents already detached
    void deleteMarked();
    void compactLive();

    WorldOptions options_;
    Clock clock_;
    Scheduler scheduler_{clock_};
    std::unique_ptr<Prefs> prefs_;
    BuildList buildList_;
    World* previous_ = nullptr;

    TransformStore transforms_;  // before the objects: they give their transforms back to it
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    struct LiveEntry {
        uint64_t sequence;
        Component* component;
    };
    std::vector<LiveEntry> live_;
    // Per hook, the indices into live_ of the components whose class overrides it, in scene order.
    std::vector<uint32_t> byHook_[4];
    bool liveHoles_ = false;  // an entry of live_ was emptied since the last compaction
    bool startScanDue_ = false;  // live_ may hold a component that has not started
    std::vector<Component*> pendingLive_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    bool retiredSinceDelete_ = false;  // most frames destroy nothing: deleteMarked skips its scan
    bool deleting_ = false;

    std::optional<PendingScene> pending_;
    std::string sceneName_;
    int sceneIndex_ = -1;

    std::vector<ServiceEntry> services_;
    // Services are looked up many times a frame: each type gets a number, the same in every
    // world, so that a lookup is one index into this table (null where this world has none).
    static size_t nextServiceIndex();
    template <class S>
    static size_t serviceIndex() {
        static const size_t index = nextServiceIndex();
        return index;
    }
    std::vector<void*> serviceAt_;
    bool quitRequested_ = false;
    uint64_t nextSequence_ = 0;

    friend class GameObject;
    friend class SceneLoader;
    uint64_t nextComponentSequence() { return nextSequence_++; }
    void removeRoot(GameObject* object);

public:
    // Scene-loader plumbing: an object built but not yet in the scene, then its root joining it.
    void adopt(std::unique_ptr<GameObject> object);
    void addRoot(GameObject* object) { roots_.push_back(object); }
};

// The current world's stored preferences.
inline Prefs& prefs() { return World::current().prefs(); }

}  // namespace kestravel
