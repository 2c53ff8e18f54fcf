// The real main menu with its leaderboard panel, launched through the splash, posting to a
// FakeBoard; helpers read back what the leaderboard drew.
#pragma once
#include <chrono>
#include <thread>

#include "../frontend/MenuWorld.h"
#include "leaderboard/BoardLink.h"
#include "leaderboard/LeaderBoardSample.h"
#include "platform/gui/Gui.h"
#include "tests/leaderboard/FakeBoard.h"

namespace kestravel {

class LeaderboardWorld : public MenuWorld {
public:
    static constexpr const char* kPanel = "/Canvas/Leaderboard";
    static constexpr const char* kName = "/Canvas/Leaderboard/Name";

    explicit LeaderboardWorld(const std::string& link) {
        setBoardLink(link);
        launch();
    }
    ~LeaderboardWorld() { setBoardLink(kNoBoardLink); }

    LeaderBoardSample& board() const { return component<LeaderBoardSample>(kPanel); }
    void open() {
        if (!press("/Canvas/MainMenu/Leaderboard").pressed) throw std::runtime_error("no leaderboard button");
        step();
    }
    void typeName(const std::string& text) { component<InputField>(kName).type(text); }

    // Frames run far faster than a reply travels over loopback: pace them a little.
    bool stepUntilReply(const std::string& expected) {
        return world.stepUntil(
                   [&] {
                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       return board().replyText() == expected;
                   },
                   2500) > 0;
    }

    const nlohmann::json& drawn() const { return world.service<Gui>().lastFrame(); }
    std::vector<std::string> labels() const { return world.service<Gui>().lastLabels(); }
    // The rows of the list: the labels of each horizontal group, in order.
    std::vector<std::vector<std::string>> rows() const {
        std::vector<std::vector<std::string>> out;
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& nodes) {
            for (const auto& n : nodes) {
                if (n["kind"] == "horizontal") {
                    out.emplace_back();
                    for (const auto& l : n["children"]) out.back().push_back(l["text"]);
                } else if (n.contains("children")) {
                    walk(n["children"]);
                }
            }
        };
        walk(drawn());
        return out;
    }
};

}  // namespace kestravel
