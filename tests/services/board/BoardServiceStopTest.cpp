// The service in this process: a stop that comes before or while run() gets its listen loop
// going must still end run(). The signal thread of kestravel-board can stop it at any moment.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#include "services/board/BoardService.h"

namespace {

using namespace std::chrono_literals;

class BoardServiceStop : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/kestravel-board-stop-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        store_ = openSqliteStore(folder_ + "/board.db");
    }
    void TearDown() override {
        store_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Whether run() returned within a few seconds; if not, stops it again so the test can end.
    static bool endsSoon(BoardService& service, std::future<void>& running) {
        if (running.wait_for(5s) == std::future_status::ready) return true;
        while (running.wait_for(10ms) != std::future_status::ready) service.stop();
        return false;
    }

    std::string folder_;
    std::unique_ptr<BoardStore> store_;
};

TEST_F(BoardServiceStop, AStopBeforeRunMakesRunReturnAtOnce) {
    BoardService service(*store_, BoardSettings{});
    ASSERT_GT(service.bind("127.0.0.1", 0), 0);
    service.stop();
    auto running = std::async(std::launch::async, [&] { service.run(); });
    EXPECT_TRUE(endsSoon(service, running));
}

TEST_F(BoardServiceStop, AStopRightAfterRunStartsIsNeverLost) {
    for (int round = 0; round < 50; ++round) {
        BoardService service(*store_, BoardSettings{});
        ASSERT_GT(service.bind("127.0.0.1", 0), 0);
        auto running = std::async(std::launch::async, [&] { service.run(); });
        service.stop();
        ASSERT_TRUE(endsSoon(service, running)) << "round " << round;
    }
}

}  // namespace
