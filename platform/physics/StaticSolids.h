// A component that stands static solid boxes in the world for scenery that never moves: made
// when it is enabled, from the boxes its kind describes, and gone when it is disabled. They are
// never looked at again, so unlike a BoxCollider each they cost nothing per step.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestravel {

class StaticSolids : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    size_t count() const { return bodies_.size(); }

protected:
    virtual void describeSolids(std::vector<BodyDesc>& out) const = 0;

private:
    std::vector<BodyId> bodies_;
};

}  // namespace kestravel
