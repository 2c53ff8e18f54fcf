#include "ads/hidebanner.h"

#include "ads/AdsManager.h"

namespace kestravel {

void hidebanner::start() {
    AdsManager::withInstance("hidebanner.start", [](AdsManager& ads) {
        ads.hideBanner();
        ads.hideBannerMedium();
    });
    invoke("hidee", 2.0f);
}

void hidebanner::hidee() {
    AdsManager::withInstance("hidebanner.hidee", [](AdsManager& ads) {
        ads.hideBanner();
        ads.hideBannerMedium();
    });
}

// Private, but registered: the delayed call finds it by name.
void hidebanner::describe(ClassInfo<hidebanner>& c) { c.op("hidee", &hidebanner::hidee); }

}  // namespace kestravel
