/*
 * Turns the scene's active objects into panels of controls and works out where they stand, and
 * settles the smaller questions of the on-screen layer, such as banner places, font picks and
 * video timing. Data runs from uiPanels, which gathers controls and their mean position, through
 * wantedPlace, which needs a measured size, to panelPlaces, which sets cards aside and has
 * arrangePanels move the rest apart. The wanted places and the results stay index for index with
 * the panels. The functions keep nothing between calls; VideoWatch alone holds state and has to be
 * updated while no video shows, or its count would not reset.
 */
#include "platform/render/UiLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"
#include "platform/kits/Scope.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchStick.h"

namespace kestravel {

namespace {

// In canvas pixels, before any scaling; controls whose heights differ by less than this share a
// line.
constexpr float kSameRowPixels = 1.0f;
constexpr float kBottomMargin = 8.0f;

const Text* shownText(const GameObject& object) {
    const auto* text = object.getComponent<Text>();
    return text && text->enabled() ? text : nullptr;
}

// The first component that matches decides the kind, so a button that also has a Text does not
// become a label too. A disabled button is still listed, marked as not enabled, while a disabled
// stick or Text is passed over.
std::optional<UiControl> controlOf(const GameObject& child) {
    UiControl c;
    c.path = child.path();
    if (auto* button = child.getComponent<Button>()) {
        c.kind = UiControl::Kind::Button;
        c.button = button;
        c.enabled = button->enabled() && button->interactable;
        c.checked = button->checked;
        // Something listening for the release is what makes a button a held one.
        c.held = !button->onRelease.empty();
        if (!button->label.empty()) c.text = button->label;
        else if (const Text* own = shownText(child)) c.text = own->text;
        else c.text = child.name();
        return c;
    }
    if (auto* field = child.getComponent<InputField>()) {
        c.kind = UiControl::Kind::InputField;
        c.field = field;
        c.text = field->text;
        c.characterLimit = field->characterLimit;
        return c;
    }
    if (auto* stick = child.getComponent<TouchStick>(); stick && stick->enabled()) {
        c.kind = UiControl::Kind::Stick;
        c.stick = stick;
        c.radius = stick->radius;
        return c;
    }
    if (const Text* text = shownText(child)) {
        c.kind = UiControl::Kind::Label;
        c.text = text->text;
        c.caption = text->caption;
        c.icon = text->icon;
        c.fontSize = text->fontSize;
        return c;
    }
    // The caller skips such a child altogether, so it neither shifts the anchor nor breaks a row.
    return std::nullopt;
}

// Fields go in the order title, tagline, background, accent. The array's size is written out, so
// it has to change with the number of rows: a size too large would leave entries with null titles.
constexpr std::array<HouseAd, 5> kHouseAds = {{
    {"Snow Ridge Safari", "Track the white stag across the glacier", {0.16f, 0.32f, 0.52f, 1}, {0.92f, 0.96f, 1.00f, 1}},
    {"Jungle Jeep Rally", "Drift through the mud, beat the monsoon", {0.18f, 0.42f, 0.16f, 1}, {1.00f, 0.86f, 0.30f, 1}},
    {"Kestravel Fishing Camp", "Cast at dawn on the lake of giants", {0.10f, 0.38f, 0.42f, 1}, {0.98f, 0.72f, 0.36f, 1}},
    {"Canyon Falcon", "Glide the red canyon and hunt the wind", {0.58f, 0.26f, 0.14f, 1}, {1.00f, 0.92f, 0.78f, 1}},
    {"Ranger Night Watch", "Guard the reserve from dusk to dawn", {0.16f, 0.14f, 0.30f, 1}, {0.70f, 0.86f, 1.00f, 1}},
}};

}  // namespace

std::vector<UiPanel> uiPanels(const World& world) {
    std::vector<UiPanel> panels;
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy() || CanvasGroup::hides(*object)) continue;
        UiPanel panel;
        panel.title = object->name();
        panel.path = object->path();
        glm::vec2 sum(0.0f);
        // Starts empty for each panel, so a panel's first control never joins a row.
        std::optional<float> previousHeight;
        for (GameObject* child : object->children()) {
            if (!child->activeInHierarchy()) continue;
            if (auto control = controlOf(*child)) {
                const glm::vec2 at(child->transform().position());
                // Compared with the control just before, not with the row's first. Heights 100,
                // 100 and 40 give false, true, false.
                control->sameRow = previousHeight && std::abs(*previousHeight - at.y) < kSameRowPixels;
                previousHeight = at.y;
                panel.controls.push_back(std::move(*control));
                sum += at;
                // One control away from the canvas origin is enough; a control exactly at the
                // origin does not count as placed.
                panel.laidOut = panel.laidOut || at != glm::vec2(0.0f);
            }
        }
        if (const auto* image = object->getComponent<Image>()) {
            panel.backdrop = true;
            panel.color = {image->color.r, image->color.g, image->color.b, image->alpha};
        }
        // Skipping a panel without controls also keeps the mean below from dividing by zero.
        if (panel.controls.empty()) continue;
        panel.anchor = sum / float(panel.controls.size());
        panels.push_back(std::move(panel));
    }
    return panels;
}

