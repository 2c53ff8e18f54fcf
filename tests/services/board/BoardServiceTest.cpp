// kestravel-board as a real process, on SQLite and on a real redis-server: the table of good and
// bad requests, the best score per name, the kept rows, the write limit, and that no answered
// write is lost to a restart or a SIGKILL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/services/board/ServerProcess.h"

using namespace kestravel;

namespace {

// The store that a run of the parameterised tests uses. Each TEST_P below runs once per value.
enum class Store { Sqlite, Redis };

class BoardService : public ::testing::TestWithParam<Store> {
protected:
    // Starts Redis on the first call of a Redis run and keeps it for later calls. In a SQLite run
    // the URL stays empty, and BoardProcess then leaves out the --redis flag.
    std::unique_ptr<BoardProcess> serve(std::vector<std::string> extra = {}) {
        if (GetParam() == Store::Redis && !redis) redis = std::make_unique<RedisProcess>();
        return std::make_unique<BoardProcess>(std::move(extra), redis ? redis->url() : "");
    }
    // Belongs to the fixture, while each board is a local of the test body. The board is therefore
    // stopped before its Redis goes away.
    std::unique_ptr<RedisProcess> redis;
};

// Puts the board's real codes into a target: "/{U}/pipe" becomes "/" + public code + "/pipe".
// Tests can so list targets before the codes, which differ per board, are known.
std::string fill(std::string text, const BoardProcess& b) {
    // Each search starts again from the front of the text, so the loop ends only if a code does
    // not contain its own mark.
    for (auto [mark, code] : {std::pair{std::string("{P}"), b.privateCode()}, {std::string("{U}"), b.publicCode()}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), code);
    return text;
}

// Builds long names and texts. A piece such as "%C3%A9" is one character in two bytes, so 15 of
// them make 30 bytes but still meet the 15-character limit.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The cases run in order on one board, and later ones rely on rows that earlier ones stored. Min
// is deleted once with 200 and then gives 404. Tim keeps the text "nice shot <b>" because the
// later post with 100 x's has the same score, 10. The write limit is switched off with --rate 0,
// as the table posts far faster than a client normally would.
TEST_P(BoardService, AnswersEveryRequestOfTheTable) {
    auto board = serve({"--rate", "0"});
    const struct {
        std::string target;
        int status;
        std::string body;  // the whole body, or its start when it ends in "*"
    } cases[] = {
        {"/{P}/add-pipe/Ann/35", 200, "Ann|35|0||*"},
        {"/{P}/add-pipe/ABCDEFGHIJKLMNO/1", 200, "Ann|35|0||*"},
        {"/{P}/add-pipe/ABCDEFGHIJKLMNOP/1", 400, "name is longer than 15 characters\n"},
        {"/{P}/add-pipe/" + repeat("%C3%A9", 15) + "/2", 200, "Ann|35*"},
        {"/{P}/add-pipe/" + repeat("%C3%A9", 16) + "/2", 400, "name is longer than 15 characters\n"},
        {"/{P}/add-pipe/%E5%90%8D%E5%89%8D/3", 200, "Ann|35*"},
        {"/{P}/add-pipe//1", 400, "name is empty\n"},
        {"/{P}/add-pipe/a%7Cb/1", 400, "name contains \"|\" or \"/\"\n"},
        {"/{P}/add-pipe/a%2Fb/1", 400, "name contains \"|\" or \"/\"\n"},
        {"/{P}/add-pipe/a%00b/1", 400, "name contains a control character\n"},
        {"/{P}/add-pipe/a%09b/1", 400, "name contains a control character\n"},
        {"/{P}/add-pipe/a%C2%85b/1", 400, "name contains a control character\n"},
        {"/{P}/add-pipe/%C3%28/1", 400, "name is not valid UTF-8\n"},
        {"/{P}/add-pipe/%C0%AF/1", 400, "name is not valid UTF-8\n"},
        {"/{P}/add-pipe/%ED%A0%80/1", 400, "name is not valid UTF-8\n"},
        {"/{P}/add-pipe/a%zzb/1", 400, "bad percent-escape in the link\n"},
        {"/{P}/add-pipe/Max/2147483647", 200, "Max|2147483647|0||*"},
        {"/{P}/add-pipe/Min/-2147483648", 200, "Max|2147483647*"},
        {"/{P}/add-pipe/Big/2147483648", 400, "score must be a whole number from -2147483648 to 2147483647\n"},
        {"/{P}/add-pipe/Big/-2147483649", 400, "score must be a whole number from -2147483648 to 2147483647\n"},
        {"/{P}/add-pipe/Big/1.5", 400, "score must be a whole number from -2147483648 to 2147483647\n"},
        {"/{P}/add-pipe/Big/+5", 400, "score must be a whole number from -2147483648 to 2147483647\n"},
        {"/{P}/add-pipe/Big/%205", 400, "score must be a whole number from -2147483648 to 2147483647\n"},
        {"/{P}/add-pipe/Tim/10/42/nice%20shot%20%3Cb%3E", 200, "Max|2147483647*"},
        {"/{P}/add-pipe/Tim/10/2147483648/x", 400, "seconds must be a whole number from -2147483648 to 2147483647\n"},
        {"/{P}/add-pipe/Tim/10/1/" + repeat("x", 100), 200, "Max*"},
        {"/{P}/add-pipe/Tim/10/1/" + repeat("x", 101), 400, "text is longer than 100 characters\n"},
        {"/{P}/add-pipe/Tim/10/1/a%7Cb", 400, "text contains \"|\" or \"/\"\n"},
        {"/{P}/add-pipe/Tim/10/42", 400, "add-pipe takes /name/score or /name/score/seconds/text\n"},
        {"/{P}/add-pipe/Tim", 400, "add-pipe takes /name/score or /name/score/seconds/text\n"},
        {"/{U}/pipe-get/Tim", 200, "Tim|10|42|nice shot <b>|*"},
        {"/{U}/pipe-get/Nobody", 404, "no row for that name\n"},
        {"/{U}/pipe-get/a%7Cb", 400, "name contains \"|\" or \"/\"\n"},
        {"/{U}/pipe/1", 200, "Max|2147483647|0||*"},
        {"/{U}/pipe/0", 400, "count must be a whole number from 1 to 1000000\n"},
        {"/{U}/pipe/x", 400, "count must be a whole number from 1 to 1000000\n"},
        {"/{U}/pipe/", 200, "Max|2147483647*"},
        {"/{U}/json", 200, "[{\"date\":*"},
        {"/{U}", 200, "<!DOCTYPE html>*"},
        {"/board/{U}", 200, "<!DOCTYPE html>*"},
        {"/{P}/delete/Min", 200, "deleted\n"},
        {"/{P}/delete/Min", 404, "no row for that name\n"},
        // An unknown code, or the wrong code for the kind of request, says nothing more.
        {"/{U}/add-pipe/Ann/35", 404, "unknown board\n"},
        {"/{P}/pipe", 404, "unknown board\n"},
        {"/{P}", 404, "unknown board\n"},
        {"/Xx_not_a_board_code_at_all_of_the_right_size/add-pipe/Ann/35", 404, "unknown board\n"},
        {"/nosuchpublic/pipe", 404, "unknown board\n"},
        {"/{U}/frobnicate", 404, "unknown board\n"},
        {"/", 404, "unknown board\n"},
    };
    // A failed row is reported with its target and the loop goes on. Only a missing reply ends the
    // test, since there would be nothing to read from it.
    for (const auto& c : cases) {
        const std::string target = fill(c.target, *board);
        auto reply = board->get(target);
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target << ": " << reply->body;
        // With a "*" only the part before it is compared: "Ann|35*" checks the first 6 characters.
        // This leaves out the date, which changes from run to run. An expected body must not be
        // empty, because back() needs a last character.
        if (c.body.back() == '*')
            EXPECT_EQ(reply->body.substr(0, c.body.size() - 1), c.body.substr(0, c.body.size() - 1)) << c.target;
        else
            EXPECT_EQ(reply->body, c.body) << c.target;
        // The type depends on the result as well as the target: a page and a JSON list have their
        // own types when they succeed, while plain lists and error messages are text/plain.
        const std::string type = reply->get_header_value("Content-Type");
        if (target.find("/json") != std::string::npos && c.status == 200) EXPECT_EQ(type, "application/json; charset=utf-8");
        else if (c.body.rfind("<!DOCTYPE", 0) == 0) EXPECT_EQ(type, "text/html; charset=utf-8");
        else EXPECT_EQ(type, "text/plain; charset=utf-8") << c.target;
    }
    auto json = nlohmann::json::parse(board->get(fill("/{U}/json", *board))->body);
    // Seven names were accepted: Ann, the 15-letter one, the 15 accented letters, the
    // two-character Chinese one, Max, Min and Tim. Min was deleted, which leaves 6. Max leads, and
    // Ann with 35 comes next.
    ASSERT_EQ(json.size(), 6u) << json.dump();
    EXPECT_EQ(json[0]["name"], "Max");
    EXPECT_EQ(json[1]["score"], 35);
    // Read after the whole table, so it covers what the service printed for good and bad requests
    // alike, on stdout and stderr.
    const std::string out = board->output();
    EXPECT_EQ(out.find(board->privateCode()), std::string::npos) << "the private code reached the service's output";
}

// Follows one name through a lower, an equal and a higher score. The complete row is compared, so
// a text or date that changed without a better score would be noticed.
TEST_P(BoardService, KeepsTheBestScorePerNameAndRanksTiesByDate) {
    auto board = serve({"--rate", "0"});
    auto get = [&](const std::string& target) { return board->get(fill(target, *board))->body; };
    get("/{P}/add-pipe/Ann/35/5/first");
    // Kept as the reference for the comparison below, and its date part is checked for format
    // later on.
    const std::string first = get("/{U}/pipe-get/Ann");
    ASSERT_EQ(first.rfind("Ann|35|5|first|", 0), 0u) << first;
    // Dates are shown in whole seconds, so a pause of 1.1 s makes sure that a rewritten row would
    // carry a different one.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a later date would show
    get("/{P}/add-pipe/Ann/20/9/second");
    get("/{P}/add-pipe/Ann/35/9/same");
    EXPECT_EQ(get("/{U}/pipe-get/Ann"), first) << "a lower or equal score leaves the row, its text and date alone";

    get("/{P}/add-pipe/Bob/50");
    get("/{P}/add-pipe/Ann/50/1/better");
    get("/{P}/add-pipe/Cid/50");
    // Bob, Ann and Cid now all have 50. Ann's 50 is newer than Bob's, so her old date from the 35
    // must not put her first: the expected order is Bob, Ann, Cid.
    const std::string list = get("/{U}/pipe");
    EXPECT_EQ(list.substr(0, 4), "Bob|");
    EXPECT_NE(list.find("\nAnn|50|1|better|"), std::string::npos);
    EXPECT_LT(list.find("Ann|"), list.find("Cid|")) << "equal scores rank by the earlier date: " << list;
    // A count of 2 cuts the list after Bob and Ann, which leaves Cid out.
    EXPECT_EQ(get("/{U}/pipe/2").find("Cid"), std::string::npos);

    // The date is UTC in ISO 8601.
    const std::string date = first.substr(std::string("Ann|35|5|first|").size());
    // The sample date only supplies the length: 20 characters and the newline. "T" then stands at
    // index 10 and "Z" at index 19.
    EXPECT_EQ(date.size(), std::string("2026-12-23T13:22:45Z\n").size()) << date;
    EXPECT_EQ(date[10], 'T');
    EXPECT_EQ(date[19], 'Z');

    EXPECT_EQ(get("/{P}/clear"), "cleared\n");
    // An empty board answers with an empty body, not with a message.
    EXPECT_EQ(get("/{U}/pipe"), "");
}

// Separates two limits: --max-rows is how many names the board keeps, and --list-size is how many
// a list shows when no count is given.
TEST_P(BoardService, KeepsTheBestNamesAndListsTheDefaultCount) {
    auto board = serve({"--rate", "0", "--max-rows", "3", "--list-size", "2"});
    std::string reply;
    // The scores arrive unsorted, so keeping the first or the last three posts would give a
    // different result. Of 4, 1, 5, 2, 3 the best three are 5, 4, 3. The reply to the last post
    // lists p5 and p4.
    for (int score : {4, 1, 5, 2, 3}) reply = board->get(fill("/{P}/add-pipe/p" + std::to_string(score) + "/" + std::to_string(score), *board))->body;
    EXPECT_EQ(reply.substr(0, 5), "p5|5|");
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 2) << "a post answers with the default list: " << reply;
    // Asks for more rows than are kept, so the 3 lines come from --max-rows and not from the
    // count.
    const std::string all = board->get(fill("/{U}/pipe/10", *board))->body;
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3) << all;
    EXPECT_NE(all.find("p3|"), std::string::npos);
    EXPECT_EQ(all.find("p2|"), std::string::npos);
    EXPECT_EQ(board->get(fill("/{U}/pipe-get/p1", *board))->status, 404);
}

