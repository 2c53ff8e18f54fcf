// Scene data, buttons, delayed calls and the driver reach the ad components by name only: every
// name they may use must be registered, with the argument it takes.
#include "AdsWorld.h"

using namespace kestravel;

namespace {

// Checks the registry that turns class and member names into calls. Each operation in the list
// becomes a test of its own, which looks up the class, then the operation, then compares the kind
// of argument. Settings and state fields are checked together in one last test. A renamed or
// unregistered member still compiles, and these lists are what makes it fail.
struct Named {
    const char* className;
    const char* op;
    ArgKind arg;
};

class AdsRegistration : public ::testing::TestWithParam<Named> {
protected:
    void SetUp() override { registerAllComponents(); }
};

TEST_P(AdsRegistration, OperationIsRegisteredWithItsArgument) {
    const ClassInfoBase* info = Registry::instance().find(GetParam().className);
    // Stops the test here, since the next line goes through the pointer.
    ASSERT_NE(info, nullptr);
    const OpInfo* op = info->op(GetParam().op);
    ASSERT_NE(op, nullptr) << GetParam().op;
    // The kind matters as much as the name: an operation listed with a string must not be
    // registered without one, nor the other way round.
    EXPECT_EQ(op->arg, GetParam().arg);
}

// Called when the suite is instantiated, before any SetUp, so it only builds names and does not
// touch the registry.
std::vector<Named> operations() {
    std::vector<Named> all;
    // These take one string, the unit or game id.
    for (const char* op : {"initAdmobBannerTopLeft", "initAdmobBannerTopRight", "initAdmobBannerTopCentre",
                           "initAdmobBannerBottomLeft", "initAdmobBannerBottomRight", "initAdmobBannerBottomCentre",
                           "initAdmobBannerMedium", "initAdmobInterstitial", "InitVideoNetadd",
                           "RequestRewardBasedVideo"})
        all.push_back({"AdsManager", op, ArgKind::String});
    // Names are matched as text, so their uneven spelling and capitals must stay exactly as
    // registered.
    for (const char* op :
         {"showBanner", "showBannerTopLeft", "showBannerTopRight", "showBannerTopCenter", "showBannerBottomLeft",
          "showBannerBottomRight", "showBannerBottomCenter", "showBannerMediums", "hideBanner", "hideBannertopLeft",
          "hideBannertopRight", "hideBannertopCentre", "hideBannerbottomLeft", "hideBannerbottomRight",
          "hideBannerbottomCentre", "hideBannerMedium", "ShowInterstitail", "showAdmob", "ShowAdmobVideoNet",
          "HideAdmobInterstitial", "ShowVideoNetADS", "showVideoNet", "showVideoNetAdmob", "ShowRewardBasedVideo",
          "showRewardedVideoNet", "ShowRewardedVideoNetADS", "lvlLoad"})
        all.push_back({"AdsManager", op, ArgKind::None});
    // The same jobs without an argument; the ids of this component are fields, checked below.
    for (const char* op : {"showAdmobBanner", "hideAdmobBanner", "hideInterstitial", "requestAdmobRewarded",
                           "showAdmobRewarded", "showAdmobInterstitial", "showVideoNetAD"})
        all.push_back({"adInitialize", op, ArgKind::None});
    all.push_back({"hidebanner", "hidee", ArgKind::None});
    all.push_back({"adspromo", "openlink", ArgKind::String});
    return all;
}

// One test for each entry, so a missing name does not hide the ones after it.
INSTANTIATE_TEST_SUITE_P(Ads, AdsRegistration, ::testing::ValuesIn(operations()),
                         [](const ::testing::TestParamInfo<Named>& info) {
                             // Joins class and operation, which keeps the test names unique as
                             // long as no operation is listed twice for a class.
                             return std::string(info.param.className) + "_" + info.param.op;
                         });

// A plain test does not run the fixture's SetUp, so it registers the components itself.
TEST(AdsRegistrationFields, TheSettingsAndTheStateTheDriverReadsAreFields) {
    registerAllComponents();
    for (auto [className, field] : std::vector<std::pair<const char*, const char*>>{
             {"AdsManager", "showAdmobInsterstitial"},
             {"AdsManager", "rewardedVideoID"},
             {"adInitialize", "BannerId"},
             {"adInitialize", "InterstitialId"},
             {"adInitialize", "videoNetId"},
             {"adInitialize", "admobRewardedVideo"}}) {
        const ClassInfoBase* info = Registry::instance().find(className);
        ASSERT_NE(info, nullptr) << className;
        // Only the presence of the field is checked, not its type or value.
        EXPECT_NE(info->field(field), nullptr) << className << "." << field;
    }
}

}  // namespace
