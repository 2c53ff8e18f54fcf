// The per-level composition of the one level scene: from "levelselect" it switches on the
// level's landscape, arrow and object group and every other one off, again on every frame, and
// takes the loading screen away.
#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class levelbaseobjects : public Component {
public:
    static inline Ref<levelbaseobjects> instance;
    static levelbaseobjects* Instance() { return instance.get(); }

    Ref<GameObject> Onelevelobjects, Twolevelobjects, Threelevelobjects, Fourlevelobjects, Fivelevelobjects,
        Sixlevelobjects, Sevenlevelobjects, Eightlevelobjects, Ninelevelobjects, Tenlevelobjects,
        Elevenlevelobjects, Twelvelevelobjects, Thirteenlevelobjects, Fourteenlevelobjects, Fiftheenlevelobjects;
    Ref<GameObject> terrianjungle;
    Ref<GameObject> terriansnow;
    Ref<GameObject> Arrow1, Arrow2, Arrow3, Arrow4, Arrow5, Arrow6, Arrow7, Arrow8, Arrow9, Arrow10, Arrow11,
        Arrow12, Arrow13, Arrow14, Arrow15;

    static constexpr int kLevels = 15;
    // Levels up to this one play in the jungle, the rest in the snow.
    static constexpr int kLastJungleLevel = 7;

    void awake() override { instance = this; }
    void update() override;

    static void describe(ClassInfo<levelbaseobjects>& c);

private:
    using Slot = Ref<GameObject> levelbaseobjects::*;
    static const std::array<Slot, kLevels> kGroups;
    static const std::array<Slot, kLevels> kArrows;

    void hideLoadingScreen();
    void compose(int level);

    bool warnedNoController_ = false;
};

}  // namespace kestravel
