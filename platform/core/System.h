// An engine system that takes part in the frame (input, ad events, web replies, physics, audio,
// the kits, the renderer). The world's platform creates every system once, in frame order; in
// each phase the world calls the systems in that order, and destroys them in reverse.
#pragma once

namespace kestravel {

class System {
public:
    virtual ~System() = default;
    virtual void beginFrame() {}  // step 3: this frame's ad events, web replies and input
    virtual void fixedStep() {}   // step 4, after the components' fixedUpdate
    virtual void lateUpdate() {}  // step 8, after the components' lateUpdate
    virtual void render() {}      // step 9, before the GUI pass
    virtual void endFrame() {}    // step 10
};

}  // namespace kestravel
