/*
 * Draws the on-screen layer with Dear ImGui each frame and passes the player's input on to the
 * game. drawControls draws the sight, gets panels and places from the layout functions, draws each
 * panel and then the banners; drawFullScreenAd covers it all with an ad. Places are worked out
 * from the panel sizes measured in the frame before, which panelSizes_ carries over. Presses,
 * typing and ad buttons go through Input's queue rather than acting during drawing, while a stick
 * is pushed directly; all of it depends on playerActions_. Held buttons are tracked by path in
 * held_ and stillHeld_, which releaseLetGo compares once the panels are drawn.
 */
#include "platform/render/UiOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/GuiFonts.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TouchStick.h"

namespace kestravel {

namespace {

// Game screens, not tool windows: no title bar, nothing to drag or fold.
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoScrollbar;
// NoInputs lets the pointer pass through a banner to whatever lies beneath it.
constexpr ImGuiWindowFlags kBannerFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
                                          ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
// Inputs stay on here, unlike for banners, because the ad carries its own Skip or Close button.
constexpr ImGuiWindowFlags kFullScreenFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                              ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav;
// Sizes on a 1280x720 screen, scaled with it. A thumb needs a button at least 48 px high.
constexpr float kButtonWidth = 220.0f;
// For buttons that share a line with a neighbour; one alone on its line takes kButtonWidth.
constexpr float kGridButtonWidth = 72.0f;
constexpr float kTouchHeight = 52.0f;
constexpr float kCardWidth = 340.0f;
constexpr float kCaptionShare = 0.6f;  // a caption's size beside its value's
constexpr float kIconShare = 0.8f;     // an icon's, in place of a caption
// Includes the terminating zero, so a field shows and edits at most 255 bytes.
constexpr std::size_t kFieldBytes = 256;
const ImVec4 kCaptionColor(0.78f, 0.84f, 0.78f, 1.0f);
const ImVec4 kHudBackground(0.02f, 0.04f, 0.03f, 0.45f);
constexpr ImU32 kScreenDim = IM_COL32(0, 0, 0, 110);
constexpr ImU32 kCheckColor = IM_COL32(110, 220, 120, 255);
constexpr ImU32 kLockColor = IM_COL32(235, 200, 90, 255);

ImVec4 imColor(const GuiColor& c) { return ImVec4(c.r, c.g, c.b, c.a); }
// GetColorU32 also multiplies in the style's current alpha, so these colours fade with the
// window's other items.
ImU32 packed(const GuiColor& c) { return ImGui::GetColorU32(imColor(c)); }

// Banners and the full-screen ad stay above the panels, whichever was clicked last.
void keepInFront() { ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow()); }

// Keep in step with drawIcon, which draws the stag for whatever is not "clock": a name added here
// alone would appear as a stag.
bool knownIcon(const std::string& icon) { return icon == "clock" || icon == "animal"; }

// An icon fills a square of the caption's line height, in the caption's colour.
void drawIcon(const std::string& icon, float side) {
    // Read before Dummy, which reserves the square in the layout and moves the cursor on.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(side, side));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImU32 ink = ImGui::GetColorU32(kCaptionColor);
    // The shapes are drawn on a grid of 10 by 10 units. With a side of 20 a unit is 2 pixels, and
    // p(5, 5) lies 10 pixels in from the corner both ways.
    const float u = side / 10.0f;
    auto p = [&](float x, float y) { return ImVec2(at.x + x * u, at.y + y * u); };
    if (icon == "clock") {
        draw->AddCircle(p(5, 5), 4.2f * u, ink, 24, 1.1f * u);
        draw->AddLine(p(5, 5), p(5, 2.2f), ink, 1.0f * u);
        draw->AddLine(p(5, 5), p(7.2f, 6.2f), ink, 1.0f * u);
        return;
    }
    // A stag standing to the left: body, legs, neck and head, and antlers.
    draw->AddRectFilled(p(2.6f, 4.2f), p(7.6f, 6.6f), ink, 1.0f * u);
    for (const float x : {3.0f, 4.0f, 6.2f, 7.2f}) draw->AddLine(p(x, 6.2f), p(x, 9.4f), ink, 0.8f * u);
    draw->AddLine(p(3.2f, 4.8f), p(2.0f, 2.6f), ink, 1.2f * u);
    draw->AddCircleFilled(p(1.6f, 2.4f), 1.0f * u, ink, 12);
    draw->AddLine(p(2.0f, 1.6f), p(3.0f, 0.2f), ink, 0.6f * u);
    draw->AddLine(p(2.5f, 0.9f), p(3.6f, 0.9f), ink, 0.6f * u);
    draw->AddLine(p(1.2f, 1.6f), p(0.4f, 0.2f), ink, 0.6f * u);
}

// Must measure what drawLabel draws, with the same font sizes, icon share and spacing, or centred
// card labels would sit off the middle. The height is the value's alone.
ImVec2 labelSize(const UiControl& c, float scale) {
    pushFontSize(int(float(c.fontSize) * scale));
    ImVec2 size = ImGui::CalcTextSize(c.text.c_str());
    const float lineHeight = ImGui::GetTextLineHeight();
    popFontSize();
    if (knownIcon(c.icon)) {
        // An icon replaces the caption, so the caption's width is left out even when there is one.
        size.x += lineHeight * kIconShare + ImGui::GetStyle().ItemSpacing.x;
    } else if (!c.caption.empty()) {
        // At scale 1 a label of size 20 has its caption at 12.
        pushFontSize(int(float(c.fontSize) * kCaptionShare * scale));
        size.x += ImGui::CalcTextSize(c.caption.c_str()).x + ImGui::GetStyle().ItemSpacing.x;
        popFontSize();
    }
    return size;
}

// A caption, smaller and muted, stands before the text on its baseline.
void drawLabel(const UiControl& c, float scale) {
    if (knownIcon(c.icon)) {
        pushFontSize(int(float(c.fontSize) * scale));
        // The value's line height has to be measured under the value's own font size, before the
        // smaller caption is drawn.
        const float valueHeight = ImGui::GetTextLineHeight();
        popFontSize();
        const float y = ImGui::GetCursorPosY(), side = valueHeight * kIconShare;
        ImGui::SetCursorPosY(y + (valueHeight - side) * 0.9f);  // on the digits, not the line
        drawIcon(c.icon, side);
        ImGui::SameLine();
        // SameLine goes back to the lowered line of the icon, so the height is put back by hand
        // for the value.
        ImGui::SetCursorPosY(y);
    } else if (!c.caption.empty()) {
        pushFontSize(int(float(c.fontSize) * scale));
        const float valueHeight = ImGui::GetTextLineHeight();
        popFontSize();
        pushFontSize(int(float(c.fontSize) * kCaptionShare * scale));
        const float y = ImGui::GetCursorPosY();
        // The caption moves down by most of the difference in line height: for lines of 30 and 18
        // pixels, by 9.6.
        ImGui::SetCursorPosY(y + (valueHeight - ImGui::GetTextLineHeight()) * 0.8f);
        // Passed through "%s" so that a percent sign in the caption is not read as a format.
        ImGui::TextColored(kCaptionColor, "%s", c.caption.c_str());
        popFontSize();
        ImGui::SameLine();
        ImGui::SetCursorPosY(y);
    }
    pushFontSize(int(float(c.fontSize) * scale));
    ImGui::TextUnformatted(c.text.c_str());
    popFontSize();
}

// A padlock in the top right corner of a locked button, a check mark in that of a done one.
void drawBadge(const UiControl& c, float scale) {
    // A button both locked and checked gets the padlock.
    if (c.enabled && !c.checked) return;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // These refer to the last item submitted, so nothing may be drawn as an item between the
    // button and its badge.
    const ImVec2 max = ImGui::GetItemRectMax(), min = ImGui::GetItemRectMin();
    const float u = 5.0f * scale;
    const ImVec2 at(max.x - 3.2f * u, min.y + 1.0f * u);
    if (!c.enabled) {
        // With y growing downwards, the angles from pi to two pi trace the upper half of the
        // circle: the padlock's shackle, whose ends meet the body drawn below.
        draw->PathArcTo(ImVec2(at.x + u, at.y + u), 0.75f * u, IM_PI, 2.0f * IM_PI);
        draw->PathStroke(kLockColor, 0, 0.45f * u);
        draw->AddRectFilled(ImVec2(at.x, at.y + u), ImVec2(at.x + 2.0f * u, at.y + 2.6f * u), kLockColor, 0.3f * u);
    } else {
        const ImVec2 points[] = {{at.x, at.y + 1.3f * u}, {at.x + 0.8f * u, at.y + 2.1f * u}, {at.x + 2.4f * u, at.y + 0.2f * u}};
        draw->AddPolyline(points, 3, kCheckColor, 0, 0.6f * u);
    }
}

void drawField(World& world, const UiControl& c, float width, bool playerActions) {
    // Filled afresh from the field on each frame. The array starts zeroed and the copy stops one
    // byte short, so the text stays terminated even when cut. A character limit of 10 gives ImGui
    // 11 bytes, the last for the zero; a limit of 0 means the whole buffer.
    std::array<char, kFieldBytes> buffer{};
    std::strncpy(buffer.data(), c.text.c_str(), buffer.size() - 1);
    // A limit in bytes never lets more characters through than the field's own limit allows.
    const std::size_t bytes = c.characterLimit > 0 ? std::min<std::size_t>(std::size_t(c.characterLimit) + 1, buffer.size()) : buffer.size();
    ImGui::SetNextItemWidth(width);
    // Without player actions the field still shows its text but cannot be edited.
    const ImGuiInputTextFlags flags = playerActions ? 0 : ImGuiInputTextFlags_ReadOnly;
    if (ImGui::InputText(("##" + c.path).c_str(), buffer.data(), bytes, flags) && playerActions) {
        // The action takes its own copy of the text, as the buffer is gone once this function
        // returns, and a Ref to the field, which is checked when the action runs because the field
        // may no longer exist.
        world.service<Input>().queueAction([field = c.field, typed = std::string(buffer.data())] {
            if (InputField* f = field.get()) f->type(typed);
        });
    }
}

// `at` is in screen coordinates, and the caller must have a window open, since both its draw list
// and its cursor are used. `large` selects bigger type and padding and adds the button shape at
// the bottom.
void drawHouseAd(const HouseAd& ad, const ImVec2& at, const ImVec2& size, bool large) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), packed(ad.background));
    draw->AddRect(at, ImVec2(at.x + size.x, at.y + size.y), packed(ad.accent), 0.0f, 0, 2.0f);
    const float pad = large ? 16.0f : 8.0f;
    ImGui::SetCursorScreenPos(ImVec2(at.x + pad, at.y + pad * 0.6f));
    ImGui::PushStyleColor(ImGuiCol_Text, imColor(ad.accent));
    pushFontSize(large ? 30 : 18);
    ImGui::TextUnformatted(ad.title);
    popFontSize();
    ImGui::PopStyleColor();
    // After an item the cursor returns to the window's left edge, so x is set again while y keeps
    // the line below the title.
    ImGui::SetCursorScreenPos(ImVec2(at.x + pad, ImGui::GetCursorScreenPos().y));
    pushFontSize(large ? 18 : 13);
    ImGui::PushTextWrapPos(at.x + size.x - pad);
    ImGui::TextWrapped("%s", ad.tagline);
    ImGui::PopTextWrapPos();
    popFontSize();
    // The "Ad" badge every network puts in a corner.
    pushFontSize(13);
    const ImVec2 text = ImGui::CalcTextSize("Ad");
    const ImVec2 badge(at.x + size.x - text.x - 10.0f, at.y + 3.0f);
    draw->AddRectFilled(badge, ImVec2(badge.x + text.x + 6.0f, badge.y + text.y + 2.0f), IM_COL32(250, 200, 40, 255), 2.0f);
    ImGui::SetCursorScreenPos(ImVec2(badge.x + 3.0f, badge.y + 1.0f));
    ImGui::TextColored(ImVec4(0.12f, 0.12f, 0.12f, 1.0f), "Ad");
    popFontSize();
    if (large) {
        // The shape is 32 high and starts 44 above the bottom edge, leaving 12 below it. It is
        // only painted: no ImGui button lies under it, so a click there does nothing.
        const ImVec2 cta(at.x + pad, at.y + size.y - 44.0f);
        const ImVec2 label = ImGui::CalcTextSize("Play now");
        draw->AddRectFilled(cta, ImVec2(cta.x + label.x + 32.0f, cta.y + 32.0f), packed(ad.accent), 6.0f);
        ImGui::SetCursorScreenPos(ImVec2(cta.x + 16.0f, cta.y + (32.0f - label.y) * 0.5f));
        ImGui::TextColored(imColor(ad.background), "Play now");
    }
}

