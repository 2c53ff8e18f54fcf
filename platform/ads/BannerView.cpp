/*
 * A load request arms a timer, and the pump call that reaches the due frame makes one fill draw; a
 * miss leaves the banner unloaded until loadAd is called again.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdRuntime.h"

namespace kestravel {

BannerView::BannerView(AdRuntime& runtime, std::string adUnitId, AdSize size, AdPosition position)
    : runtime_(runtime), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::loadAd(const AdRequest&) {
    if (loaded_) return;
    load_.arm(runtime_.loadDue(AdNetwork::AdMob));
}

void BannerView::show() { visible_ = true; }

void BannerView::hide() { visible_ = false; }

void BannerView::pump() {
    if (load_.fire(runtime_.frame())) loaded_ = runtime_.drawFill(AdNetwork::AdMob);
}

}  // namespace kestravel
