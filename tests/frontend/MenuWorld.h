// A test world over the real front-end scenes, with the steps a player takes: launching through
// the splash, pressing buttons, the back key, and what the tests look at (panels, music, level
// buttons, ads).
#pragma once
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/GameWorld.h"
#include "ads/AdsManager.h"
#include "frontend/Bgsoundscript.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace kestravel {

class MenuWorld : public GameWorld {
public:
    static constexpr int kLevelCount = 15;
    static constexpr const char* kMainPanel = "/Canvas/MainMenu";
    static constexpr const char* kLevelPanel = "/Canvas/LevelPanel";
    static constexpr const char* kQuitPanel = "/Canvas/Quit";

    // As the application starts: the splash scene, which moves on to the menu by itself.
    void launch() {
        load("splash");
        reachMenu();
    }
    void reachMenu() {
        if (world.stepUntil([&] { return world.sceneName() == "MAINMENU"; }, 400) < 0)
            throw std::runtime_error("the splash never reached the main menu");
    }

    PressResult press(const std::string& path) { return component<Button>(path).press(); }
    void backKey() {
        world.service<Input>().queueKey("Escape", Input::Action::Tap);
        step();
    }

    static std::string levelButton(int level) { return std::string(kLevelPanel) + "/Levels/Level" + std::to_string(level); }
    // The numbers of the level buttons that can be pressed, in order.
    std::vector<int> pressableLevels() const {
        std::vector<int> out;
        for (int level = 1; level <= kLevelCount; ++level)
            if (component<Button>(levelButton(level)).interactable) out.push_back(level);
        return out;
    }

    AudioSource& music() const {
        AudioSource* source = Bgsoundscript::music();
        if (!source) throw std::runtime_error("no music holder");
        return *source;
    }
    float masterVolume() const { return world.service<AudioSystem>().masterVolume(); }
    bool heard(const std::string& entry) const {
        const auto& journal = world.service<AudioSystem>().journal();
        return std::find(journal.begin(), journal.end(), entry) != journal.end();
    }

    // Full-screen ad calls reach the interstitial as a show when one is loaded, else as a request.
    int fullScreenAdCalls() const {
        AdsManager* ads = AdsManager::Instance();
        if (!ads || !ads->interstitial) throw std::runtime_error("no interstitial: launch through the splash");
        return ads->interstitial->requests() + ads->interstitial->shows();
    }

    // The visible banner slots, in a fixed order: "topLeft topRight bottomRight medium".
    std::string visibleBanners() const {
        AdsManager* ads = AdsManager::Instance();
        if (!ads) throw std::runtime_error("no ad manager: launch through the splash");
        const std::pair<const char*, BannerView*> slots[] = {
            {"topLeft", ads->bannerViewtopLeft},       {"topRight", ads->bannerViewtopRight},
            {"topCentre", ads->bannerViewtopCentre},   {"bottomLeft", ads->bannerViewbottomLeft},
            {"bottomRight", ads->bannerViewbottomRight}, {"bottomCentre", ads->bannerViewbottomCentre},
            {"medium", ads->bannerViewmedium}};
        std::string out;
        for (const auto& [name, banner] : slots)
            if (banner && banner->isVisible()) out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
};

}  // namespace kestravel
