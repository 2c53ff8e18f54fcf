// The window's GUI layer driven through Dear ImGui without a window or GPU: clicks and typing
// reach the game only in the next frame's input step, disabled buttons take no clicks, banners
// stand in their slots, a full-screen ad is closed or skipped from its overlay and a video is
// watched to its end after five real seconds; onGUI areas and groups are laid out as asked.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <tuple>

#include "platform/ads/AdNetworks.h"
#include "platform/render/GuiFonts.h"
#include "platform/render/ImGuiBackend.h"
#include "platform/render/UiOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "tests/platform/render/RenderTestWorld.h"

using namespace kestravel;

namespace {

// Counts the calls that reach the game. The op registered in describe is what lets a button's
// onClick name it by the strings "Clicks" and "click".
class Clicks : public Component {
public:
    int count = 0;
    void click() { ++count; }
    static void describe(ClassInfo<Clicks>& c) { c.op("click", &Clicks::click); }
};

class ImGuiOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry outlives each test while SetUp runs for every one, so the class is added
        // only the first time.
        if (!Registry::instance().find("Clicks")) Registry::instance().add<Clicks>("Clicks");
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // Without a file name ImGui neither loads nor saves window settings, so no run inherits
        // positions from another.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        loadGuiFonts();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        // Asking for the pixels builds the font atlas, which NewFrame needs and a renderer would
        // normally trigger. The fonts must be loaded before this point.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        clicks = world.createObject("clicks").addComponent<Clicks>();
    }
    // The members world and overlay are destroyed after this, when the context is already gone, so
    // their destructors must not call ImGui.
    void TearDown() override { ImGui::DestroyContext(); }

    // Adds a button under the named panel and creates the panel on first use, so repeated calls
    // fill the same one. Its onClick raises the shared clicks counter; a test that must tell two
    // buttons apart replaces that binding.
    Button& button(const std::string& panel, const std::string& name) {
        GameObject* p = world.find("/" + panel);
        if (!p) p = &world.createObject(panel);
        Button* b = world.createObject(name, p).addComponent<Button>();
        b->label = name;
        b->onClick = {{&clicks->gameObject(), "Clicks", "click", nullptr}};
        return *b;
    }

    // One GUI frame as the window draws it: controls, then the full-screen ad on top.
    void frame(ImVec2 mouse = ImVec2(-1, -1), bool down = false) {
        // Only draws and never steps the world, so tests can look at the state between a press and
        // the step that acts on it. The default mouse position lies outside the display and hovers
        // nothing.
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        overlay.drawControls(world);
        overlay.drawFullScreenAd(world);
        ImGui::EndFrame();
    }
    // ImGui sizes a window from what it held in the previous frame, so a new panel needs a few
    // frames before its layout can be trusted for clicks.
    void settle() {
        for (int i = 0; i < 4; ++i) frame();
    }
    // A press and release at `at`: ImGui buttons act on the release.
    void click(ImVec2 at) {
        // The pointer rests on the spot for a frame first, because ImGui finds the hovered window
        // from windows already laid out.
        frame(at, false);
        frame(at, true);
        frame(at, false);
    }
    // Where the first control of a panel window stands.
    ImVec2 firstControl(const std::string& path) {
        // ImGui derives the window's ID from the part starting at "###", so the object's path
        // finds the panel whatever title stands before it.
        ImGuiWindow* window = ImGui::FindWindowByName(("###" + path).c_str());
        if (!window) throw std::runtime_error("no panel window " + path);
        // The offset moves the point from the corner of the content into the first control.
        return ImVec2(window->DC.CursorStartPos.x + 12, window->DC.CursorStartPos.y + 8);
    }
    // Comes to (1195, 38), which fits only the 1280 wide display set in SetUp.
    static ImVec2 topRightButton() { return ImVec2(1280 - 140 + 55, 20 + 18); }

    World world{renderWorldOptions()};
    // True makes the overlay act on input; the tests below that pass false expect one that only
    // draws.
    UiOverlay overlay{true};
    Clicks* clicks = nullptr;
};

TEST_F(ImGuiOverlay, AClickPressesTheButtonInTheNextFrame) {
    button("Menu", "Play");
    world.step();
    settle();
    click(firstControl("/Menu"));
    EXPECT_EQ(clicks->count, 0) << "nothing runs while the GUI is drawn";
    world.step();
    EXPECT_EQ(clicks->count, 1);
    // A second step without another click shows that the press was used up by the first.
    world.step();
    EXPECT_EQ(clicks->count, 1);
}

TEST_F(ImGuiOverlay, ANotInteractableButtonTakesNoClick) {
    button("Levels", "Locked").interactable = false;
    world.step();
    settle();
    click(firstControl("/Levels"));
    world.step();
    EXPECT_EQ(clicks->count, 0);
}