TEST_P(BoardService, LimitsWritesPerClient) {
    // A token every 2 s: the five quick writes below never see one come back, even on a slow machine.
    auto board = serve({"--rate", "0.5", "--burst", "3"});
    std::vector<int> statuses;
    for (int i = 0; i < 5; ++i) statuses.push_back(board->get(fill("/{P}/add-pipe/n" + std::to_string(i) + "/1", *board))->status);
    // The burst of 3 lets three writes through at once, and the other two find no token.
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
    EXPECT_EQ(board->get(fill("/{P}/clear", *board))->status, 429) << "every write counts";
    EXPECT_EQ(board->get(fill("/{U}/pipe", *board))->status, 200) << "reads are not limited";
    // At 0.5 tokens a second, 2.1 s bring back 1.05 tokens, enough for the one write that follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(board->get(fill("/{P}/add-pipe/later/1", *board))->status, 200) << "tokens come back";
}

// A write counts as answered once the client has read status 200, and from then on it must
// survive. The first part ends the service with SIGTERM, the second with SIGKILL in the middle of
// the posts, which gives it no chance to finish anything.
TEST_P(BoardService, NoAnsweredWriteIsLostToAStopOrAKill) {
    auto board = serve({"--rate", "0"});
    std::set<std::string> answered;
    for (int i = 0; i < 50; ++i)
        if (board->get(fill("/{P}/add-pipe/s" + std::to_string(i) + "/" + std::to_string(i), *board))->status == 200)
            answered.insert("s" + std::to_string(i));
    // Exit status 0 shows that the process ended by itself. Death by the signal would give 128 +
    // SIGTERM.
    EXPECT_EQ(board->stop(SIGTERM), 0);
    EXPECT_NE(board->output().find("stopped"), std::string::npos);
    board->start();

    // Four clients post 1,000 distinct names between them; the service is killed half-way.
    std::mutex mutex;
    std::atomic<int> count{0};
    std::vector<std::thread> clients;
    // Client c posts the numbers c, c + 4, c + 8 and so on, 250 each, so no name is posted twice.
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", board->port());
            client.set_url_encode(false);
            // Keeps a client from waiting long for a reply that the kill has cut off.
            client.set_read_timeout(2);
            for (int i = c; i < 1000; i += 4) {
                const std::string name = "k" + std::to_string(i);
                auto reply = client.Get(fill("/{P}/add-pipe/" + name + "/" + std::to_string(i), *board).c_str());
                // Without a reply the client can't tell whether the row was stored. The name is
                // not recorded, and the check below accepts either outcome.
                if (!reply) return;
                if (reply->status == 200) {
                    // The four threads share one set, and std::set does not allow unguarded
                    // inserts from several threads.
                    std::lock_guard lock(mutex);
                    answered.insert(name);
                }
                ++count;
            }
        });
    // Polls in short steps so that the kill comes soon after the 500th reply, while the clients
    // are still posting. The deadline ends the wait if they stall.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count < 500 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::microseconds(100));
    // Read before the kill but asserted only after the joins: a failing ASSERT returns from the
    // test, and destroying a thread that is still joinable would terminate the whole program.
    const int beforeKill = count;
    EXPECT_EQ(board->stop(SIGKILL), 128 + SIGKILL);
    for (auto& t : clients) t.join();
    ASSERT_GE(beforeKill, 500) << "the clients stalled before the kill";
    board->start();

    // At most 50 + 1,000 names were posted, so a count of 2000 doesn't cut the list short.
    const std::string all = board->get(fill("/{U}/pipe/2000", *board))->body;
    std::set<std::string> kept;
    // Takes the text from the start of each line to its first "|", so a line "k7|7|..." gives
    // "k7".
    for (size_t from = 0, end; (end = all.find('\n', from)) != std::string::npos; from = end + 1) kept.insert(all.substr(from, all.find('|', from) - from));
    std::vector<std::string> lost;
    // Checked in one direction only: a kept row whose reply never arrived is no error.
    for (const auto& name : answered)
        if (!kept.count(name)) lost.push_back(name);
    // 50 names from the first part and at least 500 from the second. The counter includes replies
    // of any status, so this also fails if too many of them were not 200.
    EXPECT_GE(answered.size(), 550u);
    // The message is built only when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(lost.empty()) << lost.size() << " answered writes lost, first " << lost.front();
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardService, ::testing::Values(Store::Sqlite, Store::Redis),
                         [](const auto& info) { return info.param == Store::Sqlite ? "Sqlite" : "Redis"; });

