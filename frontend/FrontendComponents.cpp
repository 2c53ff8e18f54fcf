#include "frontend/FrontendComponents.h"

#include "platform/core/Registry.h"

void registerFrontendComponents() {}
