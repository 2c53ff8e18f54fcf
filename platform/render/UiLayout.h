// The window's on-screen layer as plain decisions, apart from Dear ImGui so that tests check
// them headless: which objects become panels and what each lists, where a banner sits, which
// house ad fills it, which full-screen ad is up, how long a video has played, which font size
// draws a label.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ads/AdPosition.h"
#include "platform/ads/AdSize.h"
#include "platform/core/Ref.h"
#include "platform/gui/Gui.h"

namespace kestravel {

class AdNetworks;
class Button;
class InputField;
class TouchStick;
class World;

struct UiControl {
    enum class Kind { Label, Button, InputField, Stick };
    Kind kind = Kind::Label;
    std::string path;  // the control's object, unique: what the GUI identifies it by
    std::string text;  // a label's text, a button's caption, a field's text
    std::string caption;  // labels only: what the text is, shown before it
    std::string icon;     // labels only: drawn in place of the caption's word, when known
    int fontSize = 0;  // labels only
    bool enabled = true;  // buttons only: enabled and interactable
    bool checked = false;  // buttons only
    bool held = false;  // buttons only: pressed while held down, as a pedal (Button::onRelease)
    int characterLimit = 0;  // fields only
    // Placed on the line of the control before it: both stand at the same canvas height, as the
    // buttons of one row of a grid do.
    bool sameRow = false;
    Ref<Button> button;
    Ref<InputField> field;
    Ref<TouchStick> stick;
    float radius = 0;  // sticks only, canvas pixels
};

struct UiPanel {
    std::string title;  // the object's name
    std::string path;
    // Where the scene put it: the mean canvas position of its controls, in pixels from the
    // screen's centre with +y up (as scene files place canvas objects).
    glm::vec2 anchor{0.0f};
    // Whether any control has a canvas position; a bare group of controls without one (a HUD
    // row) is kept out of the middle of the view.
    bool laidOut = false;
    bool backdrop = false;  // the panel object has an Image: a screen of its own
    GuiColor color{0.1f, 0.1f, 0.1f, 0.8f};  // a backdrop's
    std::vector<UiControl> controls;

    // A backdrop whose controls the scene does not place (a pause or quit panel): a card in the
    // middle of the screen, one control under the other, over everything else, whose controls
    // it takes from the player while it is open.
    bool card() const { return backdrop && !laidOut; }
};

// Every active object with active labels, buttons or input fields among its children, and no
// CanvasGroup out of sight over it, is one panel, in scene order. A child with a button is a
// button (captioned by the button's label, else its own Text, else its name); else one with an
// input field is a field; else one with a touch stick is a stick; else one with a Text is a label.
std::vector<UiPanel> uiPanels(const World& world);
// Where a panel of this size wants to stand on a screen with the origin at the top left:
// centred on its anchor when laid out or a backdrop panel, else at the bottom centre, above a
// bottom banner.
// Canvas positions are pixels of a 1280x720 screen, scaled by `scale` (see uiScale).
GuiRect wantedPlace(const UiPanel& panel, glm::vec2 size, int screenWidth, int screenHeight, float scale = 1.0f);

// How much larger than on a 1280x720 screen the controls are drawn: the whole canvas fits.
float uiScale(int screenWidth, int screenHeight);

// Panel rectangles moved apart: each in turn keeps the place it wants (kept on the screen)
// unless it overlaps one placed before it; then it takes the nearest free place beside, above
// or below one of those that fits on the screen, or, when none does, the place it wanted.
std::vector<GuiRect> arrangePanels(const std::vector<GuiRect>& wanted, int screenWidth, int screenHeight);
// Where each panel stands, given where each wants to: a card in its wanted place over everything,
// the others arranged among themselves alone, so that opening or closing a card moves none of them.
std::vector<GuiRect> panelPlaces(const std::vector<UiPanel>& panels, const std::vector<GuiRect>& wanted, int screenWidth,
                                 int screenHeight);

// The zoom of the scope whose camera shows the scene (an active, enabled Scope beside an
// enabled Camera), if one does: the crosshair and, zoomed, the scope's ring are drawn over it.
std::optional<float> sightZoom(const World& world);
// Whether the crosshair shows the hit marker: for a moment of real time after a shot struck.
inline constexpr double kHitMarkerSeconds = 0.3;
bool hitMarkerShows(const World& world);

// A banner's rectangle on a screen with the origin at the top left: Top and Bottom centred.
GuiRect bannerRect(AdPosition position, AdSize size, int screenWidth, int screenHeight);

// The maker's other games, which the simulated networks advertise.
struct HouseAd {
    const char* title;
    const char* tagline;
    GuiColor background;
    GuiColor accent;
};
const HouseAd& houseAd(std::size_t index);  // by turn: any index is valid
std::size_t houseAdCount();

enum class FullScreenAd { None, Interstitial, Video };
FullScreenAd fullScreenAd(AdNetworks& ads);

// The real seconds a video has been on screen. It is due to finish exactly once, after
// kSeconds; a new show starts the count again.
class VideoWatch {
public:
    static constexpr double kSeconds = 5.0;
    // Called once a frame; true on the frame the video has been watched to its end.
    bool update(bool showing, double realTime);
    double fraction() const;  // 0 to 1
    double remaining() const;

private:
    std::optional<double> start_;
    double elapsed_ = 0;
    bool finished_ = false;
};

// Which of the loaded font sizes (ascending) draws a label of `pixels`, and at what scale: the
// smallest size not below it, scaled down, so text stays sharp; else the largest, scaled up.
struct FontPick {
    std::size_t index = 0;
    float scale = 1.0f;
};
FontPick pickFont(int pixels, const std::vector<int>& sizes);

}  // namespace kestravel