// Over the scene, under every panel: a crosshair at the view's centre and, through a zoomed
// scope, the scope's dark surround, its reticle and the zoom; just after a hit, four red ticks
// round the centre.
void drawSight(float zoom, bool hitMarker, float scale) {
    // The background list is drawn behind all windows, so this needs no window of its own.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const ImVec2 c(size.x * 0.5f, size.y * 0.5f);
    if (zoom > 1.0f) {
        const float r = size.y * 0.46f;
        // The surround as a thick ring whose inside edge is the scope's rim.
        const float outer = std::hypot(size.x, size.y) * 0.5f;
        // AddCircle centres its thickness on the radius, so a radius halfway between rim and
        // corner, as thick as the gap, fills exactly that band. On 1280x720 the rim is at 331.2
        // and the corner at about 734.3, giving a radius near 532.7 and a thickness near 403.1.
        draw->AddCircle(c, (r + outer) * 0.5f, IM_COL32(0, 0, 0, 255), 96, outer - r);
        draw->AddCircle(c, r, IM_COL32(20, 20, 20, 255), 96, 3.0f * scale);
        draw->AddLine(ImVec2(c.x - r, c.y), ImVec2(c.x + r, c.y), IM_COL32(10, 10, 10, 220), 1.5f * scale);
        draw->AddLine(ImVec2(c.x, c.y - r), ImVec2(c.x, c.y + r), IM_COL32(10, 10, 10, 220), 1.5f * scale);
        char text[24];
        std::snprintf(text, sizeof text, "Zoom %.0f\u00d7", zoom);
        // Outside any window, so drawn at a size of its own rather than through the font stack.
        const float pixels = 26.0f * scale;
        draw->AddText(ImGui::GetFont(), pixels, ImVec2(c.x + r * 0.3f, c.y + r * 0.55f), IM_COL32(250, 250, 250, 255), text);
    }
    const float arm = 12.0f * scale, gap = 4.0f * scale, width = 2.0f * scale;
    const ImU32 mark = IM_COL32(255, 255, 255, 230), edge = IM_COL32(0, 0, 0, 160);
    // The dark pass comes first and is 2 pixels thicker, leaving an edge of 1 pixel along each
    // side of the white lines so that they show on bright ground.
    for (const auto& [color, thickness] : {std::pair{edge, width + 2.0f}, std::pair{mark, width}}) {
        draw->AddLine(ImVec2(c.x - gap - arm, c.y), ImVec2(c.x - gap, c.y), color, thickness);
        draw->AddLine(ImVec2(c.x + gap, c.y), ImVec2(c.x + gap + arm, c.y), color, thickness);
        draw->AddLine(ImVec2(c.x, c.y - gap - arm), ImVec2(c.x, c.y - gap), color, thickness);
        draw->AddLine(ImVec2(c.x, c.y + gap), ImVec2(c.x, c.y + gap + arm), color, thickness);
    }
    draw->AddCircleFilled(c, 1.5f * scale, mark);
    if (!hitMarker) return;
    const float near = 7.0f * scale, far = 15.0f * scale;
    // The offsets apply to x and y alike, so at scale 1 a tick runs from (7, 7) to (15, 15) off
    // the centre, about 11 pixels long.
    for (const ImVec2 d : {ImVec2(1, 1), ImVec2(1, -1), ImVec2(-1, 1), ImVec2(-1, -1)})
        draw->AddLine(ImVec2(c.x + d.x * near, c.y + d.y * near), ImVec2(c.x + d.x * far, c.y + d.y * far),
                      IM_COL32(235, 40, 30, 240), 2.5f * scale);
}

}  // namespace

