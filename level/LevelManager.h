// An empty scene singleton of the level scene, kept for the scene's own references to it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class LevelManager : public Component {
public:
    static inline Ref<LevelManager> instance;
    static LevelManager* Instance() { return instance.get(); }

    void awake() override { instance = this; }

    static void describe(ClassInfo<LevelManager>& c) {
        c.statics([] { instance = nullptr; });
    }
};

}  // namespace kestravel
