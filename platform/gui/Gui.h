// The immediate-mode GUI facade that onGUI code draws with: areas, vertical and horizontal
// groups, labels with a style (font size, colour), and the screen size. Every frame's calls are
// recorded (what tests and the driver read); a windowed backend also draws them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestravel {

struct GuiColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct GuiStyle {
    int fontSize = 14;
    GuiColor color;
};

struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    virtual void beginArea(const GuiRect&) {}
    virtual void endArea() {}
    virtual void beginGroup(bool horizontal) { (void)horizontal; }
    virtual void endGroup() {}
    virtual void label(const std::string& text, const GuiStyle& style) {
        (void)text;
        (void)style;
    }
};

class Gui {
public:
    static Gui& current();  // the current world's GUI

    void beginArea(const GuiRect& rect);
    void endArea();
    void beginVertical();
    void endVertical();
    void beginHorizontal();
    void endHorizontal();
    void label(const std::string& text, const GuiStyle& style = {});

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    void setBackend(std::unique_ptr<GuiBackend> backend) { backend_ = std::move(backend); }

    // What the last completed frame drew: a tree of areas, groups and labels.
    const nlohmann::json& lastFrame() const { return lastFrame_; }
    std::vector<std::string> lastLabels() const;

    void beginFrame();
    void endFrame();

private:
    nlohmann::json& top();
    void open(nlohmann::json node);
    void close(const char* kind);

    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    std::unique_ptr<GuiBackend> backend_ = std::make_unique<GuiBackend>();
    nlohmann::json frame_ = nlohmann::json::array();
    std::vector<nlohmann::json> stack_;
    nlohmann::json lastFrame_ = nlohmann::json::array();
};

}  // namespace kestravel
