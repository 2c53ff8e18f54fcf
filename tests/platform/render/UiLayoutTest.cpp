// The on-screen layer's decisions: which objects become panels and what they list, where
// panels and banners stand, which full-screen ad is up, how long a video has played and which
// font draws a label.
#include <gtest/gtest.h>

#include "platform/ads/AdNetworks.h"
#include "platform/kits/Scope.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/Camera.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

// Small scenes and plain rectangles go through the on-screen layer's functions, and the returned
// data is compared, so nothing is drawn. The fixture's tests share one World and one list of
// panels: the helpers add objects under a parent, uiPanels turns the scene into panels with their
// controls, and wantedPlace gives each a rectangle. The later tests need no scene and pass sizes,
// ad networks or times straight in. Where a result depends on earlier calls, as with ads and the
// video watch, the order of calls is part of what is tested.
class UiPanels : public ::testing::Test {
protected:
    // The position is local to the parent, with z at 0. Children made without one all stand at the
    // parent's origin, which the placement test relies on for its HUD.
    GameObject& child(GameObject& parent, const std::string& name, glm::vec2 at = {0, 0}) {
        GameObject& o = world.createObject(name, &parent);
        o.transform().setLocalPosition(glm::vec3(at, 0));
        return o;
    }
    Text& label(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 at = {0, 0}) {
        Text* t = child(parent, name, at).addComponent<Text>();
        t->text = text;
        return *t;
    }
    Button& button(GameObject& parent, const std::string& name, glm::vec2 at = {0, 0}) {
        return *child(parent, name, at).addComponent<Button>();
    }
    // Rebuilds the whole list on each call, so the result reflects the scene as it is now. The
    // pointer leads into the shared list and dangles once this is called again; a test that needs
    // several panels at once copies them. Null means no panel has that path.
    const UiPanel* panel(const std::string& path) {
        panels = uiPanels(world);
        for (const UiPanel& p : panels)
            if (p.path == path) return &p;
        return nullptr;
    }
    World world{renderWorldOptions()};
    std::vector<UiPanel> panels;
};

// A group out of sight hides the panels on it and under it, and only while it is out of sight;
// a disabled group hides nothing.
// An icon goes to the drawing beside the caption's word, which stays for what reads the panel.
TEST_F(UiPanels, ALabelsIconComesWithItsCaption) {
    GameObject& hud = world.createObject("Hud");
    Text& time = label(hud, "Time", "03:19");
    time.caption = "Time";
    time.icon = "clock";
    const UiPanel* p = panel("/Hud");
    // The null test comes first in the condition, and the assertion ends the test, so the reads of
    // controls[0] below are sound.
    ASSERT_TRUE(p && p->controls.size() == 1);
    EXPECT_EQ(p->controls[0].icon, "clock");
    EXPECT_EQ(p->controls[0].caption, "Time");
}

TEST_F(UiPanels, ACanvasGroupOutOfSightHidesItsPanelsWithoutDeactivatingThem) {
    GameObject& canvas = world.createObject("Canvas");
    button(canvas, "Gas");
    GameObject& row = child(canvas, "Row");
    button(row, "Left");
    CanvasGroup* group = canvas.addComponent<CanvasGroup>();
    // The second call replaces the list the first pointer led into, which is harmless because both
    // are only tested for null.
    EXPECT_TRUE(panel("/Canvas") && panel("/Canvas/Row"));
    group->shown = false;
    EXPECT_FALSE(panel("/Canvas"));
    EXPECT_FALSE(panel("/Canvas/Row")) << "a group hides everything under it";
    // Hiding through the group leaves the active flags alone, so code that asks whether these
    // objects are active still gets yes.
    EXPECT_TRUE(canvas.activeSelf() && row.activeInHierarchy());
    // shown is still false here. The panels return because a disabled group no longer counts, not
    // because it was shown again.
    group->setEnabled(false);
    EXPECT_TRUE(panel("/Canvas") && panel("/Canvas/Row"));
}

