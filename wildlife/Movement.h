// The drifting flyer: moves `heli` forwards along its own axis at `koi` units per second and,
// every 11 s of scaled time (first after 10 s), throws it back by 1200 x frame time in one frame.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Movement : public Component {
public:
    Ref<GameObject> heli;
    float koi = 0;
    bool koiv = true;  // false: the next frame throws heli back

    void start() override { invoke("gp", kFirstThrow); }
    void update() override;
    void gp();
    void gps();

    static void describe(ClassInfo<Movement>& c);

private:
    static constexpr float kFirstThrow = 10;
    static constexpr float kThrowGap = 1;
    bool warned_ = false;
};

}  // namespace kestravel
