/*
 * Adds the four ads component classes to the process-wide registry under their own names; finding
 * "AdsManager" there makes a repeat call return early.
 */
#include "ads/AdsComponents.h"

#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "ads/adspromo.h"
#include "ads/hidebanner.h"
#include "platform/core/Registry.h"

namespace kestravel {

void registerAdsComponents() {
    Registry& r = Registry::instance();
    if (r.find("AdsManager")) return;
    r.add<AdsManager>("AdsManager");
    r.add<adInitialize>("adInitialize");
    r.add<hidebanner>("hidebanner");
    r.add<adspromo>("adspromo");
}

}  // namespace kestravel