GuiRect wantedPlace(const UiPanel& panel, glm::vec2 size, int screenWidth, int screenHeight, float scale) {
    const float w = float(screenWidth), h = float(screenHeight);
    // The banner's height is taken unscaled, as bannerRect draws it.
    if (!panel.laidOut && !panel.backdrop)
        return {(w - size.x) * 0.5f, h - size.y - float(adSizeHeight(AdSize::Banner)) - kBottomMargin, size.x, size.y};
    // The canvas has +y up and the screen +y down, hence the minus. On 1280x720 at scale 1, an
    // anchor of (0, 200) gives the centre (640, 160), and a 200x60 panel then starts at (540,
    // 130). A card's anchor is zero, which puts it in the middle.
    const glm::vec2 centre(w * 0.5f + panel.anchor.x * scale, h * 0.5f - panel.anchor.y * scale);
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

float uiScale(int screenWidth, int screenHeight) {
    constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;
    if (screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    // The smaller ratio wins, so neither side overflows: 1920x1080 gives 1.5, and 1280x1440 gives
    // 1, not 2.
    return std::min(float(screenWidth) / kCanvasWidth, float(screenHeight) / kCanvasHeight);
}

namespace {

constexpr float kPanelGap = 8.0f;

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlaps(const GuiRect& a, const GuiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool overlapsAny(const GuiRect& r, const std::vector<GuiRect>& placed) {
    return std::any_of(placed.begin(), placed.end(), [&](const GuiRect& p) { return overlaps(r, p); });
}

bool onScreen(const GuiRect& r, float width, float height) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height;
}

GuiRect keptOnScreen(GuiRect r, float width, float height) {
    // std::clamp needs its upper bound no lower than its lower one. The max sees to that for a
    // panel wider than the screen, which then starts at the left edge.
    r.x = std::clamp(r.x, 0.0f, std::max(0.0f, width - r.width));
    r.y = std::clamp(r.y, 0.0f, std::max(0.0f, height - r.height));
    return r;
}

float distance(const GuiRect& a, const GuiRect& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Earlier panels have priority, so the order of `wanted` matters. The result has one rectangle for
// each one given, in the same order.
std::vector<GuiRect> arrangePanels(const std::vector<GuiRect>& wanted, int screenWidth, int screenHeight) {
    const float w = float(screenWidth), h = float(screenHeight);
    std::vector<GuiRect> placed;
    for (const GuiRect& want : wanted) {
        GuiRect r = keptOnScreen(want, w, h);
        if (overlapsAny(r, placed)) {
            // Four tries around each placed panel: below, above, right and left, each changing one
            // coordinate and keeping the other.
            std::vector<GuiRect> candidates;
            for (const GuiRect& p : placed) {
                candidates.push_back({r.x, p.y + p.height + kPanelGap, r.width, r.height});
                candidates.push_back({r.x, p.y - r.height - kPanelGap, r.width, r.height});
                candidates.push_back({p.x + p.width + kPanelGap, r.y, r.width, r.height});
                candidates.push_back({p.x - r.width - kPanelGap, r.y, r.width, r.height});
            }
            // Nearest to the wanted corner first; ties keep the order above, below before above.
            // Two 100x50 panels both wanting (0, 0): the second finds (0, 58) and (0, -58) equally
            // near and takes the first.
            std::stable_sort(candidates.begin(), candidates.end(),
                             [&](const GuiRect& a, const GuiRect& b) { return distance(a, r) < distance(b, r); });
            for (const GuiRect& c : candidates) {
                if (onScreen(c, w, h) && !overlapsAny(c, placed)) {
                    r = c;
                    break;
                }
            }
        }
        placed.push_back(r);
    }
    return placed;
}

// `wanted` must hold one rectangle per panel, in the panels' order.
std::vector<GuiRect> panelPlaces(const std::vector<UiPanel>& panels, const std::vector<GuiRect>& wanted, int screenWidth,
                                 int screenHeight) {
    std::vector<GuiRect> others;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (!panels[i].card()) others.push_back(wanted[i]);
    const std::vector<GuiRect> arranged = arrangePanels(others, screenWidth, screenHeight);
    std::vector<GuiRect> places;
    // Steps through `arranged`, which has no entries for cards. With a card between two other
    // panels, the places are arranged[0], wanted[1], arranged[1].
    std::size_t next = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) places.push_back(panels[i].card() ? wanted[i] : arranged[next++]);
    return places;
}

std::optional<float> sightZoom(const World& world) {
    for (GameObject* object : world.allObjects()) {
        if (!object->activeInHierarchy()) continue;
        const auto* camera = object->getComponent<Camera>();
        if (!camera || !camera->enabled()) continue;
        // The first camera is the one the scene is seen through.
        const auto* scope = object->getComponent<Scope>();
        if (scope && scope->enabled()) return scope->zoom();
        // Stops at the first enabled camera even when it has no scope; a scope on a later camera
        // does not count.
        return std::nullopt;
    }
    return std::nullopt;
}

bool hitMarkerShows(const World& world) {
    const auto* kit = world.findService<ShootingKit>();
    // Empty without a kit or before a first hit, and then no marker shows.
    const std::optional<double> since = kit ? kit->sinceLastHit() : std::nullopt;
    return since && *since < kHitMarkerSeconds;
}

GuiRect bannerRect(AdPosition position, AdSize size, int screenWidth, int screenHeight) {
    const float w = float(adSizeWidth(size)), h = float(adSizeHeight(size));
    const float left = 0, centre = (float(screenWidth) - w) * 0.5f, right = float(screenWidth) - w;
    const float top = 0, bottom = float(screenHeight) - h;
    switch (position) {
    case AdPosition::Top: return {centre, top, w, h};
    case AdPosition::Bottom: return {centre, bottom, w, h};
    case AdPosition::TopLeft: return {left, top, w, h};
    case AdPosition::TopRight: return {right, top, w, h};
    case AdPosition::BottomLeft: return {left, bottom, w, h};
    case AdPosition::BottomRight: return {right, bottom, w, h};
    }
    return {centre, bottom, w, h};
}

const HouseAd& houseAd(std::size_t index) { return kHouseAds[index % kHouseAds.size()]; }
std::size_t houseAdCount() { return kHouseAds.size(); }

FullScreenAd fullScreenAd(AdNetworks& ads) {
    if (!ads.fullScreenShowing()) return FullScreenAd::None;
    for (const InterstitialAd* interstitial : ads.interstitials())
        if (interstitial->isShowing()) return FullScreenAd::Interstitial;
    if (ads.rewardBasedVideo().isShowing() || ads.videoNet().isShowing()) return FullScreenAd::Video;
    return FullScreenAd::None;
}

bool VideoWatch::update(bool showing, double realTime) {
    if (!showing) {
        start_.reset();
        elapsed_ = 0;
        finished_ = false;
        return false;
    }
    // The first frame a video shows sets the start, so it counts as zero seconds. Started at 10.0,
    // the watch returns false at 14.9, true at 15.1 and false from then on.
    if (!start_) start_ = realTime;
    elapsed_ = realTime - *start_;
    if (finished_ || elapsed_ < kSeconds) return false;
    finished_ = true;
    return true;
}

double VideoWatch::fraction() const { return std::clamp(elapsed_ / kSeconds, 0.0, 1.0); }
double VideoWatch::remaining() const { return std::max(0.0, kSeconds - elapsed_); }

FontPick pickFont(int pixels, const std::vector<int>& sizes) {
    // With no sizes the pick is index 0 at scale 1, so the caller must not index an empty list
    // with it.
    if (sizes.empty()) return {};
    pixels = std::max(pixels, 1);
    // The first size large enough is the smallest such only because the list ascends. From 13, 18
    // and 30, a label of 16 takes 18 at about 0.89, and one of 40 takes 30 at about 1.33.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] >= pixels) return {i, float(pixels) / float(sizes[i])};
    return {sizes.size() - 1, float(pixels) / float(sizes.back())};
}

}  // namespace kestravel