TEST(BoardSetUp, CreatesBoardsWithFreshCodesAndWritesTheDefaultLinkForItsOwnerOnly) {
    const ScratchDir folder;
    const std::string command = std::string(KESTRAVEL_BINARY_DIR) + "/kestravel-board create Friends --data-dir " + folder.path().string();
    std::set<std::string> privateCodes, publicCodes;
    // Both runs use the same board name and data folder, so differing codes can't come from
    // differing input.
    for (int i = 0; i < 2; ++i) {
        FILE* out = popen(command.c_str(), "r");
        char buffer[512] = {};
        std::string text;
        while (fgets(buffer, sizeof buffer, out)) text += buffer;
        ASSERT_EQ(pclose(out), 0) << text;
        // Returns the rest of the line after the key and a space: "private code abc" gives "abc".
        // A missing key gives an empty string, which the length checks then report along with the
        // output.
        const auto value = [&](const std::string& key) {
            const size_t at = text.find(key + " ");
            return at == std::string::npos ? std::string() : text.substr(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1);
        };
        const std::string priv = value("private code"), pub = value("public code");
        EXPECT_EQ(priv.size(), 44u) << text;
        // Letters, digits and underscores need no escaping in a link.
        EXPECT_EQ(priv.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos) << priv;
        EXPECT_EQ(pub.size(), 24u) << text;
        // The public code must not simply be the start of the private one.
        EXPECT_NE(priv.substr(0, 24), pub);
        privateCodes.insert(priv);
        publicCodes.insert(pub);
    }
    EXPECT_EQ(privateCodes.size(), 2u);
    EXPECT_EQ(publicCodes.size(), 2u);

    BoardProcess board;
    struct stat info{};
    ASSERT_EQ(stat((board.folder() + "/board-link").c_str(), &info), 0);
    // The mask drops the file-type bits. 0600 means that the owner can read and write and nobody
    // else can do either.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(board.privateCode().size(), 44u);
    EXPECT_EQ(board.get("/" + board.privateCode() + "/add-pipe/Ann/35")->status, 200);
    EXPECT_EQ(board.stop(SIGINT), 0) << "SIGINT stops as cleanly as SIGTERM";
}

}  // namespace

