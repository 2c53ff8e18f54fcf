// A test world over the real level scene "Level1", shared by the level, wildlife and player
// tests: starting a level as the menu leaves it (with or without an ad manager), shooting with
// the real rifle, and short readers for the controller, the animals and the ads.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/GameWorld.h"
#include "ads/AdsManager.h"
#include "ads/adInitialize.h"
#include "level/GUIManager.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneError.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "wildlife/Movementpoints.h"

namespace kestravel {

class LevelWorld : public ::testing::Test {
protected:
    static constexpr const char* kGui = "/Canvas/GUI";
    static constexpr const char* kHudControls[] = {"/Canvas/HUD/Gas",   "/Canvas/HUD/Brake", "/Canvas/HUD/Right",
                                                   "/Canvas/HUD/Left",  "/Canvas/HUD/Pause", "/Canvas/HUD/Time",
                                                   "/Canvas/HUD/Target"};
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override { Log::clear(); }

    // As the splash leaves the process: a kept-alive manager with every ad created and loaded,
    // and the set-up's first banner layout long applied.
    void addAdManager() {
        GameObject& holder = game.world.createObject("AdsHolder");
        holder.setActive(false);
        holder.addComponent<AdsManager>();
        adInitialize* setup = holder.addComponent<adInitialize>();
        setup->BannerId = "banner-unit";
        setup->InterstitialId = "interstitial-unit";
        setup->videoNetId = "videonet-game";
        setup->admobRewardedVideo = "rewarded-unit";
        holder.setActive(true);
        game.step(60);
    }

    // Starts level `level` as the level selection does: "levelselect", then the scene.
    void startLevel(int level, bool withAds = true) {
        if (withAds) addAdManager();
        game.prefs().setInt("levelselect", level);
        game.load("Level1");
        if (game.world.sceneName() != "Level1")
            throw std::runtime_error("Level1 did not load: " + (Log::lines().empty() ? "" : Log::lines().back()));
    }

    GUIManager& gui() const { return game.component<GUIManager>(kGui); }
    std::string timeLabel() const { return game.component<Text>("/Canvas/HUD/Time").text; }
    std::string targetLabel() const { return game.component<Text>("/Canvas/HUD/Target").text; }
    bool active(const std::string& path) const { return game.object(path).activeSelf(); }
    PressResult press(const std::string& path) { return game.component<Button>(path).press(); }

    static std::string group(int level) { return "/Levels/Level" + std::to_string(level) + "Objects"; }
    // The patrol movers of a level's group, in scene order; `tag` picks the target animals or the rest.
    std::vector<Movementpoints*> movers(int level, bool targets = true) const {
        std::vector<Movementpoints*> out;
        for (GameObject* child : game.object(group(level)).children())
            if (auto* m = child->getComponent<Movementpoints>(); m && child->compareTag("wolf") == targets)
                out.push_back(m);
        return out;
    }
    Movementpoints& mover(const std::string& path) const { return game.component<Movementpoints>(path); }

    // Fires the real rifle straight down onto the animal from just above it: the one segment of
    // the shot crosses that animal and the ground only. The shooter is switched on if needed.
    void shootDown(GameObject& animal) {
        GameObject& shooter = game.object("/Car/GunPlayer");
        if (!shooter.activeSelf()) shooter.setActive(true);
        const glm::vec3 centre = animal.getComponent<BoxCollider>()->worldCenter();
        shooter.transform().setPosition(centre + glm::vec3(0, 3, 0));
        shooter.transform().setRotation(glm::quat(1, 0, 0, 0));
        if (!shooter.getComponent<Rifle>()->fireAt(centre)) throw std::runtime_error("the rifle did not fire");
    }
    // Fires along +x from `from`, as far as one cast reaches.
    void shootAlongX(glm::vec3 from) {
        GameObject& shooter = game.object("/Car/GunPlayer");
        if (!shooter.activeSelf()) shooter.setActive(true);
        shooter.transform().setRotation(glm::quat(1, 0, 0, 0));
        shooter.transform().setPosition(from - shooter.getComponent<Rifle>()->muzzle);
        if (!shooter.getComponent<Rifle>()->fire(glm::vec3(1, 0, 0))) throw std::runtime_error("the rifle did not fire");
    }
    // Shoots the first `count` target animals of the level.
    void huntTargets(int level, int count) {
        auto targets = movers(level);
        if (static_cast<int>(targets.size()) < count) throw std::runtime_error("not enough targets");
        for (int i = 0; i < count; ++i) shootDown(targets[i]->gameObject());
    }

