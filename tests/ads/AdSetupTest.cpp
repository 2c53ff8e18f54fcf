// The per-scene ad set-up, the medium-rectangle hider and the promotion links.
#include "ads/adInitialize.h"
#include "ads/adspromo.h"
#include "ads/hidebanner.h"
#include "platform/app/LinkOpener.h"

#include "AdsWorld.h"

using namespace kestravel;

namespace {

// The layout the set-up applies after its delay. These four and the three hidden slots below make
// up all seven, so a test that checks both lists leaves no slot out.
const std::vector<std::string> kMenuShown = {"topLeft", "topRight", "medium", "bottomRight"};
const std::vector<std::string> kMenuHidden = {"bottomCentre", "bottomLeft", "topCentre"};
const std::vector<std::string> kAllSlots = {"topLeft",     "topRight",     "topCentre", "bottomLeft",
                                            "bottomRight", "bottomCentre", "medium"};

class AdSetup : public AdsWorld {
protected:
    // Puts all seven slots on screen through the manager. A slot that was not shown before looks
    // the same after a hide, so tests call this first to make the hides visible. It needs a live
    // manager.
    void showEverySlot() {
        AdsManager& m = *AdsManager::Instance();
        for (auto op : {&AdsManager::showBannerTopLeft, &AdsManager::showBannerTopRight, &AdsManager::showBannerTopCenter,
                        &AdsManager::showBannerBottomLeft, &AdsManager::showBannerBottomRight,
                        &AdsManager::showBannerBottomCenter, &AdsManager::showBannerMediums})
            (m.*op)();
    }
};

TEST_F(AdSetup, FirstSetUpCreatesEveryAdWithTheScenesIdentifiers) {
    // Starts frozen, so that a scale of 1 after loading proves the set-up reset it.
    Time::setTimeScale(0);
    load("splash");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The flag is static and starts as true. Clearing it is what keeps a later scene from
    // repeating the set-up.
    EXPECT_FALSE(adInitialize::initializeOnce);

    ASSERT_EQ(ads().banners().size(), 7u);
    for (BannerView* banner : ads().banners()) EXPECT_EQ(banner->adUnitId(), "banner-unit");
    for (const std::string& slot : kAllSlots) EXPECT_TRUE(banner(slot)["created"].get<bool>()) << slot;
    EXPECT_EQ(ads().banners().front()->size(), AdSize::MediumRectangle) << "the medium slot is created first";

    ASSERT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(ads().interstitials().front()->adUnitId(), "interstitial-unit");
    EXPECT_EQ(ads().videoNet().gameId(), "videonet-game");
    EXPECT_EQ(ads().rewardBasedVideo().adUnitId(), "rewarded-unit");
    EXPECT_EQ(ads().rewardBasedVideo().requests(), 1);
    EXPECT_EQ(prefs().getInt("completNext"), 20);
    // The one pending call is the delayed menu layout, which the tests below follow to its moment.
    EXPECT_EQ(world.scheduler().pendingCalls(), 1u);
}

TEST_F(AdSetup, ASecondSceneOnlyResetsTheTimeScale) {
    load("splash");
    // Differs from the 20 that the first set-up writes, so a second write would show.
    prefs().setInt("completNext", 3);
    // Goes past the layout at step 30. The queue is then empty, and a call pending after the next
    // load could only come from that load.
    step(40);
    const auto before = state();
    Time::setTimeScale(0);

    load("Level1");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(ads().banners().size(), 7u);
    EXPECT_EQ(ads().interstitials().size(), 1u);
    EXPECT_EQ(ads().rewardBasedVideo().requests(), 1);
    EXPECT_EQ(ads().videoNet().gameId(), "videonet-game");
    EXPECT_EQ(prefs().getInt("completNext"), 3) << "writes nothing";
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u) << "schedules nothing";
    EXPECT_EQ(state()["banners"], before["banners"]);
}

