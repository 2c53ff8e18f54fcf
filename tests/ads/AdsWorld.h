// Shared by the game's ad tests: a fresh world over the small fixture scenes of this folder
// (build list: "splash", "MAINMENU" also named "1", "Level1", "early", "bare", "hidden"), a quiet
// empty log, and short readers for the simulated networks' state.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/GameComponents.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/ui/Text.h"

namespace kestravel {

class AdsWorld : public ::testing::Test {
protected:
    static WorldOptions options() {
        registerAllComponents();
        Log::setEcho(false);
        WorldOptions o;
        o.platform = std::make_shared<HeadlessPlatform>();
        o.scenesDir = KESTRAVEL_SOURCE_DIR "/tests/ads/scenes";
        return o;
    }

    void SetUp() override { Log::clear(); }

    AdNetworks& ads() { return world.service<AdNetworks>(); }
    nlohmann::json state() { return ads().state(); }
    nlohmann::json banner(const std::string& slot) { return state()["banners"][slot]; }
    bool visible(const std::string& slot) { return banner(slot)["visible"].get<bool>(); }

    // Loads a scene at once and runs the frame that builds and wakes it.
    void load(const std::string& scene) {
        ASSERT_TRUE(world.loadScene(scene));
        world.step();
    }
    void step(int frames = 1) { world.stepFrames(frames); }
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 120) {
        return world.stepUntil(done, maxFrames) >= 0;
    }

    // A manager on its own root object, made in code; it wakes at once.
    AdsManager& makeManager(const std::string& name = "Ads") {
        return *world.createObject(name).addComponent<AdsManager>();
    }
    int managerCount() const {
        int count = 0;
        for (GameObject* o : world.allObjects()) count += o->getComponent<AdsManager>() != nullptr;
        return count;
    }
    std::string label() const {
        GameObject* o = world.find("/Label");
        return o ? o->getComponent<Text>()->text : "";
    }

    // The log since SetUp (or the last clear), without the warnings.
    static std::vector<std::string> infoLines() {
        std::vector<std::string> out;
        for (const std::string& line : Log::lines())
            if (line.rfind("warning: ", 0) != 0 && line.rfind("error: ", 0) != 0) out.push_back(line);
        return out;
    }
    static int warningCount() {
        int count = 0;
        for (const std::string& line : Log::lines()) count += line.rfind("warning: ", 0) == 0;
        return count;
    }
    static int countLine(const std::string& text) {
        int count = 0;
        for (const std::string& line : Log::lines()) count += line == text;
        return count;
    }

    World world{options()};
};

}  // namespace kestravel
