/*
 * Records a frame's calls as a tree of JSON nodes while passing them on to the backend. An open
 * group sits on a stack and joins its parent only when closed, so begin and end calls must nest;
 * labels go into the innermost open group. endFrame makes the finished tree the one lastLabels()
 * reads.
 */
#include "platform/gui/Gui.h"

#include <functional>

#include "platform/app/Log.h"
#include "platform/core/World.h"

namespace kestravel {

Gui& Gui::current() { return World::current().service<Gui>(); }

nlohmann::json& Gui::top() { return stack_.empty() ? frame_ : stack_.back()["children"]; }

void Gui::open(nlohmann::json node) {
    node["children"] = nlohmann::json::array();
    stack_.push_back(std::move(node));
}

void Gui::close(const char* kind) {
    // Only the innermost group can be closed: ending an area while a vertical is open warns and
    // leaves both on the stack.
    if (stack_.empty() || stack_.back()["kind"] != kind) {
        Log::warn(std::string("gui: end of ") + kind + " without its begin");
        return;
    }
    nlohmann::json node = std::move(stack_.back());
    // Popped before top() is asked, which would otherwise give the children of the group below the
    // wrong way round: the closing node's own list instead of its parent's.
    stack_.pop_back();
    top().push_back(std::move(node));
}

void Gui::beginArea(const GuiRect& r) {
    open({{"kind", "area"}, {"rect", {r.x, r.y, r.width, r.height}}});
    backend_->beginArea(r);
}
void Gui::endArea() {
    close("area");
    backend_->endArea();
}
void Gui::beginVertical() {
    open({{"kind", "vertical"}});
    backend_->beginGroup(false);
}
void Gui::endVertical() {
    close("vertical");
    backend_->endGroup();
}
void Gui::beginHorizontal() {
    open({{"kind", "horizontal"}});
    backend_->beginGroup(true);
}
void Gui::endHorizontal() {
    close("horizontal");
    backend_->endGroup();
}

void Gui::label(const std::string& text, const GuiStyle& style) {
    top().push_back({{"kind", "label"},
                     {"text", text},
                     {"fontSize", style.fontSize},
                     {"color", {style.color.r, style.color.g, style.color.b, style.color.a}}});
    backend_->label(text, style);
}

// The frame's array is emptied, not made anew, so a frame that draws nothing allocates nothing.
void Gui::beginFrame() {
    frame_.clear();
    stack_.clear();
}

void Gui::endFrame() {
    while (!stack_.empty()) {
        Log::warn("gui: a group was left open at the end of the frame");
        // The kind comes from the top itself, so it matches and each pass takes one group off.
        close(stack_.back()["kind"].get<std::string>().c_str());
    }
    lastFrame_.swap(frame_);
    frame_.clear();
}

std::vector<std::string> Gui::lastLabels() const {
    std::vector<std::string> out;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& nodes) {
        for (const auto& n : nodes) {
            // Every other kind comes from open(), which gives it children.
            if (n["kind"] == "label") out.push_back(n["text"]);
            else walk(n["children"]);
        }
    };
    walk(lastFrame_);
    return out;
}

}  // namespace kestravel
