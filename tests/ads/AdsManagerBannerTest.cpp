// The ad manager as a persistent singleton, its accessor, and its seven banner slots.
#include "AdsWorld.h"

#include <algorithm>

using namespace kestravel;

namespace {

// One row for each banner slot, so that a test can loop over the slots. The operations are held as
// text and run through callOperation, so their spelling must match the manager's exactly, uneven
// capitals included: "showBannerTopLeft" but "hideBannertopLeft".
struct Slot {
    const char* name;  // as the networks' state names it
    const char* create;
    const char* show;
    const char* hide;
    // A pointer to member: `manager.*slot.field` reads this slot's banner from a given manager.
    BannerView* AdsManager::*field;
    AdSize size;
    AdPosition position;
};

// Built once, on first use, and the same objects are returned afterwards. Tests rely on this when
// they compare rows by address. The medium and bottom-left rows share one position on purpose, and
// a test below covers that.
const std::vector<Slot>& slots() {
    static const std::vector<Slot> all = {
        {"topLeft", "initAdmobBannerTopLeft", "showBannerTopLeft", "hideBannertopLeft", &AdsManager::bannerViewtopLeft,
         AdSize::Banner, AdPosition::TopLeft},
        {"topRight", "initAdmobBannerTopRight", "showBannerTopRight", "hideBannertopRight",
         &AdsManager::bannerViewtopRight, AdSize::Banner, AdPosition::TopRight},
        {"topCentre", "initAdmobBannerTopCentre", "showBannerTopCenter", "hideBannertopCentre",
         &AdsManager::bannerViewtopCentre, AdSize::Banner, AdPosition::Top},
        {"bottomLeft", "initAdmobBannerBottomLeft", "showBannerBottomLeft", "hideBannerbottomLeft",
         &AdsManager::bannerViewbottomLeft, AdSize::Banner, AdPosition::BottomLeft},
        {"bottomRight", "initAdmobBannerBottomRight", "showBannerBottomRight", "hideBannerbottomRight",
         &AdsManager::bannerViewbottomRight, AdSize::Banner, AdPosition::BottomRight},
        {"bottomCentre", "initAdmobBannerBottomCentre", "showBannerBottomCenter", "hideBannerbottomCentre",
         &AdsManager::bannerViewbottomCentre, AdSize::Banner, AdPosition::Bottom},
        {"medium", "initAdmobBannerMedium", "showBannerMediums", "hideBannerMedium", &AdsManager::bannerViewmedium,
         AdSize::MediumRectangle, AdPosition::BottomLeft},
    };
    return all;
}

// Runs an operation by name and fails the test if it returns an error. ASSERT_FALSE leaves just
// this helper, so the calling test carries on after a failure.
void call(Component& component, const std::string& op, const Json& arg = nullptr) {
    auto error = callOperation(component, op, arg);
    ASSERT_FALSE(error) << *error;
}

// Creates no manager of its own, because these tests are about how and when one comes to exist.
class AdsManagerSingleton : public AdsWorld {};

TEST_F(AdsManagerSingleton, LaterSceneCopyDestroysItsOwnObjectAndTheFirstSurvives) {
    load("splash");
    AdsManager* first = AdsManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, world.find("/Ads")->getComponent<AdsManager>());

    // This scene holds a manager of its own. The label proves that the scene did load, so a count
    // of 1 means its copy gave way, and the equal pointers show which of the two survived.
    load("MAINMENU");
    EXPECT_EQ(label(), "menu");
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(AdsManager::Instance(), first);
    EXPECT_EQ(world.findComponent<AdsManager>(), first);

    load("Level1");
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(AdsManager::Instance(), first) << "the manager outlives a scene without one";
}

TEST_F(AdsManagerSingleton, AccessorBeforeWakeFindsTheManagerAndKeepsItAlive) {
    GameObject& holder = world.createObject("Ads");
    // An inactive object doesn't wake its components, so the manager exists here without having
    // registered itself.
    holder.setActive(false);
    AdsManager* manager = holder.addComponent<AdsManager>();

    // The accessor has to find the unwoken manager and record it as the instance. Otherwise the
    // wake below would have nothing to recognise itself by.
    EXPECT_EQ(AdsManager::Instance(), manager);
    holder.setActive(true);  // wakes now and finds itself already the instance
    EXPECT_EQ(AdsManager::_instance.get(), manager);
    EXPECT_FALSE(holder.destroyed());

    // Brings a second manager. The first was adopted through the accessor and not by its own wake,
    // and must outlive the scene change all the same.
    load("MAINMENU");
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_FALSE(holder.destroyed());
}

