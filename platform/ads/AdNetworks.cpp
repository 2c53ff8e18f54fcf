/*
 * Owns the simulated ads and carries them through time: a pump advances the shared runtime by one
 * frame, then gives the banners, interstitials and videos their turn. The player's actions search
 * for whichever ad is showing and end it. Load and fill settings live in the runtime handed to
 * each ad at construction. Banner slots are a separate layer of names that serves the state report
 * and does not affect ownership.
 */
#include "platform/ads/AdNetworks.h"

#include "platform/app/Log.h"

#include <algorithm>
#include <optional>

namespace kestravel {

namespace {
// Matching is exact, case included, so "AdMob" counts as unknown; the setters turn the empty
// result into false.
std::optional<AdNetwork> networkNamed(const std::string& name) {
    if (name == "admob") return AdNetwork::AdMob;
    if (name == "videonet") return AdNetwork::VideoNet;
    Log::warn("ads: unknown network \"" + name + "\"");
    return std::nullopt;
}
}  // namespace

// Members are built in declaration order, so runtime_ must stay declared ahead of rewarded_ and
// videoNet_, which take it here.
AdNetworks::AdNetworks(Settings settings) : runtime_(settings), rewarded_(runtime_), videoNet_(runtime_) {}

BannerView* AdNetworks::newBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
    // Each banner has its own heap allocation, so the returned pointer stays valid when the vector
    // grows. Ownership stays here; the caller must not delete it.
    banners_.push_back(std::unique_ptr<BannerView>(new BannerView(runtime_, adUnitId, size, position)));
    return banners_.back().get();
}

InterstitialAd* AdNetworks::newInterstitial(const std::string& adUnitId) {
    interstitials_.push_back(std::unique_ptr<InterstitialAd>(new InterstitialAd(runtime_, adUnitId)));
    return interstitials_.back().get();
}

void AdNetworks::pump() {
    // An ad's handler may call back into this method. Without the flag, the frame would advance
    // twice and ads would be pumped again from within their own events.
    if (pumping_) {
        Log::warn("ads: pump() called from inside an ad event; ignored");
        return;
    }
    pumping_ = true;
    // This comes first so that the ads below work against the new frame.
    runtime_.advanceFrame();
    // By index: a handler may create a new ad while we walk, which is not due on this frame anyway.
    for (size_t i = 0; i < banners_.size(); ++i) banners_[i]->pump();
    for (size_t i = 0; i < interstitials_.size(); ++i) interstitials_[i]->pump();
    rewarded_.pump();
    videoNet_.pump();
    pumping_ = false;
}

bool AdNetworks::finishVideo() { return endVideo(true, "finishVideo"); }
bool AdNetworks::skipVideo() { return endVideo(false, "skipVideo"); }

bool AdNetworks::endVideo(bool watched, const char* action) {
    // One call ends at most one video, and the rewarded one is looked at before VideoNet.
    if (rewarded_.isShowing()) {
        rewarded_.end(watched);
        return true;
    }
    if (videoNet_.isShowing()) {
        videoNet_.end(watched ? ShowResult::Finished : ShowResult::Skipped);
        return true;
    }
    Log::warn(std::string("ads: ") + action + "() with no video on screen; ignored");
    return false;
}

bool AdNetworks::closeFullScreen() {
    for (auto& interstitial : interstitials_) {
        if (interstitial->isShowing()) {
            interstitial->close();
            return true;
        }
    }
    // A video closed this way ends as not watched, because it goes through skipVideo().
    if (rewarded_.isShowing() || videoNet_.isShowing()) return skipVideo();
    Log::warn("ads: closeFullScreen() with no full-screen ad up; ignored");
    return false;
}

void AdNetworks::declareBannerSlots(const std::vector<std::string>& slots) {
    // try_emplace leaves an existing entry alone, so a slot that is already tagged keeps its
    // banner.
    for (const std::string& slot : slots) slots_.try_emplace(slot, nullptr);
}

