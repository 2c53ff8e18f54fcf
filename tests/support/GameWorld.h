// A test world over the game's real scenes: every component registered, in-memory stored
// preferences, recording backends, 1/60 s frames. Scene tests load a scene, step frames and
// look at objects, fields, stored keys and recorded calls.
#pragma once
#include <stdexcept>
#include <string>

#include "app/GameComponents.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"

namespace kestravel {

class GameWorld {
public:
    GameWorld() : world(options()) {}

    static WorldOptions options() {
        registerAllComponents();
        Log::setEcho(false);
        WorldOptions o;
        o.platform = std::make_shared<HeadlessPlatform>();
        o.scenesDir = KESTRAVEL_SOURCE_DIR "/scenes";
        return o;
    }

    // Loads a scene at once and runs the frame that builds and starts it.
    void load(const std::string& scene) {
        world.loadScene(scene);
        world.step();
    }

    GameObject& object(const std::string& path) const {
        GameObject* o = world.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    bool active(const std::string& path) const { return object(path).activeInHierarchy(); }

    void step(int frames = 1) { world.stepFrames(frames); }
    Prefs& prefs() { return world.prefs(); }

    mutable World world;
};

}  // namespace kestravel