// A plain button presses on its click; a held one as it goes down and releases as it comes up.
void UiOverlay::drawButton(World& world, const UiControl& c, float width, float scale) {
    // A long caption widens its button: 300 pixels of text at scale 1 make it 324 wide even where
    // 220 was asked for.
    width = std::max(width, ImGui::CalcTextSize(c.text.c_str()).x + 24.0f * scale);
    ImGui::BeginDisabled(!c.enabled);
    // The part after ## is not shown but counts towards ImGui's id, so two buttons with the same
    // caption stay apart.
    const bool clicked = ImGui::Button((c.text + "##" + c.path).c_str(), ImVec2(width, kTouchHeight * scale));
    const bool down = c.held && ImGui::IsItemActive();
    ImGui::EndDisabled();
    drawBadge(c, scale);
    Button* button = c.button.get();
    // Returning before stillHeld_ is filled means that a button held when player actions are
    // switched off is let go by releaseLetGo.
    if (!playerActions_ || !button) return;
    if (!c.held) {
        if (clicked) world.service<Input>().queuePress(*button);
        return;
    }
    if (down) {
        // held_ still has the buttons of the frame before, so the press is queued on the first
        // frame down and not repeated while the button stays down.
        if (!held_.count(c.path)) world.service<Input>().queuePress(*button);
        stillHeld_[c.path] = c.button;
    }
}

