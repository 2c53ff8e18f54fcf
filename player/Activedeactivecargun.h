// Holds the objects of both player modes, the car and the on-foot shooter, and puts the player
// in the car when the level starts.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Activedeactivecargun : public Component {
public:
    static inline Ref<Activedeactivecargun> instance;
    static Activedeactivecargun* Instance() { return instance.get(); }

    Ref<GameObject> Gunplayer;
    Ref<GameObject> Carplayer;
    Ref<GameObject> canvasVehicle;
    Ref<GameObject> MiniCanvastwo;
    Ref<GameObject> Racegasbtn;
    Ref<GameObject> Brakebtn;
    Ref<GameObject> canvasThree;
    Ref<GameObject> canvasFour;

    void awake() override { instance = this; }
    void start() override;

    static void describe(ClassInfo<Activedeactivecargun>& c);
};

}  // namespace kestravel