TEST_F(AdsManagerSingleton, SetUpThatWakesFirstReachesTheManagerOfItsScene) {
    // In this scene the set-up wakes before the manager does, so its calls go through the
    // accessor's search. Seven banners show that none of them was lost.
    load("early");
    AdsManager* manager = world.find("/Ads")->getComponent<AdsManager>();
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_EQ(ads().banners().size(), 7u) << "the set-up created the slots through the not yet woken manager";

    load("MAINMENU");
    EXPECT_EQ(managerCount(), 1);
    EXPECT_EQ(AdsManager::Instance(), manager);
}

TEST_F(AdsManagerSingleton, NoManagerLoadedGivesNoneAndCallersSkipWithOneWarning) {
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    int calls = 0;
    // The false result tells the caller that the callback did not run, and the counter confirms
    // it.
    EXPECT_FALSE(AdsManager::withInstance("test caller", [&](AdsManager&) { ++calls; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"warning: no AdsManager in the loaded scenes: test caller skipped"});
    EXPECT_EQ(managerCount(), 0) << "the accessor never creates a manager";
}

TEST_F(AdsManagerSingleton, HandlersOfADestroyedManagerAreSkippedWithAWarning) {
    AdsManager& manager = makeManager();
    // Both loads take three frames, so they are still under way when the manager is destroyed.
    ads().setLoadFrames("admob", 3);
    manager.initAdmobInterstitial("interstitial-unit");
    manager.RequestRewardBasedVideo("rewarded-unit");
    world.destroy(manager.gameObject());
    // One step more than the load takes. The interstitial belongs to the network and finishes
    // loading without its manager, but the handlers must notice that the manager is gone and warn
    // instead of using it.
    step(4);
    EXPECT_TRUE(ads().interstitials().front()->isLoaded());
    EXPECT_EQ(countLine("HandleRewardBasedVideoLoaded event received."), 0);
    EXPECT_GE(warningCount(), 2);
}

class AdsManagerBanners : public AdsWorld {
protected:
    // Made while the fixture is constructed, so each test body starts with a manager and no
    // banners.
    AdsManager& manager = makeManager();
    void createAll() {
        for (const Slot& slot : slots()) call(manager, slot.create, "banner-unit");
    }
};

TEST_F(AdsManagerBanners, EachCreateMakesItsSlotsBannerAndLoadsIt) {
    // Two frames, matched by the step(2) after the loop.
    ads().setLoadFrames("admob", 2);
    for (const Slot& slot : slots()) {
        SCOPED_TRACE(slot.create);
        // Each slot gets an identifier of its own, so a create that filled the wrong field would
        // be caught by the identifier check below.
        call(manager, slot.create, std::string("unit-") + slot.name);
        BannerView* view = manager.*slot.field;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size(), slot.size);
        EXPECT_EQ(view->position(), slot.position);
        EXPECT_EQ(view->adUnitId(), std::string("unit-") + slot.name);
        EXPECT_TRUE(banner(slot.name)["created"].get<bool>()) << "tagged for the driver";
    }
    step(2);
    for (const Slot& slot : slots()) EXPECT_TRUE(banner(slot.name)["loaded"].get<bool>()) << slot.name;
    // The eighth name has no create operation in the table, and making the other seven must leave
    // it and its field empty.
    EXPECT_FALSE(banner("generic")["created"].get<bool>());
    EXPECT_EQ(manager.bannerView, nullptr);
}

// Shows one slot at a time and checks all seven, which catches an operation wired to a neighbour.
// The hide ends each round with nothing visible, so the next starts from the same state.
TEST_F(AdsManagerBanners, ShowAndHideActOnTheirOwnSlotAlone) {
    createAll();
    for (const Slot& slot : slots()) {
        SCOPED_TRACE(slot.show);
        call(manager, slot.show);
        // The rows live in one static list, so equal addresses mean the same slot: exactly that
        // one should be visible.
        for (const Slot& other : slots()) EXPECT_EQ(visible(other.name), &other == &slot) << other.name;
        call(manager, slot.hide);
        for (const Slot& other : slots()) EXPECT_FALSE(visible(other.name)) << other.name;
    }
}

