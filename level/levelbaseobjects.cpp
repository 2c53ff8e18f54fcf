/*
 * Turns the stored level number into a set of active and inactive scene objects, anew on each
 * update, after switching off the loading screen held by the GUIManager. Two tables of member
 * pointers, indexed by level minus one, drive both the switching and the field registration. Their
 * order is therefore what ties a level to its objects.
 */
#include "level/levelbaseobjects.h"

#include <string>

#include "level/GUIManager.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"

namespace kestravel {

// kGroupNames in describe() follows this same order, so an entry moved here must move there too.
// An entry left out would still compile and leave a null member pointer at the end.
const std::array<levelbaseobjects::Slot, levelbaseobjects::kLevels> levelbaseobjects::kGroups = {
    &levelbaseobjects::Onelevelobjects,      &levelbaseobjects::Twolevelobjects,
    &levelbaseobjects::Threelevelobjects,    &levelbaseobjects::Fourlevelobjects,
    &levelbaseobjects::Fivelevelobjects,     &levelbaseobjects::Sixlevelobjects,
    &levelbaseobjects::Sevenlevelobjects,    &levelbaseobjects::Eightlevelobjects,
    &levelbaseobjects::Ninelevelobjects,     &levelbaseobjects::Tenlevelobjects,
    &levelbaseobjects::Elevenlevelobjects,   &levelbaseobjects::Twelvelevelobjects,
    &levelbaseobjects::Thirteenlevelobjects, &levelbaseobjects::Fourteenlevelobjects,
    &levelbaseobjects::Fiftheenlevelobjects,
};

const std::array<levelbaseobjects::Slot, levelbaseobjects::kLevels> levelbaseobjects::kArrows = {
    &levelbaseobjects::Arrow1,  &levelbaseobjects::Arrow2,  &levelbaseobjects::Arrow3,  &levelbaseobjects::Arrow4,
    &levelbaseobjects::Arrow5,  &levelbaseobjects::Arrow6,  &levelbaseobjects::Arrow7,  &levelbaseobjects::Arrow8,
    &levelbaseobjects::Arrow9,  &levelbaseobjects::Arrow10, &levelbaseobjects::Arrow11, &levelbaseobjects::Arrow12,
    &levelbaseobjects::Arrow13, &levelbaseobjects::Arrow14, &levelbaseobjects::Arrow15,
};

// Runs whatever the time scale, so a paused or ended level keeps its composition too; setting
// every object each frame undoes any other component's change to them.
void levelbaseobjects::update() {
    hideLoadingScreen();
    // The number is read afresh each time, so a changed "levelselect" takes effect on the next
    // update.
    compose(gameObject().world().prefs().getInt("levelselect"));
}

void levelbaseobjects::hideLoadingScreen() {
    GUIManager* gui = GUIManager::Instance();
    if (!gui) {
        if (!warnedNoController_) Log::warn("levelbaseobjects: no GUIManager in the scene; loading screen left as it is");
        // Limits the warning to one per component, while the lookup goes on, so a controller that
        // appears later is still used.
        warnedNoController_ = true;
        return;
    }
    setActive(gui->loadingScreenObj, false);
}

void levelbaseobjects::compose(int level) {
    // A number outside 1 to 15 leaves the objects as they are instead of switching them all off.
    if (level < 1 || level > kLevels) return;
    // Level 7 turns the jungle on and the snow off; level 8 does the reverse.
    setActive(terrianjungle, level <= kLastJungleLevel);
    setActive(terriansnow, level > kLastJungleLevel);
    // For level 3 only i = 2 matches, so Arrow3 goes on and the other arrows go off.
    for (int i = 0; i < kLevels; ++i) setActive(this->*kArrows[i], i + 1 == level);
    for (int i = 0; i < kLevels; ++i) setActive(this->*kGroups[i], i + 1 == level);
}

void levelbaseobjects::describe(ClassInfo<levelbaseobjects>& c) {
    static const char* const kGroupNames[kLevels] = {
        "Onelevelobjects",    "Twolevelobjects",      "Threelevelobjects",    "Fourlevelobjects",
        "Fivelevelobjects",   "Sixlevelobjects",      "Sevenlevelobjects",    "Eightlevelobjects",
        "Ninelevelobjects",   "Tenlevelobjects",      "Elevenlevelobjects",   "Twelvelevelobjects",
        "Thirteenlevelobjects", "Fourteenlevelobjects", "Fiftheenlevelobjects",
    };
    for (int i = 0; i < kLevels; ++i) c.field(kGroupNames[i], kGroups[i]);
    c.field("terrianjungle", &levelbaseobjects::terrianjungle).field("terriansnow", &levelbaseobjects::terriansnow);
    for (int i = 0; i < kLevels; ++i) c.field("Arrow" + std::to_string(i + 1), kArrows[i]);
    c.statics([] { instance = nullptr; });
    // All 32 objects are set every frame; a missing one would warn on every frame of play.
    c.check([](const levelbaseobjects& l) -> std::optional<std::string> {
        // Walking the registered fields covers one added above without a second list; the first
        // null one ends the check. The class must already be in the registry here.
        for (const FieldInfo& f : Registry::instance().find<levelbaseobjects>()->fields)
            if (f.get(l).is_null()) return "levelbaseobjects needs its object \"" + f.name + "\"";
        return std::nullopt;
    });
}

}  // namespace kestravel
