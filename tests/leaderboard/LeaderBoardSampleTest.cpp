// The leaderboard of the real main menu: the name field and "savename", the post and its link,
// the drawn list for each shape of reply, the order of replies, closing and reopening.
#include <gtest/gtest.h>

#include "tests/leaderboard/LeaderboardWorld.h"

using namespace kestravel;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drives the leaderboard from both ends: the game presses buttons, types and steps frames, while
// the fake board holds a request until the test answers it by its index. A typical post is saved,
// awaited, answered and stepped until replyText() matches, then stepped once more before the drawn
// labels or rows are read. The "gameover" preference carries the open state: 10 draws the panel
// and 0 draws nothing. The offline test at the end builds its own world without a fake board.
class Leaderboard : public ::testing::Test {
protected:
    FakeBoard service;
    // Declared after the board because it is built from the board's link; it is also destroyed
    // first, while the board still exists.
    LeaderboardWorld game{service.link()};

    // Opens the panel, saves, and lets the board answer the first request with `reply`.
    bool openAndPost(const std::string& reply) {
        // Answers request 0, so it works only for the first post of a test.
        game.open();
        game.board().savebtn();
        service.waitForRequests(1);
        service.answer(0, reply);
        return game.stepUntilReply(reply);
    }
};

TEST_F(Leaderboard, StartUpWritesAMissingScoreAndHidesTheBackdrops) {
    EXPECT_FALSE(game.prefs().hasKey("Completedscore"));
    game.open();
    // Compares the stored type as well as the value, so a zero saved as another type would fail.
    EXPECT_EQ(game.prefs().get("Completedscore"), (PrefValue{PrefValue::Type::Int, 0, ""}));
    EXPECT_FALSE(game.active("/Canvas/Leaderboard/Backdrop"));
    EXPECT_FALSE(game.active("/Canvas/Leaderboard/Cup"));
    EXPECT_TRUE(game.labels().empty()) << "\"gameover\" is not 10 yet: nothing is drawn";

    game.prefs().setInt("Completedscore", 25);
    game.world.loadScene("MAINMENU");
    game.step();
    game.open();
    EXPECT_EQ(game.prefs().getInt("Completedscore"), 25) << "an existing score is left alone";
}

TEST_F(Leaderboard, SavenameMirrorsTheFieldAndFallsBackToTheDefaultName) {
    game.open();
    const struct {
        std::string typed, saved;
    } cases[] = {
        {"Ann", "Ann"},
        {"", "Robin"},
        {"Jürgen", "Jürgen"},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO"},
    };
    for (const auto& c : cases) {
        game.typeName(c.typed);
        game.step();
        EXPECT_EQ(game.prefs().getString("savename"), c.saved) << c.typed;
        // The fallback goes only into the preference: an empty field saves "Robin" but stays empty
        // on screen. The 20 letters typed last are cut to 15 in both places.
        EXPECT_EQ(game.world.find(LeaderboardWorld::kName)->getComponent<InputField>()->text, c.saved == "Robin" ? "" : c.saved);
    }
    auto& field = game.component<InputField>(LeaderboardWorld::kName);
    field.characterLimit = 0;
    game.step();
    EXPECT_EQ(field.characterLimit, 15) << "the limit is set again every frame";
}

TEST_F(Leaderboard, NameScreenShowsTheStoredScoreInTheStyleOfTheScreenWidth) {
    game.open();
    game.prefs().setInt("Completedscore", 35);
    game.prefs().setInt("gameover", 10);
    // The sizes match the width divided by 28 with the fraction dropped: 1280 / 28 is 45.7 and
    // gives 45, and 27 / 28 gives 0.
    for (auto [width, fontSize] : {std::pair{1120, 40}, {1280, 45}, {1000, 35}, {27, 0}}) {
        game.world.service<Gui>().setScreenSize(width, 600);
        game.step();
        // Must be fatal, because the lines below index into the drawn tree.
        ASSERT_EQ(game.labels(), std::vector<std::string>{"Toper of the Games are: 35"});
        const auto& area = game.drawn()[0];
        EXPECT_EQ(area["kind"], "area");
        // The area scales with the screen: at 1120 by 600 it starts at 34.72, 114 and is 616 wide,
        // with the full 600 as its height.
        EXPECT_FLOAT_EQ(area["rect"][0].get<float>(), 0.031f * width);
        EXPECT_FLOAT_EQ(area["rect"][1].get<float>(), 0.19f * 600);
        EXPECT_FLOAT_EQ(area["rect"][2].get<float>(), 0.55f * width);
        EXPECT_FLOAT_EQ(area["rect"][3].get<float>(), 600);
        const auto& label = area["children"][0]["children"][0];
        EXPECT_EQ(label["fontSize"], fontSize) << width;
        EXPECT_EQ(label["color"], (nlohmann::json{1, 1, 0, 1}));
    }
}

