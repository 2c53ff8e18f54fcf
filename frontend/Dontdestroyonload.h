// Keeps its object (its whole tree, from the root) alive across scene loads.
#pragma once
#include "platform/core/World.h"

namespace kestravel {

class Dontdestroyonload : public Component {
public:
    void awake() override { gameObject().world().dontDestroyOnLoad(gameObject()); }

    static void describe(ClassInfo<Dontdestroyonload>&) {}
};

}  // namespace kestravel
