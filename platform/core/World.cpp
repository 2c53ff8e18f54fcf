/*
 * Runs the game frame by frame and owns its objects, services and the order in which components
 * get their turn. Each step advances the clock, switches to a requested scene, starts new
 * components, then runs the phases in numbered order and deletes at the end. Changes made while
 * hooks run are held back so that the lists forLive walks don't shift: components switched on wait
 * in pendingLive_ until startComponents compacts, and destroyed objects wait in destroyQueue_
 * until deleteMarked. Taking an object out and freeing it are separate steps, so pointers held
 * during a teardown stay good.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "platform/app/Log.h"
#include "platform/core/Registry.h"
#include "platform/gui/Gui.h"
#include "platform/scene/SceneLoader.h"

namespace kestravel {

namespace {
World* g_current = nullptr;
}  // namespace

Clock& Clock::current() { return World::current().clock(); }

// The world becomes current before the statics are reset and the systems added, so code run by
// either reaches this one. The stored prefs are moved out, which leaves options().prefs null.
// Worlds nest: each puts back the one before it, so they must end in reverse order of creation.
World::World(WorldOptions options) : options_(std::move(options)) {
    prefs_ = options_.prefs ? std::move(options_.prefs) : Prefs::inMemory();
    previous_ = g_current;
    g_current = this;
    Registry::instance().resetAllStatics();
    if (!options_.scenesDir.empty()) buildList_ = BuildList::fromFile(options_.scenesDir);
    if (!options_.platform) options_.platform = std::make_shared<CorePlatform>();
    options_.platform->addSystems(*this);
}

World::~World() {
    deleting_ = true;
    scheduler_.clear();
    // Objects go while services and prefs still stand, since onDestroy may use both; saving comes
    // after so that what it wrote is kept. The roots are copied because destroyNow erases from
    // roots_.
    for (GameObject* root : std::vector<GameObject*>(roots_)) destroyNow(*root);
    deleteMarked();
    prefs_->save();
    while (!services_.empty()) {  // in reverse of frame order, each gone from lookups first
        serviceAt_[services_.back().index] = nullptr;
        services_.pop_back();
    }
    g_current = previous_;
}

size_t World::nextServiceIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

World& World::current() { return *g_current; }
bool World::exists() { return g_current != nullptr; }

void World::step(std::optional<double> realFrameTime) {
    ++clock_.frame;
    const double real = realFrameTime.value_or(options_.frameTime);
    // A long frame is cut to kMaxFrameTime for game time but counts in full in realTime. At a time
    // scale of 0.5 an uncut 0.02 s frame moves time by 0.01 s.
    clock_.unscaledDeltaTime = static_cast<float>(std::min<double>(real, Clock::kMaxFrameTime));
    clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.realTime += real;
    clock_.time += clock_.deltaTime;

    if (pending_ && pending_->switchFrame <= clock_.frame) switchScene();       // 1
    startComponents();                                                           // 2
    forSystems(&System::beginFrame);                                             // 3: ad events, web replies, input
    fixedSteps();                                                                // 4
    forLive(kUpdateHook, [](Component& c) { c.update(); });                      // 5
    if (clock_.deltaTime > 0) scheduler_.runDueCalls();  // 6: scaled time stood still: nothing fell due
    scheduler_.resumeRoutines();                                                 // 7
    forLive(kLateUpdateHook, [](Component& c) { c.lateUpdate(); });              // 8
    forSystems(&System::lateUpdate);
    forSystems(&System::render);                                                 // 9
    guiPass();
    endOfFrame();                                                                // 10
}

void World::stepFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step();
}

int World::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
        step();
        if (done()) return i;
    }
    return -1;
}

template <class Phase>
void World::forSystems(Phase phase) {
    // By index and pointer copy: a system may add another mid-phase.
    for (size_t i = 0; i < services_.size(); ++i)
        if (System* s = services_[i].phases) (s->*phase)();
}

std::vector<std::type_index> World::serviceTypes() const {
    std::vector<std::type_index> out;
    for (const ServiceEntry& e : services_) out.push_back(e.type);
    return out;
}

namespace {
int hookIndex(FrameHook hook) { return std::countr_zero(unsigned(hook)); }

constexpr size_t kPrefetchAhead = 4;
void prefetchComponent(const Component* c) {
    if (!c) return;
    __builtin_prefetch(c);
    __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
}
}  // namespace

template <class F>
void World::forLive(FrameHook hook, F&& f) {
    // Entries added during the loop wait in pendingLive_, so indices stay valid.
    const std::vector<uint32_t>& indices = byHook_[hookIndex(hook)];
    for (size_t i = 0; i < indices.size(); ++i) {
        // Classes alternate along this list and each size of component has slabs of its own, so
        // the next is rarely next in memory: ask for the ones a few calls ahead early.
        if (i + kPrefetchAhead < indices.size()) prefetchComponent(live_[indices[i + kPrefetchAhead]].component);
        // Read at its turn, since an earlier call may have switched this component off and emptied
        // the slot. One that hasn't started waits for startComponents, so start comes before its
        // first update.
        Component* c = live_[indices[i]].component;
        if (c && c->started_) f(*c);
    }
}

void World::startComponents() {
    compactLive();
    if (!startScanDue_) return;  // a steady frame starts nothing: no walk over every component
    startScanDue_ = false;       // before the walk: a start may bring back another's slot
    for (size_t i = 0; i < live_.size(); ++i) {
        Component* c = live_[i].component;
        if (c && !c->started_ && !c->gameObject().destroyed()) {
            // Set before the call, so a start that switches its own component off and on again
            // doesn't ask for a second one.
            c->started_ = true;
            c->start();
        }
    }
}

void World::fixedSteps() {
    // Time that fills no whole step carries over: with a step of 0.02 s, 0.05 s runs two and
    // leaves 0.01 s for the next frame.
    clock_.fixedAccumulator += clock_.deltaTime;
    // A small tolerance keeps 0.02 s frames from losing a step to rounding.
    while (clock_.fixedAccumulator >= Clock::kFixedDeltaTime - 1e-7) {
        clock_.fixedAccumulator -= Clock::kFixedDeltaTime;
        forLive(kFixedUpdateHook, [](Component& c) { c.fixedUpdate(); });
        forSystems(&System::fixedStep);
    }
}

void World::guiPass() {
    Gui& gui = service<Gui>();
    gui.beginFrame();
    forLive(kGuiHook, [](Component& c) { c.onGUI(); });
    gui.endFrame();
}

void World::endOfFrame() {
    for (auto& d : delayedDestroys_)
        if (d.object && clock_.reached(d.due)) destroy(*d.object);
    std::erase_if(delayedDestroys_, [](DelayedDestroy& d) { return !d.object || d.object->destroyed(); });
    forSystems(&System::endFrame);
    deleteMarked();
    prefs_->autosave(clock_.realTime);
}

void World::componentActivationChanged(Component& c, bool live) {
    if (live == c.live_) return;
    c.live_ = live;
    // live_ is sorted by sequence, so a binary search finds the slot, empty or not. With slots 3,
    // 7 and 9, switching 7 off and on within a frame refills its old place, while 12 has no slot
    // and waits in pendingLive_.
    auto it = std::lower_bound(live_.begin(), live_.end(), c.sequence_,
                               [](const LiveEntry& e, uint64_t s) { return e.sequence < s; });
    const bool slotExists = it != live_.end() && it->sequence == c.sequence_;
    if (live) {
        if (slotExists) it->component = &c;
        else pendingLive_.push_back(&c);
        if (!c.started_) startScanDue_ = true;
        c.onEnable();
    } else {
        // Emptied, not erased: byHook_ holds indices into live_, and a running forLive would skip
        // or repeat components.
        if (slotExists) {
            it->component = nullptr;
            liveHoles_ = true;
        }
        else std::erase(pendingLive_, &c);
        c.onDisable();
    }
}

void World::compactLive() {
    if (!liveHoles_ && pendingLive_.empty()) return;
    liveHoles_ = false;
    std::erase_if(live_, [](const LiveEntry& e) { return e.component == nullptr; });
    for (Component* c : pendingLive_) live_.push_back({c->sequence_, c});
    pendingLive_.clear();
    // Components wait in the order they were switched on; sorting puts one made early and enabled
    // late back in its place by sequence.
    std::sort(live_.begin(), live_.end(), [](const LiveEntry& a, const LiveEntry& b) { return a.sequence < b.sequence; });
    for (auto& indices : byHook_) indices.clear();
    for (uint32_t i = 0; i < live_.size(); ++i) {
        const Component& c = *live_[i].component;
        // Without class info a component is listed under all hooks. Otherwise each set bit names a
        // list: 0b0101 goes into lists 0 and 2.
        const uint8_t hooks = c.info_ ? c.info_->frameHooks : uint8_t(kAllFrameHooks);
        for (int h = 0; h < 4; ++h)
            if (hooks & (1 << h)) byHook_[h].push_back(i);
    }
}

GameObject& World::createObject(const std::string& name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(*this, name);
    GameObject& o = *object;
    objects_.push_back(std::move(object));
    o.live_ = true;
    if (parent) {
        o.linkParent(parent);
        parent->children_.push_back(&o);
    } else {
        roots_.push_back(&o);
    }
    return o;
}

void World::adopt(std::unique_ptr<GameObject> object) { objects_.push_back(std::move(object)); }

void World::removeRoot(GameObject* object) { std::erase(roots_, object); }

void World::wake(GameObject& root) {
    std::function<void(GameObject&)> markLive = [&](GameObject& o) {
        o.live_ = true;
        for (GameObject* c : o.children_) markLive(*c);
    };
    markLive(root);
    if (root.activeInHierarchy()) root.hierarchyActivationChanged(true);
}

void World::destroy(GameObject& object, float delaySeconds) {
    if (object.destroyRequested_) return;
    if (delaySeconds > 0) {
        // Nothing is marked yet, so an earlier plain destroy still works. The due moment is in
        // scaled time: a time scale of 0 holds it back.
        delayedDestroys_.push_back({&object, clock_.time + delaySeconds});
        return;
    }
    // Marking the subtree at once hides it from roots() and allObjects() though it is still in
    // place; only the top is queued, as destroyNow takes the rest along.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyRequested_ = true;
        for (GameObject* c : o.children_) mark(*c);
    };
    mark(object);
    destroyQueue_.push_back(&object);
}

// Takes an object and its subtree out of the world at once: components leave the frame,
// onDestroy runs, and the objects are deleted at the next deleteMarked().
void World::destroyNow(GameObject& object) {
    if (!object.live_ && object.destroyRequested_) return;  // already retired
    if (object.parent_) std::erase(object.parent_->children_, &object);
    else removeRoot(&object);
    object.linkParent(nullptr);
    retire(object);
}

void World::retire(GameObject& object) {
    retiredSinceDelete_ = true;
    object.destroyRequested_ = true;
    object.live_ = false;
    // Each component leaves the frame before its onDestroy, and a parent's components go before
    // its children's. One that never awoke gets no onDestroy.
    for (auto& c : object.components_) {
        if (c->live_) componentActivationChanged(*c, false);
        if (c->awoken_) c->onDestroy();
    }
    const std::vector<GameObject*> children = std::move(object.children_);
    object.children_.clear();
    for (GameObject* child : children) {
        child->linkParent(nullptr);
        retire(*child);
    }
}

void World::deleteMarked() {
    // An onDestroy may ask for more destruction, so this repeats until a round adds nothing.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : queue) destroyNow(*o);
    }
    if (!retiredSinceDelete_) return;
    retiredSinceDelete_ = false;
    // Both flags count: an object adopted but not yet woken is not live either, but it is unmarked
    // and must stay.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_ && !o->live_; });
}

void World::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->keptAlive_ = true;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* r : roots_)
        if (!r->destroyRequested_) out.push_back(r);
    return out;
}

std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (o->destroyRequested_) return;
        out.push_back(o);
        for (GameObject* c : o->children_) walk(c);
    };
    for (GameObject* r : roots_) walk(r);
    return out;
}

GameObject* World::find(const std::string& path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    GameObject* current = nullptr;
    size_t start = 1;
    // "/Root/Child" is read as Root at 1 to 5, then Child at 6 to 11; start becomes 12, past the
    // size of 11, and the loop ends. A trailing slash leaves an empty name and finds nothing.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string name = path.substr(start, end - start);
        if (name.empty()) return nullptr;
        if (!current) {
            for (GameObject* r : roots_)
                if (r->name() == name && !r->destroyRequested_) {
                    current = r;
                    break;
                }
        } else {
            current = current->child(name);
        }
        if (!current) return nullptr;
        start = end + 1;
    }
    return current;
}

bool World::loadScene(const std::string& name, LoadMode mode) {
    const BuildList::Entry* entry = buildList_.byName(name);
    if (!entry) {
        Log::warn("load scene: no scene named \"" + name + "\" in the build list");
        return false;
    }
    requestScene(*entry, mode);
    return true;
}

bool World::loadScene(int buildIndex, LoadMode mode) {
    const BuildList::Entry* entry = buildList_.byIndex(buildIndex);
    if (!entry) {
        Log::warn("load scene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    requestScene(*entry, mode);
    return true;
}

void World::requestScene(const BuildList::Entry& entry, LoadMode mode) {
    // Asked for in frame 10, Now switches in 11 and Background in 12.
    PendingScene p{entry.name, entry.index, clock_.frame + 1, {}, entry.file};
    if (mode == LoadMode::Background) {
        // Parsed off the main thread; the old scene visibly runs one more frame meanwhile.
        p.switchFrame = clock_.frame + 2;
        p.document = std::async(std::launch::async, [file = entry.file] { return SceneLoader::parseFile(file); }).share();
    }
    // The latest request wins. Dropping an older background one waits here until its parse ends,
    // as the last future of a std::async call does.
    pending_ = std::move(p);
}

void World::switchScene() {
    // Taken out first, so that a load requested by a hook during the switch is kept for a later
    // frame.
    PendingScene p = std::move(*pending_);
    pending_.reset();
    nlohmann::json document;
    try {
        // get() waits if the parse isn't done and throws its SceneError here, so both modes fail
        // in the same place with the old scene untouched.
        document = p.document.valid() ? p.document.get() : SceneLoader::parseFile(p.file);
    } catch (const SceneError& e) {
        Log::error(e.what());
        return;
    }
    prefs_->save();
    std::vector<GameObject*> built;
    try {
        built = SceneLoader::build(*this, document, p.file);
    } catch (const SceneError& e) {
        Log::error(e.what());
        return;
    }
    // The new roots can be in roots_ already, hence the search. Old objects are gone and the scene
    // name is set before the new ones wake.
    for (GameObject* root : std::vector<GameObject*>(roots_))
        if (!root->keptAlive_ && std::find(built.begin(), built.end(), root) == built.end()) destroyNow(*root);
    deleteMarked();
    sceneName_ = p.name;
    sceneIndex_ = p.index;
    for (GameObject* root : built)
        if (!root->destroyRequested_) wake(*root);
}

void World::loadSceneFile(const std::filesystem::path& file) {
    // A SceneError leaves from here to the caller before an old object is touched.
    auto built = SceneLoader::build(*this, SceneLoader::parseFile(file), file);
    for (GameObject* root : std::vector<GameObject*>(roots_))
        if (!root->keptAlive_ && std::find(built.begin(), built.end(), root) == built.end()) destroyNow(*root);
    deleteMarked();
    sceneName_ = file.stem().string();
    sceneIndex_ = -1;
    for (GameObject* root : built) wake(*root);
}

}  // namespace kestravel