// A held button that is no longer held down, or no longer shown, or covered by a card, lets go.
void UiOverlay::releaseLetGo(World& world) {
    // Whatever was held in the last frame and not marked again in this one gets a release, unless
    // its button no longer exists.
    for (const auto& [path, button] : held_)
        if (!stillHeld_.count(path))
            if (Button* b = button.get()) world.service<Input>().queueRelease(*b);
    // This frame's set becomes the one to compare with next time, and stillHeld_ starts empty
    // again.
    held_ = std::exchange(stillHeld_, {});
}

void UiOverlay::drawControls(World& world) {
    const Gui& gui = world.service<Gui>();
    const float scale = uiScale(gui.screenWidth(), gui.screenHeight());
    if (const std::optional<float> zoom = sightZoom(world)) drawSight(*zoom, hitMarkerShows(world), scale);
    const std::vector<UiPanel> panels = uiPanels(world);
    // Uses the sizes of the frame before, as ImGui knows a panel's size only once it has been laid
    // out. A panel without an entry gets an empty one here and is placed properly a frame later.
    std::vector<GuiRect> wanted;
    for (const UiPanel& panel : panels)
        wanted.push_back(wantedPlace(panel, panelSizes_[panel.path], gui.screenWidth(), gui.screenHeight(), scale));
    const std::vector<GuiRect> places = panelPlaces(panels, wanted, gui.screenWidth(), gui.screenHeight());
    // The card opened last is on top: everything under it is dimmed and takes no press, and the
    // cards under it are out of sight, so that their buttons do not show through its see-through face.
    std::optional<std::size_t> top;
    for (std::size_t i = 0; i < panels.size(); ++i)
        if (panels[i].card()) top = i;
    // Added to the background list after the sight, so the crosshair is dimmed as well.
    if (top) ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImGui::GetIO().DisplaySize, kScreenDim);
    // Only the panels on screen now keep a size: a panel that comes back is measured afresh.
    std::map<std::string, glm::vec2> shown;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        // With a card open, the other panels are still drawn, so they keep their sizes and places,
        // but their controls are disabled.
        const bool covered = top && *top != i;
        if (covered && panels[i].card()) continue;
        shown[panels[i].path] = drawPanel(world, panels[i], places[i], scale, covered);
    }
    panelSizes_ = std::move(shown);
    // Has to follow the panel loop, which fills stillHeld_; run earlier, it would release every
    // button still being held.
    releaseLetGo(world);
    // Drawn last so that a banner, brought to the front in its turn, ends up above an open card.
    drawBanners(world);
}

