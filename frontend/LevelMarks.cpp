/*
 * Sets the check marks from stored progress, using the button list of the lvlslct on the same
 * object.
 */
#include "frontend/LevelMarks.h"

#include "frontend/lvlslct.h"
#include "platform/ui/Button.h"

namespace kestravel {

void LevelMarks::update() {
    const lvlslct* selection = getComponent<lvlslct>();
    if (!selection) return;
    const int64_t finished = prefs().getInt("levels", 0);
    // With "levels" at 3, entries 0 to 2 are checked; entry 3 is unlocked but unmarked.
    for (size_t i = 0; i < selection->LevelsToUnlock.size(); ++i)
        if (GameObject* button = selection->LevelsToUnlock[i].get())
            if (auto* b = button->getComponent<Button>()) b->checked = static_cast<int64_t>(i) < finished;
}

}  // namespace kestravel
