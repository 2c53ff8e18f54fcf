/*
 * Checks the JSON snapshot that state() returns and the driver calls that change its settings.
 * Each test builds its own networks, drives them through banners, interstitials, the rewarded
 * video or the video network, and compares a new snapshot with the expected object. Banners are
 * reported only through slots that were declared and then tagged, so declareSlots() runs before
 * tagBanner(). A requested ad turns up as loaded only after enough calls to pump(), while shows
 * and settings changes are visible in the next snapshot without one.
 */
#include "AdTestSupport.h"

#include <set>

using namespace kestravel;

namespace {
// A set drops the order of the keys, so comparing two of them fails on a missing field as well as
// on an extra one.
std::set<std::string> keysOf(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.insert(key);
    return keys;
}

// What a declared slot reports while no banner is tagged to it; created is the field that sets it
// apart from a tagged banner that is still unloaded and hidden.
const nlohmann::json kEmptySlot = {{"created", false}, {"loaded", false}, {"visible", false}};

// The game's ad manager declares these; the networks report whatever slots they are given.
void declareSlots(AdNetworks& ads) {
    // The fresh-state test spells these names out again, so a slot added here fails there until
    // its list follows.
    ads.declareBannerSlots({"topLeft", "topRight", "topCentre", "bottomLeft", "bottomRight", "bottomCentre", "medium", "generic"});
}
}  // namespace

using AdNetworksState = AdsTest;

TEST_F(AdNetworksState, FreshNetworksReportEveryFieldUnset) {
    AdNetworks ads;
    declareSlots(ads);
    nlohmann::json state = ads.state();

    EXPECT_EQ(keysOf(state), (std::set<std::string>{"banners", "interstitial", "rewarded", "videonet", "settings"}));
    EXPECT_EQ(keysOf(state["banners"]), (std::set<std::string>{"topLeft", "topRight", "topCentre", "bottomLeft",
                                                               "bottomRight", "bottomCentre", "medium", "generic"}));
    for (const auto& [slot, value] : state["banners"].items()) EXPECT_EQ(value, kEmptySlot) << slot;
    // Whole objects are compared from here on, so a new field in the state breaks the test even if
    // its value is a plain zero or false.
    EXPECT_EQ(state["interstitial"], (nlohmann::json{
                                         {"created", false}, {"loaded", false}, {"showing", false}, {"requests", 0}, {"shows", 0}}));
    EXPECT_EQ(state["rewarded"], (nlohmann::json{{"loaded", false}, {"showing", false}, {"requests", 0}, {"shows", 0}}));
    EXPECT_EQ(state["videonet"],
              (nlohmann::json{{"initialized", false}, {"ready", false}, {"showing", false}, {"shows", 0}}));
    // Json numbers compare by value, so 1 and 1.0 count as equal: this pins the default settings
    // but not their number types.
    EXPECT_EQ(state["settings"], (nlohmann::json{{"admobFill", 1.0},
                                                 {"admobLoadFrames", 30},
                                                 {"videoNetFill", 1.0},
                                                 {"videoNetLoadFrames", 30},
                                                 {"seed", 1},
                                                 {"rewardType", "coins"},
                                                 {"rewardAmount", 1.0}}));
}

