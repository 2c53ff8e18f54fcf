#include "level/LevelComponents.h"

#include "platform/core/Registry.h"

void registerLevelComponents() {}
