// Keeps the medium-rectangle banner hidden in the scenes that hold it: hides it when the scene
// starts and again 2 s later, after the set-up's first layout has shown it.
#pragma once
#include "platform/core/World.h"

namespace kestravel {

class hidebanner : public Component {
public:
    void start() override;

    static void describe(ClassInfo<hidebanner>& c);

private:
    void hidee();
};

}  // namespace kestravel
