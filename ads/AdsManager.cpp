/*
 * Creates the ad objects through the world's AdNetworks service, keeps plain pointers to them, and
 * turns show, hide and request calls into calls on those pointers. An ad's init or request call
 * must come before its show or hide; until then the pointer is null and the call only logs a
 * warning. Network events come back through handlers that hold a Ref to the manager: they reload a
 * closed ad, show an interstitial that was waited for, or grant the reward. Both rewarded paths
 * end in grantLevelPass, which writes the preferences and starts the coroutine that loads scene
 * "1".
 */
#include "ads/AdsManager.h"

#include <charconv>

namespace kestravel {

namespace {
// Looked up on each call, so the service belongs to whichever world is current at that moment.
AdNetworks& networks() { return World::current().service<AdNetworks>(); }

// The shortest text that reads back as the same number, so a whole amount prints without a
// fraction ("1", not "1.000000").
std::string numberText(double value) {
    // The shortest round-trip form of a double takes at most 24 characters, such as
    // "-2.2250738585072014e-308", so 32 is enough. to_chars writes no terminating zero, so the
    // string is built from the range up to end: 2.5 gives "2.5".
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

void warnNotCreated(const char* op, const char* what) {
    Log::warn(std::string("AdsManager.") + op + ": " + what + " not created yet; skipped");
}
}  // namespace

// Tries the cached Ref first, then searches the current world, so a caller can get a manager whose
// awake has not set the Ref yet. A manager found that way is cached and made persistent here. With
// no world, or no manager in it, the answer is null and nothing is cached, so the next call
// searches again.
AdsManager* AdsManager::Instance() {
    if (AdsManager* manager = _instance.get()) return manager;
    if (!World::exists()) return nullptr;
    AdsManager* found = World::current().findComponent<AdsManager>();
    if (!found) return nullptr;
    _instance = found;
    found->gameObject().world().dontDestroyOnLoad(found->gameObject());
    return found;
}

// Keeps one manager across scene loads. The first to wake takes _instance and is made persistent;
// a later one, arriving with another scene, destroys its own game object. If Instance() has
// already cached this very object, neither branch runs, since the persistence was set there.
void AdsManager::awake() {
    networks().declareBannerSlots(kBannerSlots);
    if (!_instance) {
        _instance = this;
        gameObject().world().dontDestroyOnLoad(gameObject());
    } else if (_instance.get() != this) {
        gameObject().world().destroy(gameObject());
    }
}

// The slot is taken by reference, so the new view lands in the caller's member, the same one that
// showSlot and hideSlot are later given.
void AdsManager::initBanner(BannerView*& slot, const char* slotName, const std::string& admobID, AdSize size,
                            AdPosition position) {
    // A slot holds one banner for the whole process; a second one would be left on screen
    // where no show or hide can reach it.
    if (slot) {
        Log::warn(std::string("AdsManager: the ") + slotName + " banner exists already; not created again");
        return;
    }
    AdNetworks& ads = networks();
    // Declared in awake too; repeated here because a manager found through Instance() may be asked
    // for a banner before it has woken.
    ads.declareBannerSlots(kBannerSlots);
    slot = ads.newBannerView(admobID, size, position);
    // The seven init methods below pass names that are listed in kBannerSlots, so the tag matches
    // a declared slot.
    ads.tagBanner(slot, slotName);
    slot->loadAd(AdRequestBuilder().build());
}

void AdsManager::initAdmobBannerTopLeft(std::string admobID) {
    initBanner(bannerViewtopLeft, "topLeft", admobID, AdSize::Banner, AdPosition::TopLeft);
}
void AdsManager::initAdmobBannerTopRight(std::string admobID) {
    initBanner(bannerViewtopRight, "topRight", admobID, AdSize::Banner, AdPosition::TopRight);
}
// The centre placements use the plain Top and Bottom positions, which name no side.
void AdsManager::initAdmobBannerTopCentre(std::string admobID) {
    initBanner(bannerViewtopCentre, "topCentre", admobID, AdSize::Banner, AdPosition::Top);
}
void AdsManager::initAdmobBannerBottomLeft(std::string admobID) {
    initBanner(bannerViewbottomLeft, "bottomLeft", admobID, AdSize::Banner, AdPosition::BottomLeft);
}
void AdsManager::initAdmobBannerBottomRight(std::string admobID) {
    initBanner(bannerViewbottomRight, "bottomRight", admobID, AdSize::Banner, AdPosition::BottomRight);
}
void AdsManager::initAdmobBannerBottomCentre(std::string admobID) {
    initBanner(bannerViewbottomCentre, "bottomCentre", admobID, AdSize::Banner, AdPosition::Bottom);
}
// Shares the bottom-left corner with the bottom-left banner; callers show one and hide the other.
void AdsManager::initAdmobBannerMedium(std::string admobID) {
    initBanner(bannerViewmedium, "medium", admobID, AdSize::MediumRectangle, AdPosition::BottomLeft);
}

// A null slot means that its init has not run. It is reported under op, the public method's name,
// and the caller goes on, so one empty slot does not stop the rest of a layout.
void AdsManager::showSlot(BannerView* slot, const char* op) {
    if (slot) slot->show();
    else warnNotCreated(op, "banner");
}

void AdsManager::hideSlot(BannerView* slot, const char* op) {
    if (slot) slot->hide();
    else warnNotCreated(op, "banner");
}

// Nothing fills the generic slot, so this only ever logs that it is empty.
void AdsManager::showBanner() { showSlot(bannerView, "showBanner"); }
// Sets all seven banners, so the result does not depend on the layout applied before. The medium
// rectangle is shown, so the bottom-left banner in the same corner has to be hidden.
void AdsManager::menuLayout() {
    showBannerTopLeft();
    showBannerTopRight();
    showBannerMediums();
    showBannerBottomRight();
    hideBannerbottomCentre();
    hideBannerbottomLeft();
    hideBannertopCentre();
}

// Also sets all seven, with the opposite choice for the shared corner: the bottom-left banner is
// shown and the medium rectangle hidden.
void AdsManager::selectionLayout() {
    showBannerTopLeft();
    showBannerTopRight();
    showBannerBottomRight();
    showBannerBottomLeft();
    hideBannerbottomCentre();
    hideBannertopCentre();
    hideBannerMedium();
}

void AdsManager::inLevelLayout() {
    hideBannerbottomCentre();
    hideBannerbottomLeft();
    hideBannerbottomRight();
    hideBannertopCentre();
    hideBannerMedium();
    hideBannertopLeft();
    showBannerTopRight();
}

// Changes the shared corner alone and leaves the other five banners as they were, so the result
// builds on the layout before it. After menuLayout, for example, top-left, top-right and
// bottom-right stay shown and the bottom-left banner replaces the medium rectangle.
void AdsManager::playLayout() {
    hideBannerMedium();
    showBannerBottomLeft();
}

// Reverses playLayout: menuLayout, then playLayout, then this gives menuLayout's set of banners
// again.
void AdsManager::backLayout() {
    showBannerMediums();
    hideBannerbottomLeft();
}

// Differs from menuLayout in hiding the top-left banner and the medium rectangle; with the
// bottom-left banner hidden as well, the shared corner stays empty.
void AdsManager::leaderboardLayout() {
    showBannerTopRight();
    showBannerBottomRight();
    hideBannerbottomCentre();
    hideBannerbottomLeft();
    hideBannertopCentre();
    hideBannerMedium();
    hideBannertopLeft();
}

void AdsManager::showBannerTopLeft() { showSlot(bannerViewtopLeft, "showBannerTopLeft"); }
void AdsManager::showBannerTopRight() { showSlot(bannerViewtopRight, "showBannerTopRight"); }
// No layout calls this or showBannerBottomCenter; the layouts that touch those two banners hide
// them.
void AdsManager::showBannerTopCenter() { showSlot(bannerViewtopCentre, "showBannerTopCenter"); }
void AdsManager::showBannerBottomLeft() { showSlot(bannerViewbottomLeft, "showBannerBottomLeft"); }
void AdsManager::showBannerBottomRight() { showSlot(bannerViewbottomRight, "showBannerBottomRight"); }
void AdsManager::showBannerBottomCenter() { showSlot(bannerViewbottomCentre, "showBannerBottomCenter"); }
void AdsManager::showBannerMediums() { showSlot(bannerViewmedium, "showBannerMediums"); }

// Callers still call it in their layouts; it has never had an effect.
void AdsManager::hideBanner() {}
void AdsManager::hideBannertopLeft() { hideSlot(bannerViewtopLeft, "hideBannertopLeft"); }
// No layout calls this one: the four full layouts all show the top-right banner.
void AdsManager::hideBannertopRight() { hideSlot(bannerViewtopRight, "hideBannertopRight"); }
void AdsManager::hideBannertopCentre() { hideSlot(bannerViewtopCentre, "hideBannertopCentre"); }
void AdsManager::hideBannerbottomLeft() { hideSlot(bannerViewbottomLeft, "hideBannerbottomLeft"); }
void AdsManager::hideBannerbottomRight() { hideSlot(bannerViewbottomRight, "hideBannerbottomRight"); }
void AdsManager::hideBannerbottomCentre() { hideSlot(bannerViewbottomCentre, "hideBannerbottomCentre"); }
void AdsManager::hideBannerMedium() { hideSlot(bannerViewmedium, "hideBannerMedium"); }

AdRequest AdsManager::createAdRequest() { return AdRequestBuilder().build(); }

// The first load is requested before the handlers are attached. That order works because events
// are delivered in the frame's ad pump and not from inside loadAd.
void AdsManager::initAdmobInterstitial(std::string interstitialID) {
    // One interstitial per process, reloaded in place; a second would carry a second pair of handlers.
    if (interstitial) {
        Log::warn("AdsManager: the interstitial exists already; not created again");
        return;
    }
    interstitial = networks().newInterstitial(interstitialID);
    interstitial->loadAd(AdRequestBuilder().build());
    // The handlers hold a Ref rather than a raw this, since the interstitial belongs to the
    // world's AdNetworks and not to this component. The text given to with() names the handler.
    Ref<AdsManager> self = this;
    interstitial->onAdClosed.attach([self] { self.with("AdsManager.admobClosed", [](AdsManager& m) { m.admobClosed(); }); });
    interstitial->onAdLoaded.attach(
        [self] { self.with("AdsManager interstitial loaded handler", [](AdsManager& m) { m.interstitialLoaded(); }); });
}

// Completes a ShowInterstitail call that found nothing loaded. The flag is cleared before the
// show, so one request leads to one showing; with the flag down, the loaded ad waits for a later
// show call.
void AdsManager::interstitialLoaded() {
    if (!showAdmobInsterstitial) return;
    showAdmobInsterstitial = false;
    interstitial->show();
}

// Requests the next interstitial as soon as one closes, so that it has the time until the next
// show call to load.
void AdsManager::admobClosed() {
    Log::info("interstitial closed.");
    requestInterstitial();
}

// Loads into the existing object, so the two handlers attached at creation serve each new ad as
// well.
void AdsManager::requestInterstitial() {
    if (interstitial) interstitial->loadAd(AdRequestBuilder().build());
}

// Shows the interstitial now or once it has loaded: with nothing loaded, it leaves a pending show
// that interstitialLoaded carries out. The wait has no time limit, so the ad may appear well after
// the call unless HideAdmobInterstitial cancels it.
void AdsManager::ShowInterstitail() {
    if (!interstitial) {
        warnNotCreated("ShowInterstitail", "interstitial");
        return;
    }
    if (interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    // Raised before the request, so the flag is already up when the loaded event arrives.
    showAdmobInsterstitial = true;
    requestInterstitial();
}

// Unlike ShowInterstitail, this does not raise showAdmobInsterstitial: with nothing loaded, the
// moment passes without an ad and the request serves a later call. A flag that ShowInterstitail
// raised earlier stays up, and then the ad does show on loading.
void AdsManager::showLoadedInterstitialOrRequest(const char* op) {
    if (!interstitial) {
        warnNotCreated(op, "interstitial");
        return;
    }
    if (interstitial->isLoaded()) interstitial->show();
    else requestInterstitial();
}

void AdsManager::showAdmob() { showLoadedInterstitialOrRequest("showAdmob"); }
// Despite its name it never uses VideoNet: the moments after a level ends get an interstitial or nothing.
void AdsManager::ShowAdmobVideoNet() { showLoadedInterstitialOrRequest("ShowAdmobVideoNet"); }

// Cancels a pending show and nothing more: an interstitial already on screen stays, and a load
// under way goes on and is kept for later.
void AdsManager::HideAdmobInterstitial() { showAdmobInsterstitial = false; }

// The first id wins: once VideoNet is initialized, a call with another id changes nothing.
void AdsManager::InitVideoNetadd(std::string _videoNetId) {
    VideoNet& videoNet = networks().videoNet();
    if (!videoNet.isInitialized()) videoNet.initialize(_videoNetId, false);
}

// Passes no result callback, so a video shown this way grants no level pass. With no video ready
// it returns without a log line.
void AdsManager::ShowVideoNetADS() {
    VideoNet& videoNet = networks().videoNet();
    if (videoNet.isReady()) videoNet.show();
}

void AdsManager::showVideoNet() { ShowVideoNetADS(); }

// The fallback can take effect late: with no video ready and no interstitial loaded,
// ShowInterstitail leaves a pending show and the ad appears when its load finishes.
void AdsManager::showVideoNetAdmob() {
    VideoNet& videoNet = networks().videoNet();
    if (videoNet.isReady()) videoNet.show();
    else ShowInterstitail();
}

// Testing readiness here keeps the call silent when no video is ready; ShowRewardedVideoNetADS
// called directly logs that case.
void AdsManager::showRewardedVideoNet() {
    if (networks().videoNet().isReady()) ShowRewardedVideoNetADS();
}

void AdsManager::ShowRewardedVideoNetADS() {
    VideoNet& videoNet = networks().videoNet();
    if (!videoNet.isReady()) {
        Log::info("VideoNetAD Failed to Fetch");
        return;
    }
    // The result arrives after this method has returned, so the callback carries a Ref to the
    // manager, as the interstitial's handlers do.
    Ref<AdsManager> self = this;
    videoNet.show(ShowOptions{[self](ShowResult result) {
        self.with("AdsManager VideoNet result handler", [result](AdsManager& m) { m.HandleVideoNetResult(result); });
    }});
}

// Finished is the one result that grants the pass; another result is logged by name and has no
// further effect.
void AdsManager::HandleVideoNetResult(ShowResult result) {
    const std::string name = showResultName(result);
    Log::info(name);
    if (result == ShowResult::Finished) grantLevelPass();
    else Log::info("No award given. Result was :: " + name);
}

// Serves the first request and each reload. The static flag keeps a repeated request from
// attaching the six handlers again; with a second set, one watched video would run the reward
// handler twice. Calling this is also what fills rewardBasedVideo, which ShowRewardBasedVideo
// needs.
void AdsManager::RequestRewardBasedVideo(std::string rewardedID) {
    // Remembered for the reloads that ShowRewardBasedVideo and HandleRewardBasedVideoClosed start.
    // The parameter is a copy, so those two can pass rewardedVideoID itself.
    rewardedVideoID = rewardedID;
    rewardBasedVideo = &networks().rewardBasedVideo();
    if (!rewardHandlersAttached_) {
        rewardHandlersAttached_ = true;
        Ref<AdsManager> self = this;
        RewardBasedVideoAd& video = *rewardBasedVideo;
        video.onAdLoaded.attach([self] {
            self.with("AdsManager.HandleRewardBasedVideoLoaded", [](AdsManager& m) { m.HandleRewardBasedVideoLoaded(); });
        });
        // The inner lambda captures message by reference, so it relies on with() running it before
        // this handler returns.
        video.onAdFailedToLoad.attach([self](const std::string& message) {
            self.with("AdsManager.HandleRewardBasedVideoFailedToLoad",
                      [&message](AdsManager& m) { m.HandleRewardBasedVideoFailedToLoad(message); });
        });
        video.onAdOpening.attach([self] {
            self.with("AdsManager.HandleRewardBasedVideoOpened", [](AdsManager& m) { m.HandleRewardBasedVideoOpened(); });
        });
        video.onAdStarted.attach([self] {
            self.with("AdsManager.HandleRewardBasedVideoStarted", [](AdsManager& m) { m.HandleRewardBasedVideoStarted(); });
        });
        video.onAdRewarded.attach([self](const std::string& type, double amount) {
            self.with("AdsManager.HandleRewardBasedVideoRewarded",
                      [&type, amount](AdsManager& m) { m.HandleRewardBasedVideoRewarded(type, amount); });
        });
        video.onAdClosed.attach([self] {
            self.with("AdsManager.HandleRewardBasedVideoClosed", [](AdsManager& m) { m.HandleRewardBasedVideoClosed(); });
        });
    }
    rewardBasedVideo->loadAd(createAdRequest(), rewardedID);
}

// Does not wait for a load: with no video ready it starts a request and returns, and the player
// has to ask again. There is no pending flag as there is for the interstitial.
void AdsManager::ShowRewardBasedVideo() {
    if (!rewardBasedVideo) {
        warnNotCreated("ShowRewardBasedVideo", "rewarded video");
        return;
    }
    if (rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
        return;
    }
    RequestRewardBasedVideo(rewardedVideoID);
    Log::info("Reward based video ad is not ready yet.");
}

void AdsManager::HandleRewardBasedVideoLoaded() { Log::info("HandleRewardBasedVideoLoaded event received."); }

// A failed load is not retried from here; the next attempt comes with ShowRewardBasedVideo or
// another explicit request.
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdsManager::HandleRewardBasedVideoOpened() { Log::info("HandleRewardBasedVideoOpened event received"); }

void AdsManager::HandleRewardBasedVideoStarted() { Log::info("HandleRewardBasedVideoStarted event received"); }

// The amount and type are only logged, so a reward of 1 and a reward of 50 both grant a single
// pass. "GetReward" holds the string "true", not a number, and is flushed before the pass is
// granted.
void AdsManager::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
    Log::info("HandleRewardBasedVideoRewarded event received for " + numberText(amount) + " " + type);
    Prefs& store = prefs();
    store.setString("GetReward", "true");
    store.flush();
    grantLevelPass();
}

// Requests the next video whether or not the closed one was watched to the end, since the reward
// has its own event.
void AdsManager::HandleRewardBasedVideoClosed() {
    Log::info("HandleRewardBasedVideoClosed event received");
    RequestRewardBasedVideo(rewardedVideoID);
}

// The level being played counts as passed (never lowering "levels") but earns no score, and the
// main menu is told to open on level selection.
void AdsManager::grantLevelPass() {
    Prefs& store = prefs();
    // With "levelselect" 5 and "levels" 3, "levels" becomes 5; with 2 and 3 it stays 3. When the
    // two are equal, the same value is written again.
    if (store.getInt("levelselect") >= store.getInt("levels")) store.setInt("levels", store.getInt("levelselect"));
    store.setInt("nextlvl", 10);
    // The coroutine is started by name, so this string has to match the routine registered in
    // describe.
    startCoroutine("lvlLoad");
}

// Counts frames rather than seconds: it has to run while a finished level holds the time scale at 0.
Routine AdsManager::lvlLoad() {
    // The first wait and the 25 in the loop, for frames 1 to 25, make 26 waits; at 26 the test
    // fails and the scene is loaded.
    int frames = 0;
    co_await waitSeconds(0);
    while (++frames < 26) co_await waitSeconds(0);
    // The argument is a scene name, the text "1", and not build index 1.
    World::current().loadScene("1");
}

// Publishes fields, operations and the coroutine under text names, and callers that use those
// names depend on them: a renamed method must keep its old string here. The layouts and the event
// handlers are not registered, so they are reached from C++ only.
void AdsManager::describe(ClassInfo<AdsManager>& c) {
    c.field("showAdmobInsterstitial", &AdsManager::showAdmobInsterstitial)
        .field("rewardedVideoID", &AdsManager::rewardedVideoID)
        .op("initAdmobBannerTopLeft", &AdsManager::initAdmobBannerTopLeft)
        .op("initAdmobBannerTopRight", &AdsManager::initAdmobBannerTopRight)
        .op("initAdmobBannerTopCentre", &AdsManager::initAdmobBannerTopCentre)
        .op("initAdmobBannerBottomLeft", &AdsManager::initAdmobBannerBottomLeft)
        .op("initAdmobBannerBottomRight", &AdsManager::initAdmobBannerBottomRight)
        .op("initAdmobBannerBottomCentre", &AdsManager::initAdmobBannerBottomCentre)
        .op("initAdmobBannerMedium", &AdsManager::initAdmobBannerMedium)
        .op("showBanner", &AdsManager::showBanner)
        .op("showBannerTopLeft", &AdsManager::showBannerTopLeft)
        .op("showBannerTopRight", &AdsManager::showBannerTopRight)
        .op("showBannerTopCenter", &AdsManager::showBannerTopCenter)
        .op("showBannerBottomLeft", &AdsManager::showBannerBottomLeft)
        .op("showBannerBottomRight", &AdsManager::showBannerBottomRight)
        .op("showBannerBottomCenter", &AdsManager::showBannerBottomCenter)
        .op("showBannerMediums", &AdsManager::showBannerMediums)
        .op("hideBanner", &AdsManager::hideBanner)
        .op("hideBannertopLeft", &AdsManager::hideBannertopLeft)
        .op("hideBannertopRight", &AdsManager::hideBannertopRight)
        .op("hideBannertopCentre", &AdsManager::hideBannertopCentre)
        .op("hideBannerbottomLeft", &AdsManager::hideBannerbottomLeft)
        .op("hideBannerbottomRight", &AdsManager::hideBannerbottomRight)
        .op("hideBannerbottomCentre", &AdsManager::hideBannerbottomCentre)
        .op("hideBannerMedium", &AdsManager::hideBannerMedium)
        .op("initAdmobInterstitial", &AdsManager::initAdmobInterstitial)
        .op("ShowInterstitail", &AdsManager::ShowInterstitail)
        .op("showAdmob", &AdsManager::showAdmob)
        .op("ShowAdmobVideoNet", &AdsManager::ShowAdmobVideoNet)
        .op("HideAdmobInterstitial", &AdsManager::HideAdmobInterstitial)
        .op("InitVideoNetadd", &AdsManager::InitVideoNetadd)
        .op("ShowVideoNetADS", &AdsManager::ShowVideoNetADS)
        .op("showVideoNet", &AdsManager::showVideoNet)
        .op("showVideoNetAdmob", &AdsManager::showVideoNetAdmob)
        .op("RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo)
        .op("ShowRewardBasedVideo", &AdsManager::ShowRewardBasedVideo)
        .op("showRewardedVideoNet", &AdsManager::showRewardedVideoNet)
        .op("ShowRewardedVideoNetADS", &AdsManager::ShowRewardedVideoNetADS)
        .routine("lvlLoad", &AdsManager::lvlLoad)
        .statics([] {
            // Both statics go back to their starting values together. A flag left true would keep
            // RequestRewardBasedVideo from attaching handlers to the video object of a new world.
            _instance = nullptr;
            rewardHandlersAttached_ = false;
        });
}

}  // namespace kestravel
