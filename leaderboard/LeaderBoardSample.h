// The online leaderboard: keeps the player name from the name field ("savename" mirrors it every
// frame), posts the progress score ("Completedscore") to the board service when a save button is
// pressed, draws the list the service sends back with the immediate-mode GUI while "gameover" is
// 10, and arranges the banners around it.
#pragma once
#include <string>

#include "leaderboard/BoardLink.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/ui/InputField.h"

namespace kestravel {

class LeaderBoardSample : public Component {
public:
    enum class gameState { waiting = 0, running = 1, enterscore = 2, leaderboard = 3 };

    static constexpr int kNameLimit = 15;
    static constexpr int kOpen = 10;  // "gameover" while the list is drawn

private:
    // The board's private link: a setting from the command line, the environment or the local
    // board's link file, never from scene data (it holds a secret).
    std::string PRIVATEURL = boardLink();
    GuiStyle guiStyle;
    int totalScore = 0;
    std::string playerName;
    std::string highScores;

public:
    Ref<GameObject> bgload;
    Ref<GameObject> bgloadcup;
    Ref<InputField> maininput;
    std::string defaultPlayerName = "Robin";  // a setting: who posts when the name field is empty

    LeaderBoardSample() { playerName = defaultPlayerName; }

    void start() override;
    void update() override;
    void onGUI() override;

    void getsignin();
    void savebtn();
    void savebtnLeaderboard();
    void backedbtn();
    Routine postScore();

    gameState state() const { return gs; }
    const std::string& replyText() const { return highScores; }

    static void describe(ClassInfo<LeaderBoardSample>& c);

private:
    void takeName();
    void useDefaultNameIfEmpty();
    void post();
    void applyStyle();
    void drawRows();
    void showBackdrops(bool shown);

    gameState gs = gameState::waiting;
};

}  // namespace kestravel
