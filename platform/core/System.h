// An engine service that takes part in the frame (physics, audio, the kits). The world creates
// services on first use and calls these hooks at their place in the frame order.
#pragma once

class System {
public:
    virtual ~System() = default;
    virtual void fixedStep() {}   // step 4, after the components' fixedUpdate
    virtual void render() {}      // step 9, before the GUI pass
    virtual void endFrame() {}    // step 10
};