TEST_F(AdSetup, EachTestWorldIsAFreshProcess) {
    // These statics would outlive a test on their own. Finding them at their starting values, and
    // then getting all seven banners, shows that the fixture resets them and that tests don't
    // depend on their order.
    EXPECT_TRUE(adInitialize::initializeOnce);
    EXPECT_FALSE(AdsManager::_instance);
    load("splash");
    EXPECT_EQ(ads().banners().size(), 7u);
}

TEST_F(AdSetup, MenuLayoutFollowsHalfASecondAfterWaking) {
    load("splash");
    // Thirty steps make half a second. At 29 nothing may be visible yet, and the single step below
    // reaches the moment of the layout.
    step(29);
    for (const std::string& slot : kAllSlots) EXPECT_FALSE(visible(slot)) << slot;
    showEverySlot();  // so that the layout's hides can be seen

    step();
    for (const std::string& slot : kMenuShown) EXPECT_TRUE(visible(slot)) << slot;
    for (const std::string& slot : kMenuHidden) EXPECT_FALSE(visible(slot)) << slot;
}

TEST_F(AdSetup, MenuLayoutWaitsWhileTimeIsFrozen) {
    load("splash");
    Time::setTimeScale(0);
    // Four times the normal wait, yet none of it counts at scale 0. The 30 steps after the thaw
    // are the layout's full delay.
    step(120);
    EXPECT_FALSE(visible("topLeft"));
    Time::setTimeScale(1);
    step(30);
    EXPECT_TRUE(visible("topLeft"));
}

TEST_F(AdSetup, WithNoManagerEveryAdCallIsSkippedButTheSetUpIsSpent) {
    // A scene with the set-up but without a manager. The flag is still cleared and the preference
    // still written, while the calls that need a manager are skipped with a warning.
    load("bare");
    EXPECT_FALSE(adInitialize::initializeOnce);
    EXPECT_EQ(prefs().getInt("completNext"), 20);
    EXPECT_EQ(countLine("warning: no AdsManager in the loaded scenes: adInitialize set-up skipped"), 1);
    EXPECT_EQ(countLine("warning: no AdsManager in the loaded scenes: hidebanner.start skipped"), 1);
    // Long enough for both delayed calls: the layout at half a second and the second hide at two
    // seconds. Two warnings at load and two here make the four counted below.
    step(120);
    EXPECT_EQ(countLine("warning: no AdsManager in the loaded scenes: adInitialize.showAdmobBanner skipped"), 1);
    EXPECT_EQ(countLine("warning: no AdsManager in the loaded scenes: hidebanner.hidee skipped"), 1);
    EXPECT_EQ(warningCount(), 4);

    // This scene does bring a manager, but the flag is already spent, so no banners are created.
    load("splash");
    EXPECT_TRUE(ads().banners().empty()) << "no later scene repeats the set-up";
    EXPECT_NE(AdsManager::Instance(), nullptr);
}

TEST_F(AdSetup, ForwardingOperationsReachTheManager) {
    // With loads of 200 frames and no steps taken, nothing finishes loading here. Each show
    // therefore meets an ad that isn't ready, and the request counts are exact.
    ads().setLoadFrames("admob", 200);
    load("splash");
    adInitialize& setup = *world.find("/Setup")->getComponent<adInitialize>();
    AdsManager& manager = *AdsManager::Instance();
    InterstitialAd& interstitial = *ads().interstitials().front();
    RewardBasedVideoAd& video = ads().rewardBasedVideo();

    setup.showAdmobInterstitial();
    EXPECT_TRUE(manager.showAdmobInsterstitial);
    // One request came from the set-up, the second from this show, which found nothing loaded.
    EXPECT_EQ(interstitial.requests(), 2);
    setup.hideInterstitial();
    EXPECT_FALSE(manager.showAdmobInsterstitial);

    setup.requestAdmobRewarded();
    EXPECT_EQ(video.requests(), 2);
    setup.showAdmobRewarded();  // nothing loaded yet: requests again
    EXPECT_EQ(video.requests(), 3);
    EXPECT_EQ(countLine("Reward based video ad is not ready yet."), 1);

    setup.showVideoNetAD();
    EXPECT_FALSE(ads().videoNet().isShowing());

    showEverySlot();
    setup.hideAdmobBanner();
    for (const std::string& slot : kAllSlots) EXPECT_TRUE(visible(slot)) << "hideBanner has no effect";
    // Unlike the hide above, this applies the menu layout at once, so the three slots outside it
    // disappear.
    setup.showAdmobBanner();
    for (const std::string& slot : kMenuHidden) EXPECT_FALSE(visible(slot)) << slot;
}