TEST_F(UiPanels, AnObjectWithControlChildrenListsTheActiveOnesInOrder) {
    GameObject& menu = world.createObject("Menu");
    label(menu, "Title", "Kestravel").fontSize = 64;
    button(menu, "Play").label = "Play";
    InputField* name = child(menu, "Name").addComponent<InputField>();
    name->text = "bob";
    name->characterLimit = 8;
    // Two ways to drop out of the list: an inactive object, and a disabled Text on an active
    // object. A disabled Button is different: it stays listed with enabled false, as
    // ButtonCaptionAndState checks. With the Image child, which is no control, six children give
    // three controls.
    button(menu, "Hidden").gameObject().setActive(false);
    label(menu, "Muted", "not shown").setEnabled(false);
    child(menu, "Decoration").addComponent<Image>();

    const UiPanel* p = panel("/Menu");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->title, "Menu");
    // Asserted, not just expected, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(p->controls.size(), 3u);
    EXPECT_EQ(p->controls[0].kind, UiControl::Kind::Label);
    EXPECT_EQ(p->controls[0].text, "Kestravel");
    EXPECT_EQ(p->controls[0].fontSize, 64);
    EXPECT_EQ(p->controls[1].kind, UiControl::Kind::Button);
    EXPECT_EQ(p->controls[1].path, "/Menu/Play");
    EXPECT_EQ(p->controls[2].kind, UiControl::Kind::InputField);
    EXPECT_EQ(p->controls[2].text, "bob");
    EXPECT_EQ(p->controls[2].characterLimit, 8);
    // The control leads back to the live component itself, not to a copy of its text.
    EXPECT_EQ(p->controls[2].field.get(), name);
}

TEST_F(UiPanels, OnlyActiveObjectsWithControlChildrenArePanels) {
    GameObject& canvas = world.createObject("Canvas");
    GameObject& group = child(canvas, "Group");
    button(group, "A");
    GameObject& closed = child(canvas, "Closed");
    button(closed, "B");
    closed.setActive(false);
    GameObject& own = world.createObject("OwnButton");
    own.addComponent<Button>();

    // Takes the full list rather than looking up one path, so an unexpected extra panel fails the
    // test too.
    panels = uiPanels(world);
    std::vector<std::string> paths;
    for (const UiPanel& p : panels) paths.push_back(p.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"/Canvas/Group"}))
        << "the canvas holds no controls itself, a closed panel is not shown, a control is not its own panel";
}

TEST_F(UiPanels, ButtonCaptionAndState) {
    GameObject& p = world.createObject("P");
    button(p, "Labelled").label = "Start";
    Button& texted = button(p, "Texted");
    // The button's own label is empty here, so the Text on the same object supplies the caption.
    // With neither, as in Bare, the object's name is used.
    texted.gameObject().addComponent<Text>()->text = "From text";
    button(p, "Bare");
    // A button that is not interactable and one whose component is disabled both stay in the list
    // and read as enabled false.
    button(p, "Locked").interactable = false;
    button(p, "Off").setEnabled(false);

    const UiPanel* panelP = panel("/P");
    ASSERT_TRUE(panelP);
    std::vector<std::pair<std::string, bool>> got;
    for (const UiControl& c : panelP->controls) {
        EXPECT_EQ(c.kind, UiControl::Kind::Button) << "a button with a Text is still a button";
        got.emplace_back(c.text, c.enabled);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                       {"Start", true}, {"From text", true}, {"Bare", true}, {"Locked", false}, {"Off", false}}));
}

