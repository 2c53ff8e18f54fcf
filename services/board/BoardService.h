// The board service's HTTP side: one cpp-httplib server on a thread pool, the routes of the
// game and of the page, request checks, the per-client write limit, and a cache of each board's
// ranked rows that a write refreshes.
#pragma once
#include <httplib.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/board/BoardStore.h"
#include "services/board/RateLimiter.h"

struct BoardSettings {
    int maxRows = 1000;    // names kept per board
    int listSize = 25;     // rows of a pipe list without a count
    double rate = 10;      // writes per second per client; 0 turns the limit off
    double burst = 20;     // writes a client may make at once
    int threads = 64;      // a keep-alive connection holds one thread while it lasts
};

class BoardService {
public:
    BoardService(BoardStore& store, BoardSettings settings);
    ~BoardService();

    // Binds the listening socket; returns the port (the given one, or the one the system chose
    // for 0). Throws std::runtime_error when it cannot.
    int bind(const std::string& host, int port);
    // Serves until stop(); requests in flight are finished first. A stop() that comes first,
    // from any thread, makes run() return at once.
    void run();
    void stop();

private:
    struct Reply {
        int status;
        std::string body;
        const char* type = "text/plain; charset=utf-8";
    };
    struct Ranked {
        uint64_t version = 0;
        std::string defaultList;  // the first listSize rows in pipe form
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    Reply route(const std::vector<std::string>& segments, const std::string& client);
    Reply addScore(const std::string& board, const std::vector<std::string>& segments);
    Reply list(const std::string& board, const std::vector<std::string>& segments);
    Reply findRow(const std::string& board, const std::vector<std::string>& segments);
    Reply page(const std::string& publicCode);

    // What `fetch` found for `key`, asked of the store only until it is found.
    std::optional<std::string> remembered(std::unordered_map<std::string, std::string>& found, const std::string& key,
                                          const std::function<std::optional<std::string>()>& fetch);
    std::optional<std::string> boardOfPrivate(const std::string& code);
    std::optional<std::string> nameOfBoard(const std::string& publicCode);
    // The board's default list, rendered once per change of the board.
    std::shared_ptr<const Ranked> ranked(const std::string& board);

    BoardStore& store_;
    BoardSettings settings_;
    RateLimiter limiter_;
    httplib::Server server_;
    // The server forgets a stop that comes before its listen loop has begun, so both sides note theirs.
    std::atomic<bool> stopAsked_{false};
    std::atomic<bool> inRun_{false};

    // Codes never change once made, so what was found once stays found.
    std::shared_mutex codesMutex_;
    std::unordered_map<std::string, std::string> privateToBoard_;
    std::unordered_map<std::string, std::string> boardNames_;

    std::shared_mutex rankedMutex_;
    std::mutex renderMutex_;
    std::unordered_map<std::string, std::shared_ptr<const Ranked>> ranked_;
};
