// The window's on-screen layer, drawn with Dear ImGui: the retained controls as one window per
// panel (UiLayout decides what each lists), as game screens: no title bars, buttons a thumb
// can press, everything scaled with the screen, a backdrop panel as a card in the middle that
// dims and blocks what lies under it, locked buttons with a padlock and done ones with a check
// mark; the visible banners in their slots as house ads,
// and a full-screen ad over everything: an interstitial with a Close button, a rewarded video
// with a progress bar and a Skip button that is watched to its end after VideoWatch::kSeconds.
// The player's clicks and edits are queued to the next frame's input step.
#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "platform/render/UiLayout.h"

namespace kestravel {

class World;

class UiOverlay {
public:
    // Without player actions (a driven run), the overlay only shows: nothing is queued and a
    // video is never finished by the clock, so a script runs as it does headless.
    explicit UiOverlay(bool playerActions) : playerActions_(playerActions) {}

    // Before the onGUI pass: panels and banners.
    void drawControls(World& world);
    // After it, on top: the full-screen ad, if one is up. A video goes by real time: the world's
    // and the seconds the game has stood held under full-screen ads, which its clock never counts.
    void drawFullScreenAd(World& world, double heldSeconds = 0);

private:
    // Its size. A covered panel stands under an open card: it shows but takes no press.
    glm::vec2 drawPanel(World& world, const UiPanel& panel, const GuiRect& place, float scale, bool covered);
    void drawCardControl(World& world, const UiControl& control, float scale);
    void drawButton(World& world, const UiControl& control, float width, float scale);
    void drawStick(const UiControl& control, float scale);
    void releaseLetGo(World& world);
    void drawBanners(World& world);

    bool playerActions_;
    VideoWatch video_;
    FullScreenAd shown_ = FullScreenAd::None;
    std::size_t adTurn_ = 0;  // which house ad the next full-screen ad shows
    // Each panel's size when last drawn, by path: what arranging them apart goes by.
    std::map<std::string, glm::vec2> panelSizes_;
    // The held buttons (pedals) held down as of the last frame, and those still held in this one.
    std::map<std::string, Ref<Button>> held_, stillHeld_;
};

}  // namespace kestravel
