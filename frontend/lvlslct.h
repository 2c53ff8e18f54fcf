// The level-selection screen (the main menu's level panel): makes the buttons of unlocked levels
// pressable, from the stored "levels" (the highest level completed), once at start and every
// frame; a level button stores its number in "levelselect", shows the loading overlay, asks for
// a full-screen ad 26 frames later and loads "Level1" 151 frames later.
#pragma once
#include <vector>

#include "platform/core/World.h"

namespace kestravel {

class lvlslct : public Component {
public:
    Ref<GameObject> loading;
    // The level buttons in level order: entry i is the button of level i+1. Each starts
    // non-interactable in the scene; this screen only ever unlocks.
    std::vector<Ref<GameObject>> LevelsToUnlock;

    void start() override;
    void update() override;

    void selection(int level);
    void backbtn();
    void Gameplayy();
    Routine completedads();
    Routine failedads();

    static void describe(ClassInfo<lvlslct>& c);

private:
    void refreshUnlocks();
    void warnNotAButton(GameObject& entry);

    int unlockedLevels = 0;
    bool warnedNotAButton = false;
};

}  // namespace kestravel
