#include "ads/AdsComponents.h"

#include "platform/core/Registry.h"

void registerAdsComponents() {}