TEST_F(AdNetworksState, BannersReportThroughTheirTaggedSlot) {
    AdNetworks ads({.admobLoadFrames = 1});
    declareSlots(ads);
    BannerView* top = ads.newBannerView("top", AdSize::Banner, AdPosition::TopLeft);
    BannerView* medium = ads.newBannerView("medium", AdSize::MediumRectangle, AdPosition::Bottom);
    // Shown but never tagged, so no slot may report it. Its position is Top, yet topCentre must
    // stay empty below: the tag decides the slot, not the place on screen.
    ads.newBannerView("untagged", AdSize::Banner, AdPosition::Top)->show();
    ASSERT_TRUE(ads.tagBanner(top, "topLeft"));
    ASSERT_TRUE(ads.tagBanner(medium, "medium"));
    // Only the top banner asks for an ad, and one pump is enough with admobLoadFrames at 1. The
    // medium one is shown without a load, which proves that loaded and visible are reported
    // separately.
    top->loadAd(AdRequest{});
    ads.pump();
    top->show();
    medium->show();

    nlohmann::json banners = ads.state()["banners"];
    EXPECT_EQ(banners["topLeft"], (nlohmann::json{{"created", true}, {"loaded", true}, {"visible", true}}));
    EXPECT_EQ(banners["medium"], (nlohmann::json{{"created", true}, {"loaded", false}, {"visible", true}}));
    for (const char* slot : {"topRight", "topCentre", "bottomLeft", "bottomRight", "bottomCentre", "generic"}) {
        EXPECT_EQ(banners[slot], kEmptySlot) << slot;
    }
}

TEST_F(AdNetworksState, RetaggingASlotReportsTheNewBanner) {
    AdNetworks ads;
    declareSlots(ads);
    BannerView* old = ads.newBannerView("old", AdSize::Banner, AdPosition::Bottom);
    BannerView* fresh = ads.newBannerView("new", AdSize::Banner, AdPosition::Bottom);
    // Only the old banner is made visible, so a slot that still pointed at it after the second tag
    // would report true.
    old->show();
    ads.tagBanner(old, "bottomCentre");
    ads.tagBanner(fresh, "bottomCentre");

    EXPECT_EQ(ads.state()["banners"]["bottomCentre"]["visible"], false);
}

TEST_F(AdNetworksState, TaggingRefusesUnknownSlotsAndForeignBanners) {
    AdNetworks ads;
    declareSlots(ads);
    // A second set of networks with the same slots, so that its banner is refused for belonging
    // elsewhere and not for a bad slot name.
    AdNetworks other;
    declareSlots(other);
    BannerView* mine = ads.newBannerView("mine", AdSize::Banner, AdPosition::Top);
    BannerView* theirs = other.newBannerView("theirs", AdSize::Banner, AdPosition::Top);

    EXPECT_FALSE(ads.tagBanner(mine, "topMiddle"));
    EXPECT_FALSE(ads.tagBanner(theirs, "topLeft"));
    EXPECT_FALSE(ads.tagBanner(nullptr, "topLeft"));
    // A refused tag leaves the slot as it was; had either topLeft call taken effect, created would
    // be true.
    EXPECT_EQ(ads.state()["banners"]["topLeft"], kEmptySlot);
    EXPECT_TRUE(Log::contains("warning: ads: unknown banner slot \"topMiddle\""));
}

TEST_F(AdNetworksState, InterstitialsAreReportedTogether) {
    AdNetworks ads({.admobLoadFrames = 1});
    InterstitialAd* first = ads.newInterstitial("first");
    InterstitialAd* second = ads.newInterstitial("second");
    first->loadAd(AdRequest{});
    second->loadAd(AdRequest{});
    // Asking twice raises the request count, so the total is 1 from the first ad and 2 from the
    // second.
    second->loadAd(AdRequest{});
    ads.pump();
    // Showing uses up the first ad's load. The combined loaded therefore comes from the second ad
    // and showing from the first: the flags are true if either ad has them, and the counts are
    // sums.
    first->show();

    EXPECT_EQ(ads.state()["interstitial"],
              (nlohmann::json{{"created", true}, {"loaded", true}, {"showing", true}, {"requests", 3}, {"shows", 1}}));
}

