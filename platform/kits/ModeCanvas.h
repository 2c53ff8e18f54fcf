// One mode's on-screen controls: the car's (pedals, steering) show only while the car can
// drive, the shooter's (`onFoot`) only while it stands parked, so the other mode's controls
// are never in sight nor pressable. It works the CanvasGroup beside it and leaves every
// object's active flag alone.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"

namespace kestravel {

class ModeCanvas : public Component {
public:
    Ref<Rigidbody> car;
    bool onFoot = false;

    void update() override;

    static void describe(ClassInfo<ModeCanvas>& c);
};

}  // namespace kestravel