TEST_F(Leaderboard, PostRequestsTheLinkShowsLoadingThenTheRows) {
    game.open();
    game.typeName("Ann");
    game.prefs().setInt("Completedscore", 35);
    game.step();
    ASSERT_TRUE(game.press("/Canvas/Leaderboard/Save").pressed);
    EXPECT_EQ(game.prefs().getInt("gameover"), 10);
    EXPECT_EQ(game.board().state(), LeaderBoardSample::gameState::leaderboard);
    EXPECT_EQ(game.visibleBanners(), "topRight bottomRight");
    game.step();

    EXPECT_EQ(service.waitForRequests(1), std::vector<std::string>{std::string("/") + FakeBoard::kCode + "/add-pipe/Ann/35"});
    EXPECT_EQ(game.labels(), (std::vector<std::string>{"Toper of the Games are:", "(loading...)"}));
    EXPECT_TRUE(game.active("/Canvas/Leaderboard/Backdrop"));
    EXPECT_TRUE(game.active("/Canvas/Leaderboard/Cup"));

    service.answer(0, "Ann|35|0\nBob|20|0\n");
    ASSERT_TRUE(game.stepUntilReply("Ann|35|0\nBob|20|0\n"));
    // stepUntilReply() watches only the reply text; this step draws a frame from it.
    game.step();
    EXPECT_EQ(game.rows(), (Rows{{"Ann", "35"}, {"Bob", "20"}}));
    EXPECT_EQ(game.labels().front(), "Toper of the Games are:");
}

TEST_F(Leaderboard, EveryReplyShapeDrawsItsRows) {
    // The rows follow from splitting a line at the bars, dropping empty fields and keeping at most
    // two. "Ann||35" gives Ann and 35, "|||" gives no row, and "Cat|" gives a row with one label.
    const struct {
        std::string reply;
        Rows rows;
    } cases[] = {
        {"Ann||35", {{"Ann", "35"}}},
        {"\n\nAnn|35|7|text|2026-01-01T00:00:00Z\n\n\n", {{"Ann", "35"}}},
        {"no separators here\nBob|20", {{"no separators here"}, {"Bob", "20"}}},
        {"|||\n|Bob|20|", {{"Bob", "20"}}},
        {"Cat|\nDan|5", {{"Cat"}, {"Dan", "5"}}},
    };
    game.open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        game.board().savebtnLeaderboard();
        // One game makes the posts in turn and the board never restarts its numbering, so case i
        // is request i.
        service.waitForRequests(i + 1);
        service.answer(i, cases[i].reply);
        ASSERT_TRUE(game.stepUntilReply(cases[i].reply)) << cases[i].reply;
        game.step();
        EXPECT_EQ(game.rows(), cases[i].rows) << cases[i].reply;
    }
}

TEST_F(Leaderboard, NamesAreEscapedAndTheDefaultNamePostsForAnEmptyField) {
    game.open();
    game.prefs().setInt("Completedscore", -7);
    game.typeName("a b/c|d%é");
    game.step();
    game.board().savebtn();
    game.typeName("");
    game.step();
    game.board().savebtn();
    game.step();
    const std::string prefix = std::string("/") + FakeBoard::kCode + "/add-pipe/";
    auto targets = service.waitForRequests(2);
    // Both requests are open at once and may arrive in either order. Sorting fixes it: "R" comes
    // before "a" in byte order, so Robin is first.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{prefix + "Robin/-7", prefix + "a%20b%2Fc%7Cd%25%C3%A9/-7"}));
}

