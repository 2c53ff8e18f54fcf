/*
 * Checks single banners: what they keep from their creation, how show() and hide() set their
 * visibility, and that their pointers last. Visibility is a plain state apart from loading, so it
 * can be tested on a banner whose load failed. The last test pins the pixel size of each banner
 * format.
 */
#include "AdTestSupport.h"

using namespace kestravel;

using BannerViewTest = AdsTest;

TEST_F(BannerViewTest, KeepsWhatItWasMadeWith) {
    AdNetworks ads;
    BannerView* banner = ads.newBannerView("ca-banner", AdSize::MediumRectangle, AdPosition::BottomLeft);
    EXPECT_EQ(banner->adUnitId(), "ca-banner");
    EXPECT_EQ(banner->size(), AdSize::MediumRectangle);
    EXPECT_EQ(banner->position(), AdPosition::BottomLeft);
    EXPECT_FALSE(banner->isLoaded());
    EXPECT_FALSE(banner->isVisible()) << "a new banner waits to be shown";
}

TEST_F(BannerViewTest, LastOfShowAndHideWinsWhetherLoadedOrNot) {
    // A fill of 0.0 makes the load fail, so the rest runs on a banner without an ad.
    AdNetworks ads({.admobFill = 0.0, .admobLoadFrames = 1});
    BannerView* banner = ads.newBannerView("ca-banner", AdSize::Banner, AdPosition::Top);
    banner->loadAd(AdRequest{});
    ads.pump();
    ASSERT_FALSE(banner->isLoaded());

    banner->show();
    EXPECT_TRUE(banner->isVisible());
    // Shows are not counted: two shows and one hide leave it hidden, and two hides and one show
    // leave it visible.
    banner->show();
    banner->hide();
    EXPECT_FALSE(banner->isVisible());
    banner->hide();
    banner->show();
    EXPECT_TRUE(banner->isVisible());
}

TEST_F(BannerViewTest, PointersStayValidAsMoreBannersAreMade) {
    AdNetworks ads;
    BannerView* first = ads.newBannerView("first", AdSize::Banner, AdPosition::Top);
    first->show();
    // Enough banners to make a growing array move its elements. The first pointer must still be
    // good afterwards, because callers hold on to what newBannerView() gave them.
    for (int i = 0; i < 100; ++i) ads.newBannerView("more", AdSize::Banner, AdPosition::Bottom);

    ASSERT_EQ(ads.banners().size(), 101u);
    // Banners are listed in the order they were made.
    EXPECT_EQ(ads.banners().front(), first);
    EXPECT_EQ(first->adUnitId(), "first");
    EXPECT_TRUE(first->isVisible());
}

TEST(AdSize, Dimensions) {
    struct Case {
        AdSize size;
        int width;
        int height;
    };
    for (const Case& c : {Case{AdSize::Banner, 320, 50}, Case{AdSize::MediumRectangle, 300, 250}}) {
        EXPECT_EQ(adSizeWidth(c.size), c.width);
        EXPECT_EQ(adSizeHeight(c.size), c.height);
    }
}
