// The leaderboard from the player's side, through the built game and a real kestravel-board:
// post "Ann" 35 from the main menu and read the drawn rows back with the driver's gui command.
#include <gtest/gtest.h>

#include "tests/e2e/DriverProcess.h"
#include "tests/services/board/ServerProcess.h"

using namespace kestravel;

namespace {

using Json = nlohmann::json;

// Drives the built game and a real board server as two processes, with JSON commands going to the
// game and HTTP requests to the board. A shared helper walks the menu and saves a score, then the
// drawn interface is polled until the board's reply appears as rows. The two tests differ in how
// the game learns of the board: by a link on the command line, or through a data folder that both
// use.
Json cmd(const char* name, Json fields = Json::object()) {
    fields["cmd"] = name;
    return fields;
}

// The rows of the drawn list: the labels of each horizontal group.
std::vector<std::vector<std::string>> drawnRows(const Json& nodes) {
    std::vector<std::vector<std::string>> rows;
    for (const Json& n : nodes) {
        if (n["kind"] == "horizontal") {
            rows.emplace_back();
            for (const Json& label : n["children"]) rows.back().push_back(label["text"]);
        } else if (n.contains("children")) {
            // Groups of other kinds are searched depth first, so rows come out in drawing order
            // however deep the list is nested. A horizontal group is not searched further: its
            // direct children are taken as the labels.
            for (auto& row : drawnRows(n["children"])) rows.push_back(row);
        }
    }
    return rows;
}

void postAnn(DriverSession& game) {
    ASSERT_GE(game.stepUntil(cmd("scene"), [](const Json& a) { return a["name"] == "MAINMENU"; }, 400), 0);
    ASSERT_EQ(game.send(cmd("press", {{"path", "/Canvas/MainMenu/Leaderboard"}}))["pressed"], true);
    game.send(cmd("step"));
    ASSERT_EQ(game.send(cmd("type", {{"path", "/Canvas/Leaderboard/Name"}, {"text", "Ann"}}))["text"], "Ann");
    // The score is put straight into the stored preferences, so no level has to be played, and it
    // must be there before Save is pressed.
    game.send(cmd("prefs.set", {{"key", "Completedscore"}, {"int", 35}}));
    game.send(cmd("step"));
    ASSERT_EQ(game.send(cmd("press", {{"path", "/Canvas/Leaderboard/Save"}}))["pressed"], true);
}

std::vector<std::vector<std::string>> rowsOnceDrawn(DriverSession& game) {
    std::vector<std::vector<std::string>> rows;
    // The reply comes from another process after an unknown number of frames, hence the polling.
    // The condition also fills rows, so the answer that ends the wait is the one returned; if the
    // limit runs out, rows is empty.
    game.stepUntilWithin(cmd("gui"), [&](const Json& a) { return !(rows = drawnRows(a["frame"])).empty(); }, 30);
    return rows;
}

TEST(LeaderboardRoad, APostFromTheMenuDrawsTheBoardsReply) {
    BoardProcess board({"--rate", "0"});
    // Bob is posted past the game, so his row can only be drawn from the board's reply. His 50
    // also shows the order, above Ann's 35.
    ASSERT_EQ(board.get("/" + board.privateCode() + "/add-pipe/Bob/50")->status, 200);
    const std::string link = "http://127.0.0.1:" + std::to_string(board.port()) + "/" + board.privateCode();
    DriverSession game({"--data-dir", makeTempDir(), "--board", link});
    postAnn(game);
    EXPECT_EQ(rowsOnceDrawn(game), (std::vector<std::vector<std::string>>{{"Bob", "50"}, {"Ann", "35"}}));
    // The first nine characters are exactly "Ann|35|0|"; what the board adds after them is not
    // compared.
    EXPECT_EQ(board.get("/" + board.publicCode() + "/pipe-get/Ann")->body.substr(0, 9), "Ann|35|0|");

    const Json log = game.send(cmd("log", {{"since", 0}}))["lines"];
    // The private code is part of the link given to the game and is what scores are posted with,
    // so no log line may repeat it.
    for (const Json& line : log) EXPECT_EQ(line.get<std::string>().find(board.privateCode()), std::string::npos) << line;
    EXPECT_EQ(game.exitStatus(), 0);
}

TEST(LeaderboardRoad, TheGameFindsTheLocalBoardInTheSharedDataFolder) {
    BoardProcess board({"--rate", "0"});
    // No link is given here: the board's own folder serves as the game's data folder, and that
    // alone must lead the game to it.
    DriverSession game({"--data-dir", board.folder()});
    postAnn(game);
    EXPECT_EQ(rowsOnceDrawn(game), (std::vector<std::vector<std::string>>{{"Ann", "35"}}));
}

}  // namespace