glm::vec2 UiOverlay::drawPanel(World& world, const UiPanel& panel, const GuiRect& place, float scale, bool covered) {
    const bool card = panel.card();
    ImGui::SetNextWindowPos(ImVec2(place.x, place.y));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, card ? imColor(panel.color) : kHudBackground);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, (card ? 16.0f : 10.0f) * scale);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, card ? ImVec2(28 * scale, 24 * scale) : ImVec2(10 * scale, 8 * scale));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10 * scale, (card ? 12 : 8) * scale));
    // ImGui takes the id from the part after ### alone, so the window remains the same one if its
    // title changes.
    const bool open = ImGui::Begin((panel.title + "###" + panel.path).c_str(), nullptr, kPanelFlags);
    ImGui::PopStyleVar(4);
    ImGui::PopStyleColor();
    if (card) keepInFront();
    // An auto-sized window takes its size from the content of the frame before, so this trails a
    // change in the controls by one frame.
    const glm::vec2 size(ImGui::GetWindowSize().x, ImGui::GetWindowSize().y);
    if (open) {
        ImGui::BeginDisabled(covered);
        // Sets the size for buttons and fields; labels push their own on top of it.
        pushFontSize(int(float(kBodyFontPixels) * scale));
        for (std::size_t i = 0; i < panel.controls.size(); ++i) {
            const UiControl& c = panel.controls[i];
            if (card) {
                drawCardControl(world, c, scale);
                continue;
            }
            // The first control of a row is not marked sameRow itself, so the next one is looked
            // at too. Where only the second of three is marked, the first two are narrow and the
            // third has the full width.
            const bool inGrid = c.sameRow || (i + 1 < panel.controls.size() && panel.controls[i + 1].sameRow);
            if (c.sameRow) ImGui::SameLine();
            const float width = (inGrid ? kGridButtonWidth : kButtonWidth) * scale;
            switch (c.kind) {
            case UiControl::Kind::Label: drawLabel(c, scale); break;
            case UiControl::Kind::Button: drawButton(world, c, width, scale); break;
            case UiControl::Kind::InputField: drawField(world, c, width, playerActions_); break;
            case UiControl::Kind::Stick: drawStick(c, scale); break;
            }
        }
        popFontSize();
        ImGui::EndDisabled();
    }
    // ImGui wants End for every Begin, even one that returned false, so this stays outside the
    // condition.
    ImGui::End();
    return size;
}