TEST_F(ImGuiOverlay, ADrivenOverlayOnlyShows) {
    // The fixture's frame() draws the interactive overlay, so this test writes out its own frames,
    // first four to settle and then a full click.
    UiOverlay shown(false);
    button("Menu", "Play");
    world.step();
    for (int i = 0; i < 4; ++i) {
        ImGui::NewFrame();
        shown.drawControls(world);
        ImGui::EndFrame();
    }
    const ImVec2 at = firstControl("/Menu");
    for (bool down : {false, true, false}) {
        ImGui::GetIO().MousePos = at;
        ImGui::GetIO().MouseDown[0] = down;
        ImGui::NewFrame();
        shown.drawControls(world);
        ImGui::EndFrame();
    }
    world.step();
    EXPECT_EQ(clicks->count, 0);
}

TEST_F(ImGuiOverlay, PanelsAreGameScreensWithoutTitleBarsAndThumbSizedButtonsThatScaleWithTheScreen) {
    button("Menu", "Play");
    // The least height follows the screen height, with 48 px at 720: 1080 gives 72 and 360 gives
    // 24. The bound of one and a half times below keeps the button from growing faster than the
    // screen.
    for (auto [width, height, least] : {std::tuple{1280, 720, 48.0f}, std::tuple{1920, 1080, 72.0f}, std::tuple{640, 360, 24.0f}}) {
        // The game's GUI and ImGui each hold a screen size, so both are changed before the next
        // step and frame.
        world.service<Gui>().setScreenSize(width, height);
        ImGui::GetIO().DisplaySize = ImVec2(float(width), float(height));
        world.step();
        settle();
        ImGuiWindow* panel = ImGui::FindWindowByName("###/Menu");
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->Flags & ImGuiWindowFlags_NoTitleBar);
        EXPECT_GE(panel->ContentSize.y, least) << width << "x" << height << ": the button is " << panel->ContentSize.y << " px high";
        EXPECT_LT(panel->ContentSize.y, least * 1.5f) << width << "x" << height;
    }
}

TEST_F(ImGuiOverlay, AnOpenCardTakesThePressesOfEverythingUnderIt) {
    button("Hud", "Fire");
    world.step();
    settle();
    // Taken before the card exists, so the later click lands where the covered button was laid
    // out.
    const ImVec2 underneath = firstControl("/Hud");
    GameObject& pause = world.createObject("Pause");
    pause.addComponent<Image>();
    Clicks* resumed = world.createObject("resumed").addComponent<Clicks>();
    Button& resume = button("Pause", "Resume");
    // A counter of its own shows which of the two buttons ran.
    resume.onClick = {{&resumed->gameObject(), "Clicks", "click", nullptr}};
    world.step();
    settle();
    // Both clicks are made before the one step, so a press leaking through to Fire would be
    // counted along with Resume's.
    click(underneath);
    click(firstControl("/Pause"));
    world.step();
    EXPECT_EQ(clicks->count, 0) << "the control under the card did nothing";
    EXPECT_EQ(resumed->count, 1) << "the card's own button works";

    pause.setActive(false);
    world.step();
    settle();
    click(underneath);
    world.step();
    EXPECT_EQ(clicks->count, 1) << "with the card closed the control works again";
}

// A pedal: pressed as the pointer goes down, released as it comes up or as a card covers it.
TEST_F(ImGuiOverlay, AHeldButtonPressesWhileHeldDownAndReleasesAsItLetsGo) {
    Button& gas = button("Pedals", "Gas");
    Clicks* released = world.createObject("released").addComponent<Clicks>();
    // With an onRelease list the button's onClick runs on the way down, unlike the plain buttons
    // above, which act as the mouse comes up.
    gas.onRelease = {{&released->gameObject(), "Clicks", "click", nullptr}};
    world.step();
    settle();
    const ImVec2 at = firstControl("/Pedals");
    frame(at, false);
    frame(at, true);
    world.step();
    EXPECT_EQ(clicks->count, 1) << "pressed as it went down";
    for (int i = 0; i < 5; ++i) frame(at, true);
    world.step();
    EXPECT_EQ(clicks->count, 1) << "held, it presses once";
    EXPECT_EQ(released->count, 0);
    frame(at, false);
    world.step();
    EXPECT_EQ(released->count, 1) << "let go";
    EXPECT_EQ(clicks->count, 1) << "and no click on the way up";

    frame(at, true);
    world.step();
    ASSERT_EQ(clicks->count, 2);
    // The card opens while the mouse is still down and it stays down to the end, so the second
    // release can come only from the cover.
    world.createObject("Pause").addComponent<Image>();
    button("Pause", "Resume");
    world.step();
    frame(at, true);
    frame(at, true);
    world.step();
    EXPECT_EQ(released->count, 2) << "a card over a held pedal lets it go";
}

