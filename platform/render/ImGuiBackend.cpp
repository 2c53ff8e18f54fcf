/*
 * Maps areas and groups onto Dear ImGui windows and groups, and tracks what is open so that
 * endFrame can close the rest. Items go to the innermost area, or to the full-screen layer when
 * there is none; that layer opens when first needed and stays open until endFrame. New areas,
 * groups and labels first pass through placeItem, which sets them beside or below the item before.
 */
#include "platform/render/ImGuiBackend.h"

#include <string>

#include "platform/render/GuiFonts.h"

namespace kestravel {

namespace {
constexpr ImGuiWindowFlags kLayerFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
}  // namespace

void ImGuiBackend::beginArea(const GuiRect& rect) {
    placeItem();
    // Offsets add up: an area at (10, 5) inside one at (100, 50) opens at (110, 55).
    const ImVec2 parent = areas_.empty() ? ImVec2(0, 0) : areas_.back().origin;
    const ImVec2 origin(parent.x + rect.x, parent.y + rect.y);
    ImGui::SetNextWindowPos(origin);
    ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // Dear ImGui tells windows apart by name and would append to one already begun, so each area
    // takes the next number. The count restarts each frame, so areas opened in the same order keep
    // their windows.
    ImGui::Begin(("##gui-area-" + std::to_string(areaCount_++)).c_str(), nullptr, kLayerFlags);
    // Begin has already taken the padding and border, so they are popped now and do not reach what
    // is drawn inside.
    ImGui::PopStyleVar(2);
    areas_.push_back({origin, {}});
}

// Groups still open in the area are closed before its window, as Dear ImGui needs them nested.
// Without an open area the call does nothing.
void ImGuiBackend::endArea() {
    if (areas_.empty()) return;
    while (!areas_.back().groups.empty()) endGroup();
    areas_.pop_back();
    ImGui::End();
}

void ImGuiBackend::beginGroup(bool horizontal) {
    // Runs before the push, so the new group counts as an item of the group around it, not of
    // itself.
    placeItem();
    if (areas_.empty()) openScreenLayer();
    ImGui::BeginGroup();
    (areas_.empty() ? screen_ : areas_.back()).groups.push_back({horizontal, true});
}

void ImGuiBackend::endGroup() {
    auto& groups = (areas_.empty() ? screen_ : areas_.back()).groups;
    if (groups.empty()) return;
    groups.pop_back();
    ImGui::EndGroup();
}

void ImGuiBackend::label(const std::string& text, const GuiStyle& style) {
    if (areas_.empty()) openScreenLayer();
    placeItem();
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(style.color.r, style.color.g, style.color.b, style.color.a));
    pushFontSize(style.fontSize);
    ImGui::TextUnformatted(text.c_str());
    popFontSize();
    ImGui::PopStyleColor();
}

void ImGuiBackend::placeItem() {
    auto& groups = (areas_.empty() ? screen_ : areas_.back()).groups;
    if (groups.empty()) return;
    Group& group = groups.back();
    // The first item in a group has no neighbour yet; SameLine there would put it beside whatever
    // came before the group.
    if (group.horizontal && !group.empty) ImGui::SameLine();
    group.empty = false;
}

void ImGuiBackend::openScreenLayer() {
    if (screenOpen_) return;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##gui-screen", nullptr, kLayerFlags);
    screenOpen_ = true;
}

// Areas close first, because endGroup works on the last open area while there is one; only then
// can it reach the screen layer's groups.
void ImGuiBackend::endFrame() {
    while (!areas_.empty()) endArea();
    while (!screen_.groups.empty()) endGroup();
    if (screenOpen_) ImGui::End();
    screenOpen_ = false;
    areaCount_ = 0;
}

}  // namespace kestravel
