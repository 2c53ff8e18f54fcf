#include "level/GameManager.h"

void GameManager::describe(ClassInfo<GameManager>& c) {
    c.field("mainstate", &GameManager::mainstate);
    c.statics([] { instance = nullptr; });
}
