/*
 * Exposes the state field to the registry and supplies the callback that nulls the singleton.
 */
#include "level/GameManager.h"

namespace kestravel {

void GameManager::describe(ClassInfo<GameManager>& c) {
    c.field("mainstate", &GameManager::mainstate);
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