    AdNetworks& ads() { return game.world.service<AdNetworks>(); }
    // Requests and shows of the interstitial: a full-screen ad call is one or the other.
    int fullScreenAdCalls() {
        const auto state = ads().state()["interstitial"];
        return state["requests"].get<int>() + state["shows"].get<int>();
    }
    // The visible banner slots in a fixed order, e.g. "topLeft topRight bottomRight medium".
    std::string visibleBanners() {
        const auto banners = ads().state()["banners"];
        std::string out;
        for (const char* slot : {"topLeft", "topRight", "topCentre", "bottomLeft", "bottomRight", "bottomCentre", "medium"})
            if (banners[slot]["visible"].get<bool>()) out += (out.empty() ? "" : " ") + std::string(slot);
        return out;
    }
    static constexpr const char* kInLevelBanners = "topRight";
    static constexpr const char* kMenuBanners = "topLeft topRight bottomRight medium";

    static bool logged(const std::string& line) {
        const auto& lines = Log::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static bool warnedAbout(const std::string& part) {
        for (const std::string& line : Log::lines())
            if (line.rfind("warning: ", 0) == 0 && line.find(part) != std::string::npos) return true;
        return false;
    }

    // The real level scene as data, to load changed copies of it.
    static nlohmann::json levelScene() { return SceneLoader::parseFile(KESTRAVEL_SOURCE_DIR "/scenes/level1.json"); }
    // Loads a scene document from a scratch folder that also holds the game's prefabs and the
    // terrains' images; the load error's message, or "" when the scene loaded.
    std::string loadError(const nlohmann::json& scene) {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / ("kestravel-level-test-" + std::to_string(::getpid()));
        fs::create_directories(dir / "prefabs");
        for (const auto& prefab : fs::directory_iterator(KESTRAVEL_SOURCE_DIR "/scenes/prefabs"))
            fs::copy_file(prefab.path(), dir / "prefabs" / prefab.path().filename(), fs::copy_options::overwrite_existing);
        for (const auto& file : fs::directory_iterator(KESTRAVEL_SOURCE_DIR "/scenes"))
            if (file.path().extension() == ".png")
                fs::copy_file(file.path(), dir / file.path().filename(), fs::copy_options::overwrite_existing);
        std::ofstream(dir / "level1.json") << scene.dump(1);
        std::string error;
        try {
            game.world.loadSceneFile(dir / "level1.json");
        } catch (const SceneError& e) {
            error = e.what();
        }
        fs::remove_all(dir);
        return error;
    }
    // The object description at a path of names in a scene document ("Levels/Level4Objects").
    static nlohmann::json& objectIn(nlohmann::json& scene, const std::string& path) {
        nlohmann::json* list = &scene["objects"];
        nlohmann::json* found = nullptr;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            found = nullptr;
            for (auto& o : *list)
                if (o.value("name", "") == name) found = &o;
            if (!found) throw std::runtime_error("no object " + path + " in the scene data");
            if (end < path.size()) list = &found->at("children");
            start = end + 1;
        }
        return *found;
    }

    // Steps until `done`, at most `maxFrames`; the number of frames stepped, or -1.
    int stepUntil(const std::function<bool()>& done, int maxFrames = 2000) { return game.world.stepUntil(done, maxFrames); }

    GameWorld game;
};

}  // namespace kestravel