// One control a line, across the card's width; labels (its title first) centred.
void UiOverlay::drawCardControl(World& world, const UiControl& c, float scale) {
    const float width = kCardWidth * scale;
    switch (c.kind) {
    case UiControl::Kind::Label: {
        const float start = ImGui::GetCursorPosX();
        // At scale 1 a label 140 wide starts 100 in from the left of the 340. One wider than the
        // card starts at the edge instead of being pushed out to the left.
        ImGui::SetCursorPosX(start + std::max(0.0f, (width - labelSize(c, scale).x) * 0.5f));
        drawLabel(c, scale);
        break;
    }
    case UiControl::Kind::Button: drawButton(world, c, width, scale); break;
    case UiControl::Kind::InputField: drawField(world, c, width, playerActions_); break;
    case UiControl::Kind::Stick: drawStick(c, scale); break;
    }
}

// A ring with a knob that follows the finger (or the held pointer) within the ring; the push
// goes to the stick as it is drawn, and back to the middle when let go.
void UiOverlay::drawStick(const UiControl& c, float scale) {
    const float r = c.radius * scale;
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    // Takes the pointer without drawing anything. ImGui keeps the item active until the pointer is
    // let go, so a finger may slide outside the square and still steer.
    ImGui::InvisibleButton(("##" + c.path).c_str(), ImVec2(2 * r, 2 * r));
    const ImVec2 centre(corner.x + r, corner.y + r);
    glm::vec2 push(0.0f);
    if (ImGui::IsItemActive()) {
        const ImVec2 at = ImGui::GetIO().MousePos;
        // Divided by the radius, the push has length 1 at the ring. With a radius of 60, a pointer
        // 90 to the right gives (1.5, 0), which is cut back to (1, 0); inside the ring the
        // strength is kept.
        push = glm::vec2(at.x - centre.x, centre.y - at.y) / r;  // y up
        if (glm::length(push) > 1.0f) push = glm::normalize(push);
    }
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddCircleFilled(centre, r, IM_COL32(20, 24, 30, 110), 48);
    draw->AddCircle(centre, r, IM_COL32(235, 240, 245, 170), 48, 2.0f * scale);
    // The knob's centre travels at most 0.6 of the radius and the knob itself measures 0.4, so at
    // full push it just touches the ring.
    const ImVec2 knob(centre.x + push.x * r * 0.6f, centre.y - push.y * r * 0.6f);
    draw->AddCircleFilled(knob, r * 0.4f, IM_COL32(70, 110, 160, 230), 32);
    draw->AddCircle(knob, r * 0.4f, IM_COL32(235, 240, 245, 200), 32, 1.5f * scale);
    // The stick is told when its push changes, not on every frame; letting go leaves the push at
    // zero, which is passed on in the same way.
    if (TouchStick* stick = c.stick.get(); stick && playerActions_ && push != stick->pushed()) stick->push(push);
}