bool AdNetworks::tagBanner(BannerView* banner, std::string slot) {
    // This must precede the assignment below, since operator[] would silently create an undeclared
    // slot.
    if (!slots_.count(slot)) {
        Log::warn("ads: unknown banner slot \"" + slot + "\"");
        return false;
    }
    // Only addresses are compared, so a foreign pointer is turned away without being dereferenced.
    // Null is refused too, so a tag cannot be cleared this way.
    auto owned = std::find_if(banners_.begin(), banners_.end(), [&](const auto& own) { return own.get() == banner; });
    if (owned == banners_.end()) {
        Log::warn("ads: banner for slot \"" + slot + "\" was not made by these networks");
        return false;
    }
    slots_[std::move(slot)] = banner;
    return true;
}

bool AdNetworks::setFill(const std::string& network, bool fill) {
    // The switch sets only the two extremes: true stores 1.0 and false 0.0, replacing any fraction
    // given at construction.
    auto which = networkNamed(network);
    if (!which) return false;
    (*which == AdNetwork::AdMob ? runtime_.settings.admobFill : runtime_.settings.videoNetFill) = fill ? 1.0 : 0.0;
    return true;
}

bool AdNetworks::setLoadFrames(const std::string& network, int frames) {
    auto which = networkNamed(network);
    if (!which) return false;
    // Zero is accepted; -1 is refused and the earlier value stays.
    if (frames < 0) {
        Log::warn("ads: load frames must not be negative, got " + std::to_string(frames));
        return false;
    }
    (*which == AdNetwork::AdMob ? runtime_.settings.admobLoadFrames : runtime_.settings.videoNetLoadFrames) = frames;
    return true;
}

nlohmann::json AdNetworks::state() const {
    nlohmann::json banners = nlohmann::json::object();
    for (const auto& [name, banner] : slots_) {
        // The null tests come first so that an untagged slot reads false three times instead of
        // dereferencing null.
        banners[name] = {{"created", banner != nullptr},
                                      {"loaded", banner && banner->isLoaded()},
                                      {"visible", banner && banner->isVisible()}};
    }

    // Loaded and showing may come from different ads. Two interstitials with 3 and 2 requests
    // report 5.
    bool loaded = false;
    bool showing = false;
    int requests = 0;
    int shows = 0;
    for (const auto& interstitial : interstitials_) {
        loaded = loaded || interstitial->isLoaded();
        showing = showing || interstitial->isShowing();
        requests += interstitial->requests();
        shows += interstitial->shows();
    }

    const Settings& settings = runtime_.settings;
    return {
        {"banners", banners},
        {"interstitial",
         {{"created", !interstitials_.empty()},
          {"loaded", loaded},
          {"showing", showing},
          {"requests", requests},
          {"shows", shows}}},
        {"rewarded",
         {{"loaded", rewarded_.isLoaded()},
          {"showing", rewarded_.isShowing()},
          {"requests", rewarded_.requests()},
          {"shows", rewarded_.shows()}}},
        {"videonet",
         {{"initialized", videoNet_.isInitialized()},
          {"ready", videoNet_.isReady()},
          {"showing", videoNet_.isShowing()},
          {"shows", videoNet_.shows()}}},
        {"settings",
         {{"admobFill", settings.admobFill},
          {"admobLoadFrames", settings.admobLoadFrames},
          {"videoNetFill", settings.videoNetFill},
          {"videoNetLoadFrames", settings.videoNetLoadFrames},
          {"seed", settings.seed},
          {"rewardType", settings.rewardType},
          {"rewardAmount", settings.rewardAmount}}},
    };
}

// The result is a snapshot in creation order; banners made later are not in it, and the pointers
// do not own anything.
std::vector<BannerView*> AdNetworks::banners() const {
    std::vector<BannerView*> all;
    for (const auto& banner : banners_) all.push_back(banner.get());
    return all;
}

std::vector<InterstitialAd*> AdNetworks::interstitials() const {
    std::vector<InterstitialAd*> all;
    for (const auto& interstitial : interstitials_) all.push_back(interstitial.get());
    return all;
}

}  // namespace kestravel