class HideBanner : public AdsWorld {};

TEST_F(HideBanner, HidesTheMediumRectangleAtStartAndAgainTwoSecondsLater) {
    AdsManager& manager = makeManager();
    manager.initAdmobBannerMedium("banner-unit");
    // The top-left banner is the control: it stays visible if the hider touches nothing but the
    // medium one.
    manager.initAdmobBannerTopLeft("banner-unit");
    manager.showBannerMediums();
    manager.showBannerTopLeft();
    world.createObject("Hider").addComponent<hidebanner>();

    step();
    EXPECT_FALSE(visible("medium"));
    EXPECT_TRUE(visible("topLeft")) << "only the medium rectangle is touched";
    // Shown again by hand, so that the second, delayed hide has something to act on.
    manager.showBannerMediums();
    // The delay is 120 steps, counted from the step that ran the start. After 119 the banner is
    // still there, and the next step removes it.
    step(119);
    EXPECT_TRUE(visible("medium"));
    step();
    EXPECT_FALSE(visible("medium"));
}

// Two delayed calls meet on one slot. The layout shows the medium banner at step 30, and the hider
// takes it away at 30 + 89 + 1 = 120, while the top-left one stays.
TEST_F(HideBanner, WithTheFirstSetUpTheMediumIsShownAtHalfASecondAndHiddenAtTwo) {
    load("hidden");
    EXPECT_FALSE(visible("medium"));
    step(30);
    EXPECT_TRUE(visible("medium"));
    EXPECT_TRUE(visible("topLeft"));
    step(89);
    EXPECT_TRUE(visible("medium"));
    step();
    EXPECT_FALSE(visible("medium"));
    EXPECT_TRUE(visible("topLeft"));
}

// One key for openlink and the page it should open.
struct LinkCase {
    const char* key;
    const char* url;  // null: no link opens
};

class PromoLinks : public AdsWorld, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(PromoLinks, OpenlinkOpensOnlyTheExactKeysStorePage) {
    GameObject& buttons = world.createObject("Promo");
    adspromo& promo = *buttons.addComponent<adspromo>();
    // The operation itself succeeds even for an unknown key: such a key opens nothing and gives no
    // error.
    ASSERT_FALSE(callOperation(promo, "openlink", GetParam().key));
    const auto& opened = world.service<LinkOpener>().opened();
    // Compares the whole list, so a second link opened by the same call would fail too.
    if (GetParam().url) EXPECT_EQ(opened, std::vector<std::string>{GetParam().url});
    else EXPECT_TRUE(opened.empty());
}

// The null cases pin down exact matching: another letter case, a trailing space or an unlisted key
// opens no page.
INSTANTIATE_TEST_SUITE_P(
    Adspromo, PromoLinks,
    ::testing::Values(LinkCase{"wolf", "https://play.google.com/store/apps/details?id=com.kestravel.wolfhunt"},
                      LinkCase{"deer", "https://play.google.com/store/apps/details?id=com.kestravel.deerhunt"},
                      LinkCase{"sniper", "https://play.google.com/store/apps/details?id=com.kestravel.junglesniper"},
                      LinkCase{"snow", "https://play.google.com/store/apps/details?id=com.kestravel.snowhunter"},
                      LinkCase{"rhino", "https://play.google.com/store/apps/details?id=com.kestravel.rhinorampage"},
                      LinkCase{"Wolf", nullptr}, LinkCase{"RHINO", nullptr}, LinkCase{"tiger", nullptr},
                      LinkCase{"wolf ", nullptr}, LinkCase{"", nullptr}));

}  // namespace