TEST_F(ImGuiOverlay, TypingReachesTheFieldNextFrameWithinItsLimit) {
    GameObject& form = world.createObject("Form");
    InputField* name = world.createObject("Name", &form).addComponent<InputField>();
    name->characterLimit = 3;
    world.step();
    settle();
    // The click gives the field the keyboard focus; characters sent before it would have nowhere
    // to go.
    click(firstControl("/Form"));
    // The characters wait in ImGui's input queue until the next frame. Four are sent against a
    // limit of three, so "d" is lost.
    for (char c : std::string("abcd")) ImGui::GetIO().AddInputCharacter(c);
    frame();
    EXPECT_EQ(name->text, "");
    world.step();
    EXPECT_EQ(name->text, "abc");
}

TEST_F(ImGuiOverlay, VisibleLoadedBannersStandInTheirSlots) {
    AdNetworks& ads = world.service<AdNetworks>();
    ads.setLoadFrames("admob", 1);
    BannerView* shown = ads.newBannerView("a", AdSize::Banner, AdPosition::TopRight);
    BannerView* medium = ads.newBannerView("b", AdSize::MediumRectangle, AdPosition::BottomLeft);
    BannerView* hidden = ads.newBannerView("c", AdSize::Banner, AdPosition::Top);
    BannerView* loading = ads.newBannerView("d", AdSize::Banner, AdPosition::Bottom);
    for (BannerView* b : {shown, medium, hidden}) {
        b->loadAd({});
        b->show();
    }
    hidden->hide();
    loading->show();
    // Raised only now, after the other three have asked for their ads with a load time of one
    // frame. The fourth cannot finish within the three steps below, so being unloaded is all that
    // keeps it from being drawn.
    ads.setLoadFrames("admob", 1000);
    loading->loadAd({});
    world.stepFrames(3);
    frame();

    // The index follows the order in which the banners were created. ImGui remembers windows from
    // earlier frames, so Active is needed to tell that this one was drawn in the latest.
    auto drawn = [](int index) {
        ImGuiWindow* w = ImGui::FindWindowByName(("##banner-" + std::to_string(index)).c_str());
        return w && w->Active ? w : nullptr;
    };
    ASSERT_TRUE(drawn(0));
    // 1280 minus the banner's width of 320 sets it against the right edge.
    EXPECT_EQ(drawn(0)->Pos.x, 960.0f);
    EXPECT_EQ(drawn(0)->Pos.y, 0.0f);
    EXPECT_EQ(drawn(0)->Size.x, 320.0f);
    ASSERT_TRUE(drawn(1));
    // 720 minus the height of 250 sets it on the bottom edge.
    EXPECT_EQ(drawn(1)->Pos.y, 470.0f);
    EXPECT_EQ(drawn(1)->Size.y, 250.0f);
    EXPECT_FALSE(drawn(2)) << "hidden";
    EXPECT_FALSE(drawn(3)) << "shown but not loaded: there is no ad to draw yet";
}

TEST_F(ImGuiOverlay, TheInterstitialClosesFromItsOverlayNextFrame) {
    AdNetworks& ads = world.service<AdNetworks>();
    ads.setLoadFrames("admob", 1);
    InterstitialAd* interstitial = ads.newInterstitial("i");
    bool closed = false;
    interstitial->onAdClosed.attach([&] { closed = true; });
    interstitial->loadAd({});
    world.stepFrames(2);
    interstitial->show();
    world.step();
    ASSERT_TRUE(interstitial->isShowing());
    settle();
    click(topRightButton());
    // The click is only queued while drawing, so the ad stays up until the step.
    EXPECT_TRUE(interstitial->isShowing());
    world.step();
    EXPECT_FALSE(interstitial->isShowing());
    EXPECT_TRUE(closed);
}

class RewardedVideo : public ImGuiOverlay {
protected:
    // Loads and shows a video and leaves it on screen. The handlers are attached before loading so
    // that they see the whole run. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void showVideo() {
        AdNetworks& ads = world.service<AdNetworks>();
        ads.setLoadFrames("admob", 1);
        RewardBasedVideoAd& video = ads.rewardBasedVideo();
        video.onAdRewarded.attach([&](const std::string&, double) { rewards.push_back(world.clock().frame); });
        video.onAdClosed.attach([&] { ++closes; });
        video.loadAd({}, "r");
        world.stepFrames(2);
        video.show();
        world.step();
        ASSERT_TRUE(video.isShowing());
    }
    bool showing() { return world.service<AdNetworks>().rewardBasedVideo().isShowing(); }
    std::vector<int64_t> rewards;
    int closes = 0;
};