// Both banners sit at the bottom left, and the manager doesn't swap them by itself: callers hide
// one and show the other. Hiding one must leave its partner alone, in either direction.
TEST_F(AdsManagerBanners, MediumAndBottomLeftTakeTurnsInTheirCorner) {
    createAll();
    call(manager, "showBannerBottomLeft");
    call(manager, "showBannerMediums");
    call(manager, "hideBannerbottomLeft");
    EXPECT_TRUE(visible("medium"));
    EXPECT_FALSE(visible("bottomLeft"));

    call(manager, "hideBannerMedium");
    call(manager, "showBannerBottomLeft");
    EXPECT_FALSE(visible("medium"));
    EXPECT_TRUE(visible("bottomLeft"));
    EXPECT_EQ(manager.bannerViewmedium->position(), manager.bannerViewbottomLeft->position());
}

TEST_F(AdsManagerBanners, ShowAndHideBeforeCreationDoNothingAndCreateNothing) {
    for (const Slot& slot : slots()) {
        call(manager, slot.show);
        call(manager, slot.hide);
    }
    EXPECT_TRUE(ads().banners().empty());
    for (const Slot& slot : slots()) EXPECT_FALSE(banner(slot.name)["created"].get<bool>()) << slot.name;
    // Seven slots with one show and one hide each make 14.
    EXPECT_EQ(warningCount(), 14) << "one warning for each skipped call";

    // Creating the banners afterwards reveals whether a skipped show was kept and applied late.
    createAll();
    for (const Slot& slot : slots()) EXPECT_FALSE(visible(slot.name)) << "an earlier show was not remembered";
}

// The operations without a slot name are tried from both sides: the show while all slots are
// hidden, and the hide while all are visible, so an effect in either direction would be seen.
TEST_F(AdsManagerBanners, GenericShowAndHideChangeNothing) {
    createAll();
    call(manager, "showBanner");
    for (const Slot& slot : slots()) EXPECT_FALSE(visible(slot.name)) << slot.name;
    EXPECT_FALSE(banner("generic")["created"].get<bool>());

    for (const Slot& slot : slots()) call(manager, slot.show);
    // Drops the lines of the earlier calls, so the check below is about hideBanner alone.
    Log::clear();
    call(manager, "hideBanner");
    for (const Slot& slot : slots()) EXPECT_TRUE(visible(slot.name)) << slot.name;
    EXPECT_TRUE(Log::lines().empty()) << "hideBanner is silent: callers use it in every hide layout";
}

TEST_F(AdsManagerBanners, ASecondCreateKeepsTheSlotsFirstBanner) {
    call(manager, "initAdmobBannerTopLeft", "first-unit");
    BannerView* first = manager.bannerViewtopLeft;
    // Shown between the two creates, so a replaced banner would stay on screen while the field
    // pointed at its successor. The hide at the end proves that the field still controls the
    // visible one.
    call(manager, "showBannerTopLeft");
    call(manager, "initAdmobBannerTopLeft", "second-unit");
    EXPECT_EQ(manager.bannerViewtopLeft, first);
    EXPECT_EQ(ads().banners().size(), 1u);
    call(manager, "hideBannertopLeft");
    EXPECT_FALSE(visible("topLeft")) << "no banner is left on screen out of the game's reach";
}

// The driver's ads state names the manager's eight slots once it wakes, made or not.
TEST_F(AdsManagerSingleton, AWokenManagerDeclaresItsSlotsToTheNetworks) {
    // Before a manager wakes the list is empty, so the names found below must have come from it.
    EXPECT_TRUE(state()["banners"].empty()) << "the networks know no slot names of their own";
    makeManager();
    const nlohmann::json banners = state()["banners"];
    std::vector<std::string> reported;
    for (const auto& [slot, value] : banners.items()) {
        reported.push_back(slot);
        EXPECT_FALSE(value["created"].get<bool>()) << slot;
    }
    // A sorted copy, because the JSON object iterates in key order while the manager keeps an
    // order of its own.
    std::vector<std::string> expected = AdsManager::kBannerSlots;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(reported, expected);
}

}  // namespace
