#include "wildlife/WildlifeComponents.h"

#include "platform/core/Registry.h"

void registerWildlifeComponents() {}
