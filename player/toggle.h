// A two-state switch that brings up the on-foot shooter and hides the steering canvas; the
// switch's state is not used, and the mode-change button's own idea of the mode stays as it is.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class toggle : public Component {
public:
    static inline Ref<toggle> instance;
    static toggle* Instance() { return instance.get(); }

    void awake() override { instance = this; }
    void toggle1(bool newvalue);

    static void describe(ClassInfo<toggle>& c);
};

}  // namespace kestravel