void UiOverlay::drawBanners(World& world) {
    AdNetworks* ads = world.findService<AdNetworks>();
    if (!ads) return;
    const Gui& gui = world.service<Gui>();
    const std::vector<BannerView*> banners = ads->banners();
    for (std::size_t i = 0; i < banners.size(); ++i) {
        const BannerView& banner = *banners[i];
        // Skipped banners still use up their index, so the others keep their window ids and their
        // house ads when one is hidden.
        if (!banner.isVisible() || !banner.isLoaded()) continue;
        const GuiRect r = bannerRect(banner.position(), banner.size(), gui.screenWidth(), gui.screenHeight());
        ImGui::SetNextWindowPos(ImVec2(r.x, r.y));
        ImGui::SetNextWindowSize(ImVec2(r.width, r.height));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGui::Begin(("##banner-" + std::to_string(i)).c_str(), nullptr, kBannerFlags);
        ImGui::PopStyleVar(2);
        keepInFront();
        drawHouseAd(houseAd(i), ImVec2(r.x, r.y), ImVec2(r.width, r.height), banner.size() == AdSize::MediumRectangle);
        ImGui::End();
    }
}

// Runs its bookkeeping even when no ad shows, so it has to be called on frames without one too.
void UiOverlay::drawFullScreenAd(World& world, double heldSeconds) {
    AdNetworks* ads = world.findService<AdNetworks>();
    const FullScreenAd kind = ads ? fullScreenAd(*ads) : FullScreenAd::None;
    // Compared with the kind of the frame before, so the turn moves on once as an ad comes up and
    // the same house ad stays for the whole show. Going straight from an interstitial to a video
    // counts as a new one.
    if (kind != shown_ && kind != FullScreenAd::None) ++adTurn_;
    shown_ = kind;
    // Must come before the return below: the update with nothing showing is what resets the count
    // for the next video.
    const bool watched = video_.update(kind == FullScreenAd::Video, world.clock().realTime + heldSeconds);
    if (kind == FullScreenAd::None) return;

    Input& input = world.service<Input>();
    // The state is checked again inside the action, because the video may have been closed between
    // queueing and running.
    if (watched && playerActions_)
        input.queueAction([ads] {
            if (ads->rewardBasedVideo().isShowing() || ads->videoNet().isShowing()) ads->finishVideo();
        });

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 at = viewport->Pos, size = viewport->Size;
    const HouseAd& ad = houseAd(adTurn_);
    ImGui::SetNextWindowPos(at);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, kind == FullScreenAd::Video ? ImVec4(0.04f, 0.04f, 0.05f, 1.0f) : imColor(ad.background));
    ImGui::Begin("##full-screen-ad", nullptr, kFullScreenFlags);
    ImGui::PopStyleColor();
    keepInFront();

    const float margin = 40.0f;
    const bool video = kind == FullScreenAd::Video;
    // At most 720 by 300, less on a small screen to keep the margin. On 1280x720 the card starts
    // at (280, 210), or at (280, 170) for a video, which leaves room for the progress bar.
    const ImVec2 card(std::min(size.x - 2 * margin, 720.0f), std::min(size.y - 2 * margin, 300.0f));
    const ImVec2 cardAt(at.x + (size.x - card.x) * 0.5f, at.y + (size.y - card.y) * 0.5f - (video ? 40.0f : 0.0f));
    drawHouseAd(ad, cardAt, card, true);

    if (video) {
        char caption[32];
        // Rounded up, so 4.2 seconds left reads "5 s" and zero appears only at the end.
        std::snprintf(caption, sizeof caption, "%.0f s", std::ceil(video_.remaining()));
        ImGui::SetCursorScreenPos(ImVec2(cardAt.x, cardAt.y + card.y + 16.0f));
        ImGui::TextUnformatted("Watch to the end for your reward");
        ImGui::SetCursorScreenPos(ImVec2(cardAt.x, ImGui::GetCursorScreenPos().y + 4.0f));
        ImGui::ProgressBar(float(video_.fraction()), ImVec2(card.x, 24.0f), caption);
        ImGui::SetCursorScreenPos(ImVec2(at.x + size.x - 140.0f, at.y + 20.0f));
        // Skip and Close act on different states: a video is skipped through skipVideo, an
        // interstitial closed through closeFullScreen, and each action first checks that its ad is
        // still up.
        if (ImGui::Button("Skip", ImVec2(110, 36)) && playerActions_)
            input.queueAction([ads] {
                if (ads->rewardBasedVideo().isShowing() || ads->videoNet().isShowing()) ads->skipVideo();
            });
    } else {
        ImGui::SetCursorScreenPos(ImVec2(at.x + size.x - 140.0f, at.y + 20.0f));
        if (ImGui::Button("Close", ImVec2(110, 36)) && playerActions_)
            input.queueAction([ads] {
                if (ads->fullScreenShowing()) ads->closeFullScreen();
            });
    }
    ImGui::End();
}

}  // namespace kestravel