TEST_F(Leaderboard, TheReplyThatArrivesLastStays) {
    game.open();
    game.board().savebtn();
    game.board().savebtnLeaderboard();
    game.step();
    // Both must be in before answering. Indexes follow arrival, not the order of the calls, but
    // the test holds either way round.
    service.waitForRequests(2);
    service.answer(1, "second|2");
    // Waiting here makes sure the second answer is taken in before the first is sent.
    ASSERT_TRUE(game.stepUntilReply("second|2"));
    service.answer(0, "first|1");
    ASSERT_TRUE(game.stepUntilReply("first|1"));
    game.step();
    EXPECT_EQ(game.rows(), (Rows{{"first", "1"}}));
}

TEST_F(Leaderboard, BackClosesTheListUntilTheNextPost) {
    ASSERT_TRUE(openAndPost("Ann|35"));
    ASSERT_TRUE(game.press("/Canvas/Leaderboard/Back").pressed);
    game.step();
    EXPECT_EQ(game.prefs().getInt("gameover"), 0);
    EXPECT_TRUE(game.labels().empty());
    EXPECT_FALSE(game.active("/Canvas/Leaderboard/Backdrop"));
    EXPECT_FALSE(game.active("/Canvas/Leaderboard/Cup"));
    EXPECT_TRUE(game.active("/Canvas/MainMenu"));
    EXPECT_EQ(game.visibleBanners(), "topLeft topRight bottomRight medium");

    // A later menu (as after a restart) draws nothing either, until a post opens the list again.
    game.world.loadScene("MAINMENU");
    game.step();
    game.open();
    EXPECT_TRUE(game.labels().empty());
    game.board().savebtn();
    game.step();
    // Ann's row from before must not come back: the new post starts from an empty list.
    EXPECT_EQ(game.labels(), (std::vector<std::string>{"Toper of the Games are:", "(loading...)"}));
}

TEST_F(Leaderboard, AnOpenListOutlivesTheSceneWithAnEmptyList) {
    ASSERT_TRUE(openAndPost("Ann|35"));
    // Back was not pressed, so "gameover" is still 10 and the reloaded menu draws once the panel
    // is opened.
    game.world.loadScene("MAINMENU");
    game.step();
    game.open();
    // The name screen, since the open button signs in; its score line is the stored one.
    EXPECT_EQ(game.labels(), std::vector<std::string>{"Toper of the Games are: 0"});
    game.board().savebtn();
    game.step();
    EXPECT_EQ(game.labels(), (std::vector<std::string>{"Toper of the Games are:", "(loading...)"}));
}

TEST(LeaderboardOffline, AnUnreachableBoardLeavesTheListWaitingAndTheCodeOutOfTheLog) {
    const std::string code = "Zz9_Zz9_Zz9_Zz9_Zz9_Zz9_Zz9_Zz9_Zz9_Zz9_Zz9_";
    for (const std::string& link : {std::string(kNoBoardLink), "http://127.0.0.1:9/" + code}) {
        LeaderboardWorld game(link);
        // Drops the lines from launching, so a failure found below belongs to this link's post.
        Log::clear();
        game.open();
        game.board().savebtn();
        const auto failed = [] {
            // Frames run much faster than a connection fails; 1 ms a frame gives the 2000 frames
            // at least 2 s of real time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (const auto& line : Log::lines())
                if (line.find("-> failed") != std::string::npos) return true;
            return false;
        };
        ASSERT_GT(game.world.stepUntil(failed, 2000), 0) << link;
        game.step();
        EXPECT_EQ(game.labels(), (std::vector<std::string>{"Toper of the Games are:", "(loading...)"})) << link;
        // The code is part of the second link only, so that pass is the one that puts this check
        // to the test.
        for (const auto& line : Log::lines()) EXPECT_EQ(line.find(code), std::string::npos) << line;
    }
}

}  // namespace