namespace {

// Two processes on one Redis, as behind a load balancer: each sees the other's writes at once,
// cached lists included, and they share the boards the first one made.
TEST(BoardOnRedis, ProcessesSharingOneRedisServeOneBoard) {
    // Declared before the two boards and so destroyed after them, which keeps the store up while
    // they stop.
    RedisProcess redis;
    BoardProcess first({"--rate", "0"}, redis.url());
    BoardProcess second({"--rate", "0"}, redis.url());
    // A process learns its codes from the output of the start that made the board. The second
    // finds a board already there, so the codes come from the first.
    ASSERT_TRUE(second.privateCode().empty()) << "the second process made a board of its own";
    const std::string& priv = first.privateCode();
    const std::string& pub = first.publicCode();
    // Reading before the first write matters: if the second process kept this empty list, the next
    // read would show it as stale.
    EXPECT_EQ(second.get("/" + pub + "/pipe")->body, "") << "the second process reads the same, empty board";

    ASSERT_EQ(first.get("/" + priv + "/add-pipe/Ann/35")->status, 200);
    EXPECT_EQ(second.get("/" + pub + "/pipe")->body.substr(0, 7), "Ann|35|");
    ASSERT_EQ(second.get("/" + priv + "/add-pipe/Bob/50")->status, 200);
    const std::string list = first.get("/" + pub + "/pipe")->body;
    EXPECT_EQ(list.substr(0, 7), "Bob|50|") << list;
    EXPECT_NE(list.find("\nAnn|35|"), std::string::npos) << list;

    // Concurrent best scores for one name from both sides: the highest wins whatever the order.
    std::vector<std::thread> writers;
    // Each side posts 1 to 200 in rising order, but the two streams mix, so a low score from one
    // can arrive after a higher one from the other. It must not replace it.
    for (BoardProcess* side : {&first, &second})
        writers.emplace_back([side, &priv] {
            for (int score = 1; score <= 200; ++score) side->get("/" + priv + "/add-pipe/Cid/" + std::to_string(score));
        });
    for (auto& w : writers) w.join();
    // One process is asked for the row and the other for the top of the list. Cid's 200 beats
    // Bob's 50 there.
    EXPECT_EQ(first.get("/" + pub + "/pipe-get/Cid")->body.substr(0, 8), "Cid|200|");
    EXPECT_EQ(second.get("/" + pub + "/pipe/1")->body.substr(0, 8), "Cid|200|");
}

}  // namespace