TEST_F(UiPanels, RowsAnchorAndPlacementFollowTheCanvas) {
    GameObject& levels = world.createObject("Levels");
    // Makes a grid of two rows of three: x runs -100, 0, 100 and y is 100 for the first row, -100
    // for the second. For example, L4 stands at (0, -100).
    for (int i = 0; i < 6; ++i) button(levels, "L" + std::to_string(i), {float(i % 3) * 100 - 100, i < 3 ? 100.0f : -100.0f});
    label(levels, "Footer", "pick one", {0, -250});
    GameObject& hud = world.createObject("HUD");
    button(hud, "Gas");
    button(hud, "Brake");
    GameObject& pause = world.createObject("Pause");
    // The Image sits on the panel's own object, which makes the panel a backdrop. An Image on a
    // child would be mere decoration.
    pause.addComponent<Image>();
    button(pause, "Resume");

    // Copied out of the list, since the later panel() calls replace it.
    const UiPanel levelsPanel = *panel("/Levels");
    std::vector<bool> rows;
    for (const UiControl& c : levelsPanel.controls) rows.push_back(c.sameRow);
    // A control is marked when it stands level with the one before it. L0 has none before it, L3
    // drops from 100 to -100 and the footer drops to -250, so those three start rows.
    EXPECT_EQ(rows, (std::vector<bool>{false, true, true, false, true, true, false}));
    EXPECT_TRUE(levelsPanel.laidOut);
    // The anchor is the mean of the controls' positions: three at 100, three at -100 and one at
    // -250 sum to -250, over seven controls.
    EXPECT_NEAR(levelsPanel.anchor.y, -250.0f / 7.0f, 1e-3f);

    const glm::vec2 size(200, 100);
    const GuiRect laid = wantedPlace(levelsPanel, size, 1280, 720);
    EXPECT_FLOAT_EQ(laid.x + size.x / 2, 640.0f);
    EXPECT_FLOAT_EQ(laid.y + size.y / 2, 360.0f + 250.0f / 7.0f) << "canvas +y is up, the screen's is down";

    const UiPanel hudPanel = *panel("/HUD");
    // Both HUD buttons stand at the same spot, so their positions say nothing about where the
    // panel belongs and a default place is used.
    EXPECT_FALSE(hudPanel.laidOut);
    const GuiRect bottom = wantedPlace(hudPanel, size, 1280, 720);
    // Centred across: (1280 - 200) / 2.
    EXPECT_FLOAT_EQ(bottom.x, 540.0f);
    EXPECT_GT(bottom.y + size.y, 600.0f) << "an unplaced control group stands low";
    EXPECT_LE(bottom.y + size.y, 720.0f - 50.0f) << "above a bottom banner";

    const UiPanel pausePanel = *panel("/Pause");
    EXPECT_TRUE(pausePanel.backdrop);
    const GuiRect centred = wantedPlace(pausePanel, size, 1280, 720);
    // (720 - 100) / 2. Its single button is as unplaced as the HUD's, so without the backdrop this
    // panel would stand low.
    EXPECT_FLOAT_EQ(centred.y, 310.0f) << "a backdrop panel is a screen of its own: centred";
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap, and a panel
// moved flush against another counts as clear of it.
bool overlap(const GuiRect& a, const GuiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(UiPanels, TheSightFollowsTheScopeOfTheCameraThatShows) {
    EXPECT_FALSE(sightZoom(world)) << "no camera";
    GameObject& chase = world.createObject("Chase");
    chase.addComponent<Camera>();
    GameObject& shooter = world.createObject("Shooter");
    shooter.addComponent<Camera>();
    Scope* scope = shooter.addComponent<Scope>();
    // The result is an optional: empty means no sight is drawn at all, which differs from a zoom
    // of 1.
    EXPECT_FALSE(sightZoom(world)) << "the first camera shows, and it has no scope";
    chase.setActive(false);
    EXPECT_EQ(sightZoom(world), 1.0f) << "the bare eye still has a crosshair";
    scope->zoomIn();
    scope->zoomIn();
    EXPECT_EQ(sightZoom(world), 8.0f);
    // The scope's camera still shows, but a disabled scope counts as none, so the crosshair goes
    // as well.
    scope->setEnabled(false);
    EXPECT_FALSE(sightZoom(world));
}

TEST_F(UiPanels, TheHitMarkerShowsForAMomentOfRealTimeAfterAHit) {
    ShootingKit& kit = world.service<ShootingKit>();
    world.step();
    // So early in the run, a last-hit time that merely started at zero would look recent; a kit
    // with no hit must still show nothing.
    EXPECT_FALSE(hitMarkerShows(world)) << "no hit yet";
    kit.noteHit();
    EXPECT_TRUE(hitMarkerShows(world));
    world.clock().timeScale = 0;  // a paused game still lets the marker fade
    // Ten frames are about 0.17 s and the next ten bring it to about 0.33 s, so the marker's
    // duration must fall between the two. With timeScale at 0 game time stands still, and only
    // real time can end it.
    for (int frame = 0; frame < 10; ++frame) world.step(1.0 / 60.0);
    EXPECT_TRUE(hitMarkerShows(world));
    for (int frame = 0; frame < 10; ++frame) world.step(1.0 / 60.0);
    EXPECT_FALSE(hitMarkerShows(world)) << "gone after " << kHitMarkerSeconds << " s";
}

TEST(ArrangePanels, KeepsWantedPlacesAndMovesOverlapsToTheNearestFreePlace) {
    const std::vector<GuiRect> apart = {{10, 10, 100, 50}, {200, 10, 100, 50}};
    const auto kept = arrangePanels(apart, 1280, 720);
    EXPECT_FLOAT_EQ(kept[1].x, 200.0f);

    // The first covers y 300 to 400. The second, 60 tall at y 310, clears it by going 70 up or 90
    // down, against at least 180 sideways, so its x stays 520. The third wants exactly the first's
    // place.
    const std::vector<GuiRect> stacked = {{500, 300, 200, 100}, {520, 310, 200, 60}, {500, 300, 200, 100}};
    const auto moved = arrangePanels(stacked, 1280, 720);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_FLOAT_EQ(moved[0].x, 500.0f) << "the first keeps its place";
    for (size_t i = 0; i < moved.size(); ++i)
        for (size_t j = i + 1; j < moved.size(); ++j) EXPECT_FALSE(overlap(moved[i], moved[j])) << i << " and " << j;
    for (size_t i = 0; i < moved.size(); ++i) {
        EXPECT_FLOAT_EQ(moved[i].width, stacked[i].width);
        EXPECT_GE(moved[i].x, 0.0f);
        EXPECT_LE(moved[i].y + moved[i].height, 720.0f);
    }
    EXPECT_FLOAT_EQ(moved[1].x, 520.0f) << "moved up or down, the shortest way";

    // Sticks out 120 to the right and 80 below, so it is pulled back to 1280 - 200 and 720 - 100.
    const auto clamped = arrangePanels({{1200, 700, 200, 100}}, 1280, 720);
    EXPECT_FLOAT_EQ(clamped[0].x, 1080.0f);
    EXPECT_FLOAT_EQ(clamped[0].y, 620.0f);

    const auto crowded = arrangePanels({{0, 0, 1280, 720}, {100, 100, 300, 300}}, 1280, 720);
    EXPECT_FLOAT_EQ(crowded[1].x, 100.0f) << "with no free place it stays where it wanted to be";

    // Both have zero size and want the same point; neither pushes the other away.
    const auto unsized = arrangePanels({{600, 300, 0, 0}, {600, 300, 0, 0}}, 1280, 720);
    EXPECT_FLOAT_EQ(unsized[1].y, 300.0f) << "a panel not yet measured overlaps nothing";
}

// Opening a card, over a card not yet measured, moves no other panel: the HUD keeps the places it
// has with no card open, one panel still moved off another, and the cards stand where they want.
TEST(PanelPlaces, CardsStandWhereTheyWantAndMoveNoOtherPanel) {
    // The backdrop flag alone tells a card from a HUD panel here.
    const auto panel = [](const char* path, bool card) {
        UiPanel p;
        p.title = p.path = path;
        p.backdrop = card;
        return p;
    };
    const auto hud = [&](const char* path) { return panel(path, false); };
    const auto card = [&](const char* path) { return panel(path, true); };
    // In scene order: the cards come before the HUD's panels.
    const std::vector<UiPanel> open = {card("/Pause"), card("/Controls"), hud("/Scope"), hud("/Under"), hud("/Beside")};
    // Each entry belongs to the panel at the same index in open. The first card has no size yet,
    // the second covers part of Under, and Scope and Beside overlap, so one of those two has to
    // move.
    const std::vector<GuiRect> wanted = {
        {640, 360, 0, 0}, {442, 136, 396, 448}, {970, 436, 240, 68}, {700, 300, 200, 60}, {980, 440, 240, 68}};
    // The same HUD panels in the same order, so index k here matches index 2 + k with the cards
    // open.
    const std::vector<UiPanel> closed = {open[2], open[3], open[4]};
    const std::vector<GuiRect> closedWanted = {wanted[2], wanted[3], wanted[4]};

    const auto places = panelPlaces(open, wanted, 1280, 720);
    const auto withoutCards = panelPlaces(closed, closedWanted, 1280, 720);
    ASSERT_EQ(places.size(), open.size());
    for (const size_t i : {0u, 1u}) {
        EXPECT_FLOAT_EQ(places[i].x, wanted[i].x) << open[i].path;
        EXPECT_FLOAT_EQ(places[i].y, wanted[i].y) << open[i].path;
    }
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(places[2 + k].x, withoutCards[k].x) << open[2 + k].path;
        EXPECT_FLOAT_EQ(places[2 + k].y, withoutCards[k].y) << open[2 + k].path;
    }
    EXPECT_FLOAT_EQ(places[3].y, 300.0f) << "a panel under a card stays under it";
    // Scope comes before Beside, so it keeps its place and Beside is the one to move.
    EXPECT_FLOAT_EQ(places[2].y, 436.0f);
    EXPECT_FALSE(overlap(places[2], places[4])) << "panels still move off each other";
}

TEST(BannerRect, EachPositionHasItsSlot) {
    struct Case {
        AdPosition position;
        AdSize size;
        GuiRect rect;
    };
    // On a 1280 by 720 screen a 320 by 50 banner sits at 960 on the right, 480 when centred and
    // 670 at the bottom. The last case has another size, so its y of 470 shows that the ad's own
    // height is subtracted.
    const Case cases[] = {
        {AdPosition::TopLeft, AdSize::Banner, {0, 0, 320, 50}},
        {AdPosition::TopRight, AdSize::Banner, {960, 0, 320, 50}},
        {AdPosition::Top, AdSize::Banner, {480, 0, 320, 50}},
        {AdPosition::BottomLeft, AdSize::Banner, {0, 670, 320, 50}},
        {AdPosition::BottomRight, AdSize::Banner, {960, 670, 320, 50}},
        {AdPosition::Bottom, AdSize::Banner, {480, 670, 320, 50}},
        {AdPosition::BottomLeft, AdSize::MediumRectangle, {0, 470, 300, 250}},
    };
    for (const Case& c : cases) {
        const GuiRect r = bannerRect(c.position, c.size, 1280, 720);
        EXPECT_FLOAT_EQ(r.x, c.rect.x) << int(c.position);
        EXPECT_FLOAT_EQ(r.y, c.rect.y) << int(c.position);
        EXPECT_FLOAT_EQ(r.width, c.rect.width);
        EXPECT_FLOAT_EQ(r.height, c.rect.height);
    }
}

TEST(HouseAds, EveryIndexGivesOneOfTheMakersGames) {
    // Needed by the last check: with a single ad, index 1 would wrap round to index 0 and the
    // titles would match.
    ASSERT_GT(houseAdCount(), 1u);
    EXPECT_STREQ(houseAd(0).title, houseAd(houseAdCount()).title) << "by turn";
    EXPECT_STRNE(houseAd(0).title, houseAd(1).title);
}

TEST(FullScreenAds, TellsInterstitialFromVideo) {
    Log::setEcho(false);
    AdNetworks ads;
    // Loads finish by counting pumps, not by time. At one frame per load, the two pumps after each
    // loadAd are enough before show, and one more puts the ad up.
    ads.setLoadFrames("admob", 1);
    ads.setLoadFrames("videonet", 1);
    EXPECT_EQ(fullScreenAd(ads), FullScreenAd::None);

    InterstitialAd* interstitial = ads.newInterstitial("i");
    interstitial->loadAd({});
    ads.pump();
    ads.pump();
    interstitial->show();
    ads.pump();
    EXPECT_EQ(fullScreenAd(ads), FullScreenAd::Interstitial);
    ads.closeFullScreen();
    EXPECT_EQ(fullScreenAd(ads), FullScreenAd::None);

    ads.rewardBasedVideo().loadAd({}, "r");
    ads.pump();
    ads.pump();
    ads.rewardBasedVideo().show();
    ads.pump();
    EXPECT_EQ(fullScreenAd(ads), FullScreenAd::Video);
    // Ends the first video, so the final check cannot pass on it instead of the second network's
    // ad.
    ads.skipVideo();

    ads.videoNet().initialize("g", true);
    // Stops as soon as the ad is ready and after three pumps at the latest, so a network that
    // never gets ready cannot hang the test.
    for (int i = 0; i < 3 && !ads.videoNet().isReady(); ++i) ads.pump();
    ads.videoNet().show();
    ads.pump();
    EXPECT_EQ(fullScreenAd(ads), FullScreenAd::Video) << "the second network's ads are videos too";
}

TEST(VideoWatch, FinishesOnceAfterFiveRealSeconds) {
    VideoWatch watch;
    EXPECT_FALSE(watch.update(false, 100.0));
    // The first update with a video showing sets the start, here 100, so the fraction is 0.
    EXPECT_FALSE(watch.update(true, 100.0));
    EXPECT_DOUBLE_EQ(watch.fraction(), 0.0);
    EXPECT_FALSE(watch.update(true, 102.5));
    EXPECT_DOUBLE_EQ(watch.fraction(), 0.5);
    EXPECT_DOUBLE_EQ(watch.remaining(), 2.5);
    EXPECT_FALSE(watch.update(true, 104.99));
    // True comes from the one update that reaches five seconds; 4.99 is still short.
    EXPECT_TRUE(watch.update(true, 105.0));
    EXPECT_FALSE(watch.update(true, 106.0)) << "once per show";
    // Six seconds have passed, yet the fraction stops at 1 rather than reading 1.2.
    EXPECT_DOUBLE_EQ(watch.fraction(), 1.0);

    // This update without a video ends the show. Without it, the time 200 would count on from the
    // start at 100.
    EXPECT_FALSE(watch.update(false, 107.0));
    EXPECT_FALSE(watch.update(true, 200.0));
    EXPECT_FALSE(watch.update(true, 204.0)) << "a new show counts from its own start";
    EXPECT_TRUE(watch.update(true, 205.0));
}

TEST(PickFont, SmallestSizeNotBelowTheLabelElseTheLargest) {
    const std::vector<int> sizes = {20, 36, 72};
    struct Case {
        int pixels;
        size_t index;
        float scale;
    };
    // A label of 24 pixels skips 20 and takes the 36 font shrunk to two thirds, since shrinking is
    // preferred to enlarging. Only past 72 is a font enlarged, as 144 doubles it. A size of 0
    // counts as one pixel, so the scale stays above zero.
    for (const Case& c : {Case{20, 0, 1.0f}, Case{14, 0, 0.7f}, Case{24, 1, 24.0f / 36}, Case{36, 1, 1.0f},
                          Case{64, 2, 64.0f / 72}, Case{144, 2, 2.0f}, Case{0, 0, 1.0f / 20}}) {
        const FontPick pick = pickFont(c.pixels, sizes);
        EXPECT_EQ(pick.index, c.index) << c.pixels;
        EXPECT_FLOAT_EQ(pick.scale, c.scale) << c.pixels;
    }
    // Index 0 comes back even from an empty list, so a caller must know it has fonts before using
    // it.
    EXPECT_EQ(pickFont(30, {}).index, 0u);
}

}  // namespace
