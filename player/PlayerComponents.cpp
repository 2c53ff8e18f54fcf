#include "player/PlayerComponents.h"

#include "platform/core/Registry.h"

void registerPlayerComponents() {}
