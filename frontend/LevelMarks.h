// Marks the finished levels on the level-selection screen beside it: every level up to the
// stored "levels" (the highest level completed) gets a check mark, every frame, as the
// unlocks next to it are refreshed.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class LevelMarks : public Component {
public:
    void update() override;

    static void describe(ClassInfo<LevelMarks>&) {}
};

}  // namespace kestravel
