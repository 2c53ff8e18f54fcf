// The immediate-mode GUI facade's backend in a window: what onGUI code lays out (areas,
// vertical and horizontal groups, styled labels) is drawn with Dear ImGui. An area is a
// transparent window at its rectangle (nested areas are placed inside their parent's); labels
// outside any area go on a transparent full-screen layer.
#pragma once
#include <vector>

#include <imgui.h>

#include "platform/gui/Gui.h"

namespace kestravel {

class ImGuiBackend : public GuiBackend {
public:
    void beginArea(const GuiRect& rect) override;
    void endArea() override;
    void beginGroup(bool horizontal) override;
    void endGroup() override;
    void label(const std::string& text, const GuiStyle& style) override;

    // After the GUI pass: closes the full-screen layer and anything onGUI left open.
    void endFrame();

private:
    struct Group {
        bool horizontal = false;
        bool empty = true;
    };
    struct Area {
        ImVec2 origin;
        std::vector<Group> groups;
    };
    void placeItem();  // the next item goes beside the last one in a horizontal group
    void openScreenLayer();

    std::vector<Area> areas_;
    Area screen_;  // the full-screen layer's groups
    bool screenOpen_ = false;
    int areaCount_ = 0;  // gives each area of a frame its own window
};

}  // namespace kestravel
