/*
 * Checks the second video network, which loads by itself: initialize() starts the first load, and
 * the end of each show starts the next. The result of a show goes to the callback passed with it,
 * Finished or Skipped at the moment the player acts, Failed on the next pump if no ad was ready.
 * The fixture collects these results in results, and three pumps make up one load.
 */
#include "AdTestSupport.h"

#include <functional>

using namespace kestravel;

class VideoNetTest : public AdsTest {
protected:
    AdNetworks ads{{.videoNetLoadFrames = 3}};
    VideoNet& net = ads.videoNet();
    std::vector<ShowResult> results;

    // The callback keeps the fixture's this pointer and adds to results, so one test can tell
    // several shows apart by their order.
    ShowOptions recorded() {
        return {[this](ShowResult result) { results.push_back(result); }};
    }

    void readyNow() {
        net.initialize("1234567", true);
        // The same count as videoNetLoadFrames above.
        pumpFrames(ads, 3);
        ASSERT_TRUE(net.isReady());
    }
};

TEST_F(VideoNetTest, InitializeThenReadyAfterTheLoadFrames) {
    EXPECT_FALSE(net.isInitialized());
    // These ten frames must not count towards the load: two frames after initialize() it is still
    // not ready, and the third completes it.
    pumpFrames(ads, 10);
    EXPECT_FALSE(net.isReady()) << "nothing loads before initialize";

    net.initialize("1234567", true);
    EXPECT_TRUE(net.isInitialized());
    EXPECT_EQ(net.gameId(), "1234567");
    EXPECT_TRUE(net.testMode());
    pumpFrames(ads, 2);
    EXPECT_FALSE(net.isReady());
    ads.pump();
    EXPECT_TRUE(net.isReady());
}

TEST_F(VideoNetTest, SecondInitializeKeepsTheFirstGame) {
    net.initialize("first", false);
    // Both arguments of the second call are dropped, the test mode as well as the game.
    net.initialize("second", true);
    EXPECT_EQ(net.gameId(), "first");
    EXPECT_FALSE(net.testMode());
}

TEST_F(VideoNetTest, PlayerActionGivesItsResultOncePerShow) {
    struct Case {
        const char* name;
        std::function<bool(AdNetworks&)> act;
        ShowResult expected;
    };
    const std::vector<Case> cases{
        {"finish", &AdNetworks::finishVideo, ShowResult::Finished},
        {"skip", &AdNetworks::skipVideo, ShowResult::Skipped},
        {"close", &AdNetworks::closeFullScreen, ShowResult::Skipped},
    };
    // Called once only: each pass ends with the next ad loaded, which the following pass shows.
    readyNow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        net.show(recorded());
        EXPECT_TRUE(net.isShowing());
        EXPECT_TRUE(ads.fullScreenShowing());
        EXPECT_FALSE(net.isReady());
        // Well over the three load frames. The wait for the next ad still starts at the end of the
        // show, or it would be ready too early below.
        pumpFrames(ads, 10);
        EXPECT_TRUE(results.empty()) << "the show waits for the player";

        EXPECT_TRUE(c.act(ads));
        EXPECT_EQ(results, std::vector<ShowResult>{c.expected});
        EXPECT_FALSE(net.isShowing());
        EXPECT_FALSE(ads.fullScreenShowing());

        pumpFrames(ads, 2);
        EXPECT_FALSE(net.isReady());
        ads.pump();
        EXPECT_TRUE(net.isReady()) << "the next ad loads once the show ends";
        EXPECT_EQ(results.size(), 1u);
    }
    EXPECT_EQ(net.shows(), 3);
}

TEST_F(VideoNetTest, ShowWithoutAReadyAdFailsOnTheNextPump) {
    net.show(recorded());
    // A failure is not reported from inside show(), so a caller never gets its callback before the
    // call has returned.
    EXPECT_TRUE(results.empty());
    ads.pump();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});

    readyNow();
    net.show(recorded());
    net.show(recorded());  // the first took the ad
    ads.finishVideo();
    // The second show failed first, but its Failed is still waiting for a pump, while the player's
    // action reports at once.
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished}));
    ads.pump();
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Finished, ShowResult::Failed}));
    pumpFrames(ads, 10);
    EXPECT_EQ(results.size(), 3u);
    // Three shows were asked for and one had an ad; failed shows are not counted.
    EXPECT_EQ(net.shows(), 1);
}

TEST_F(VideoNetTest, ShowWithoutACallbackStillPlays) {
    readyNow();
    net.show();
    EXPECT_TRUE(net.isShowing());
    EXPECT_TRUE(ads.finishVideo());
    EXPECT_EQ(net.shows(), 1);
}

TEST_F(VideoNetTest, ShowFromInsideTheResultCallbackGetsItsOwnResult) {
    readyNow();
    std::vector<std::string> calls;
    net.show({[&](ShowResult first) {
        calls.push_back("first " + showResultName(first));
        // Made while the first result is being delivered. The ad was just used up, so this one
        // must fail, and its callback must neither replace the first nor run inside the same skip.
        net.show({[&](ShowResult second) { calls.push_back("second " + showResultName(second)); }});
    }});

    ads.skipVideo();
    EXPECT_EQ(calls, (std::vector<std::string>{"first Skipped"}));
    ads.pump();
    EXPECT_EQ(calls, (std::vector<std::string>{"first Skipped", "second Failed"}));
}

// The names are plain text for logs and messages, so they are pinned letter by letter.
TEST(ShowResult, Names) {
    const std::vector<std::pair<ShowResult, std::string>> cases{
        {ShowResult::Failed, "Failed"}, {ShowResult::Skipped, "Skipped"}, {ShowResult::Finished, "Finished"}};
    for (const auto& [result, name] : cases) EXPECT_EQ(showResultName(result), name);
}