TEST_F(RewardedVideo, IsWatchedToItsEndAfterFiveRealSeconds) {
    showVideo();
    // Counting starts when the overlay first draws the video, not when show is called. Without
    // this frame the fifth second below would come one draw too late.
    frame();  // the overlay starts counting here
    for (int second = 1; second <= 4; ++second) {
        world.step(1.0);
        frame();
        EXPECT_TRUE(showing()) << "after " << second << " s";
    }
    // The fifth second makes the drawing code queue the end, and the sixth step carries it out.
    world.step(1.0);
    frame();
    EXPECT_TRUE(showing()) << "the end is queued, not run while drawing";
    world.step(1.0);
    EXPECT_FALSE(showing());
    EXPECT_EQ(rewards.size(), 1u) << "watched to the end pays out";
    EXPECT_EQ(closes, 1);
}

TEST_F(RewardedVideo, SkipEndsItWithoutReward) {
    showVideo();
    // These frames pass no world time, so the video is far from its end when skip is clicked.
    settle();
    click(topRightButton());
    world.step();
    EXPECT_FALSE(showing());
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(closes, 1);
}

TEST_F(RewardedVideo, ADrivenOverlayLeavesTheVideoToTheDriver) {
    showVideo();
    UiOverlay shown(false);
    // Eight seconds are well past the five after which an interactive overlay would end the video.
    for (int i = 0; i < 8; ++i) {
        world.step(1.0);
        ImGui::NewFrame();
        shown.drawFullScreenAd(world);
        ImGui::EndFrame();
    }
    world.step();
    EXPECT_TRUE(showing());
}

// Drives ImGuiBackend directly, without a World or an overlay. Its context is prepared in the same
// way as for the overlay tests.
class GuiAreas : public ::testing::Test {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60.0f;
        loadGuiFonts();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // Lays out two labels in an area, in a group of the given kind; the content's size.
    ImVec2 twoLabels(bool horizontal) {
        ImGui::NewFrame();
        backend.beginArea({10, 20, 400, 300});
        backend.beginGroup(horizontal);
        backend.label("first", {20, {}});
        backend.label("second", {20, {}});
        backend.endGroup();
        backend.endArea();
        // Must come before ImGui::EndFrame, since it closes the windows the backend still has
        // open.
        backend.endFrame();
        ImGui::EndFrame();
        // The second call in a test looks up the same name, so area numbers have to start again
        // from 0 each frame.
        ImGuiWindow* area = ImGui::FindWindowByName("##gui-area-0");
        EXPECT_TRUE(area);
        // ASSERT cannot be used in a function that returns a value, so the null window is handled
        // by hand.
        if (!area) return {};
        EXPECT_EQ(area->Pos.x, 10.0f);
        EXPECT_EQ(area->Pos.y, 20.0f);
        EXPECT_EQ(area->Size.x, 400.0f);
        EXPECT_EQ(area->Size.y, 300.0f);
        // The furthest point the layout reached minus its start gives the size of the content, not
        // of the fixed 400 by 300 area.
        return ImVec2(area->DC.CursorMaxPos.x - area->DC.CursorStartPos.x, area->DC.CursorMaxPos.y - area->DC.CursorStartPos.y);
    }
    ImGuiBackend backend;
};

TEST_F(GuiAreas, HorizontalGroupsPutLabelsSideBySideVerticalOnesBelow) {
    const ImVec2 side = twoLabels(true);
    const ImVec2 below = twoLabels(false);
    EXPECT_GT(side.x, below.x) << "side by side is wider";
    // Two stacked lines are at least twice the height of one, so three quarters separates the
    // layouts without fixing a font size.
    EXPECT_LT(side.y, below.y * 0.75f) << "and one line high";
}

TEST_F(GuiAreas, LabelsOutsideAnAreaAndUnbalancedCallsDoNotBreakTheFrame) {
    ImGui::NewFrame();
    // A label outside any area lands in the "##gui-screen" window checked below. The two end calls
    // after it have nothing to close and must leave ImGui's stack alone.
    backend.label("loose", {14, {1, 0, 0, 1}});
    backend.endGroup();
    backend.endArea();
    backend.beginArea({0, 0, 100, 100});
    backend.beginGroup(true);
    backend.beginArea({5, 5, 50, 50});
    // Whatever is still open has to be closed here, innermost first, because ImGui requires every
    // Begin to have its End before the frame finishes.
    backend.endFrame();  // onGUI left two areas and a group open
    EXPECT_EQ(GImGui->CurrentWindowStack.Size, 1) << "only ImGui's own fallback window is left open";
    ImGui::EndFrame();
    ImGuiWindow* screen = ImGui::FindWindowByName("##gui-screen");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->Active);
    ImGuiWindow* nested = ImGui::FindWindowByName("##gui-area-1");
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->Pos.x, 5.0f) << "a nested area is placed inside its parent";
}

}  // namespace
