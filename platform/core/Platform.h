// What a world is built on: the bundle of backends that creates the world's systems and
// services, each once and in frame order, in one list that reads as the frame does.
#pragma once

namespace kestravel {

class World;

class Platform {
public:
    virtual ~Platform() = default;
    // Called once, from the world's constructor.
    virtual void addSystems(World& world) = 0;
};

// The engine core alone: input, web replies and the GUI recorder; no ads, physics, sound or window.
class CorePlatform : public Platform {
public:
    void addSystems(World& world) override;
};

}  // namespace kestravel