TEST_F(AdNetworksState, FullScreenAdsReportShowing) {
    AdNetworks ads({.admobLoadFrames = 1, .videoNetLoadFrames = 1});
    ads.rewardBasedVideo().loadAd(AdRequest{}, "unit");
    ads.videoNet().initialize("game", true);
    // Both load times are one frame, so a single pump makes the rewarded video and the video
    // network's ad ready together.
    ads.pump();
    EXPECT_EQ(ads.state()["rewarded"]["loaded"], true);
    EXPECT_EQ(ads.state()["videonet"], (nlohmann::json{{"initialized", true}, {"ready", true}, {"showing", false}, {"shows", 0}}));

    ads.rewardBasedVideo().show();
    EXPECT_EQ(ads.state()["rewarded"], (nlohmann::json{{"loaded", false}, {"showing", true}, {"requests", 1}, {"shows", 1}}));
    // Ends the rewarded video so that the screen is free for the other network's show, and so that
    // the last check finds its showing flag cleared.
    ads.finishVideo();

    ads.videoNet().show();
    EXPECT_EQ(ads.state()["videonet"], (nlohmann::json{{"initialized", true}, {"ready", false}, {"showing", true}, {"shows", 1}}));
    EXPECT_EQ(ads.state()["rewarded"]["showing"], false);
}

TEST_F(AdNetworksState, DriverControlsChangeTheSettings) {
    struct Case {
        // The name the driver passes, followed by the two settings keys that this network's
        // controls must change.
        const char* network;
        const char* fillKey;
        const char* framesKey;
    };
    for (const Case& c : {Case{"admob", "admobFill", "admobLoadFrames"},
                          Case{"videonet", "videoNetFill", "videoNetLoadFrames"}}) {
        SCOPED_TRACE(c.network);
        AdNetworks ads;
        // setFill takes a yes or no, which the settings hold as a rate: false becomes 0.0 and true
        // becomes 1.0.
        EXPECT_TRUE(ads.setFill(c.network, false));
        EXPECT_TRUE(ads.setLoadFrames(c.network, 7));
        EXPECT_EQ(ads.state()["settings"][c.fillKey], 0.0);
        EXPECT_EQ(ads.state()["settings"][c.framesKey], 7);
        EXPECT_TRUE(ads.setFill(c.network, true));
        // Zero frames is the lowest accepted value; the next test has -1 refused.
        EXPECT_TRUE(ads.setLoadFrames(c.network, 0));
        EXPECT_EQ(ads.state()["settings"][c.fillKey], 1.0);
        EXPECT_EQ(ads.state()["settings"][c.framesKey], 0);
    }
}

TEST_F(AdNetworksState, DriverControlsRefuseBadInput) {
    AdNetworks ads;
    // A copy taken before the bad calls, so the comparison at the end covers every setting and not
    // just the ones the calls name.
    nlohmann::json before = ads.state()["settings"];

    // Network names must match exactly: "AdMob" is refused for its capitals alone.
    for (const char* network : {"unity", "AdMob", ""}) {
        EXPECT_FALSE(ads.setFill(network, false)) << network;
        EXPECT_FALSE(ads.setLoadFrames(network, 3)) << network;
    }
    EXPECT_FALSE(ads.setLoadFrames("admob", -1));

    EXPECT_EQ(ads.state()["settings"], before);
    EXPECT_TRUE(Log::contains("warning: ads: unknown network \"unity\""));
}

TEST_F(AdNetworksState, SetFillChangesWhatLoads) {
    AdNetworks ads({.admobLoadFrames = 1, .videoNetLoadFrames = 1});
    ads.setFill("admob", false);
    ads.setFill("videonet", false);
    ads.rewardBasedVideo().loadAd(AdRequest{}, "unit");
    ads.videoNet().initialize("game", true);
    // Five frames where one would do, so the missing ads are due to the fill setting and not to a
    // load still under way.
    pumpFrames(ads, 5);
    EXPECT_FALSE(ads.rewardBasedVideo().isLoaded());
    EXPECT_FALSE(ads.videoNet().isReady());

    ads.setFill("admob", true);
    ads.setFill("videonet", true);
    // The rewarded video needs a new request after its failed load. The video network is not
    // initialized again: it keeps trying by itself and is ready on the next pump.
    ads.rewardBasedVideo().loadAd(AdRequest{}, "unit");
    ads.pump();
    EXPECT_TRUE(ads.rewardBasedVideo().isLoaded());
    EXPECT_TRUE(ads.videoNet().isReady());
}
