/*
 * Answers the board's HTTP requests, which are registered as GET even for writes. handle() splits
 * the raw target into pieces and turns exceptions into a 503; route() picks a page or an
 * operation, resolves the code to a board, and the chosen branch checks its arguments and builds
 * the Reply. Found codes and rendered default lists are cached behind separate locks, since the
 * pool's threads share them. bind() must come before run().
 */
#include "services/board/BoardService.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "platform/app/UrlEscape.h"
#include "services/board/Render.h"
#include "services/board/Validate.h"

namespace {
// The error text in list() spells this number out, so the two must change together.
constexpr int kMaxCount = 1000000;

int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The raw request target, split at "/" and each piece unescaped: an escaped "/" or "|" stays
// inside its piece instead of changing the route.
std::optional<std::vector<std::string>> segmentsOf(const std::string& target) {
    std::string path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path[0] != '/') return std::nullopt;
    std::vector<std::string> out;
    size_t from = 1;
    // The bound is inclusive so that a path ending in "/" yields a last empty piece: "/a/" gives
    // "a" and "", and "/" gives a single "". The result therefore holds at least one piece, and
    // route() can test it for emptiness.
    while (from <= path.size()) {
        size_t end = path.find('/', from);
        if (end == std::string::npos) end = path.size();
        std::optional<std::string> piece = kestravel::unescapeUrl(std::string_view(path).substr(from, end - from));
        if (!piece) return std::nullopt;
        out.push_back(std::move(*piece));
        from = end + 1;
    }
    if (out.size() > 1 && out.back().empty()) out.pop_back();  // one trailing "/" is forgiven
    return out;
}

bool isWrite(const std::string& op) { return op == "add-pipe" || op == "delete" || op == "clear"; }
bool isRead(const std::string& op) { return op == "pipe" || op == "pipe-get" || op == "json"; }
}  // namespace

BoardService::BoardService(BoardStore& store, BoardSettings settings)
    : store_(store), settings_(settings), limiter_(settings.rate, settings.burst) {
    const int threads = std::max(1, settings_.threads);
    // `threads` is captured by value because the server calls this when it starts to listen, after
    // the constructor has returned.
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    // Headers and body leave in separate writes; without this, Nagle and delayed ACKs add 40 ms.
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(100000);
    server_.set_keep_alive_timeout(5);
    server_.set_payload_max_length(64 * 1024);
    // One pattern takes all paths so that routing can work on the raw target; httplib's own `path`
    // is already unescaped.
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); });
}

// stop() tells the loop to end but does not wait for run() to return, so a thread inside run()
// must be joined before the object is destroyed.
BoardService::~BoardService() { stop(); }

int BoardService::bind(const std::string& host, int port) {
    // A given port is returned as itself or as -1, so that one test below covers both ways of
    // binding.
    const int bound = port == 0 ? server_.bind_to_any_port(host.c_str()) : (server_.bind_to_port(host.c_str(), port) ? port : -1);
    if (bound <= 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    return bound;
}

void BoardService::run() {
    // Set before `stopAsked_` is read, while stop() sets `stopAsked_` before it reads this flag.
    // Swapping either pair could let a stop go unnoticed.
    inRun_ = true;
    if (!stopAsked_) server_.listen_after_bind();
    // Reached also when listening fails, which ends the wait in stop().
    inRun_ = false;
}

// Whichever of the two notes comes first, the other side sees it: either run() finds the stop
// asked and never listens, or the stop waits until the loop it must end has begun.
void BoardService::stop() {
    stopAsked_ = true;
    while (inRun_ && !server_.is_running()) std::this_thread::yield();
    server_.stop();
}

void BoardService::handle(const httplib::Request& request, httplib::Response& response) {
    // This reply stands unless the target can be split, so it also answers a target that does not
    // begin with "/".
    Reply reply{400, "bad percent-escape in the link\n"};
    try {
        if (auto segments = segmentsOf(request.target)) reply = route(*segments, request.remote_addr);
    } catch (const std::exception& e) {
        // The store's reason, never the request: its link may hold a private code.
        std::cerr << "kestravel-board: " << e.what() << std::endl;
        reply = {503, "the board store is unavailable\n"};
    }
    response.status = reply.status;
    response.set_content(std::move(reply.body), reply.type);
}

BoardService::Reply BoardService::route(const std::vector<std::string>& s, const std::string& client) {
    if (s.size() == 1 && !s[0].empty()) return page(s[0]);
    // Tested before the operations, so "/board/pipe" is the page of a board with the code "pipe",
    // not a list of a board called "board".
    if (s.size() == 2 && s[0] == "board") return page(s[1]);
    const Reply unknown{404, "unknown board\n"};
    if (s.size() < 2) return unknown;
    const std::string& op = s[1];
    if (isWrite(op)) {
        // Writes take the private code. It is resolved before the limiter is asked, so an unknown
        // code gets 404, not 429; a write with the wrong number of parts has already passed the
        // limiter.
        std::optional<std::string> board = boardOfPrivate(s[0]);
        if (!board) return unknown;
        if (!limiter_.allow(client)) return {429, "too many writes: slow down\n"};
        if (op == "add-pipe") return addScore(*board, s);
        if (op == "delete" && s.size() == 3) {
            if (auto fault = checkLabel(s[2], "name", kMaxNameCharacters)) return {400, *fault + "\n"};
            return store_.remove(*board, s[2]) ? Reply{200, "deleted\n"} : Reply{404, "no row for that name\n"};
        }
        if (op == "clear" && s.size() == 2) {
            store_.clear(*board);
            return {200, "cleared\n"};
        }
        return {400, "wrong number of parts for " + op + "\n"};
    }
    if (isRead(op)) {
        // Reads take the public code. The name is not used here; finding one shows that the board
        // exists.
        if (!nameOfBoard(s[0])) return unknown;
        if (op == "pipe") return list(s[0], s);
        if (op == "pipe-get") return findRow(s[0], s);
        if (s.size() == 2) return {200, jsonRows(store_.top(s[0], settings_.maxRows)), "application/json; charset=utf-8"};
        return {400, "wrong number of parts for json\n"};
    }
    return unknown;
}

BoardService::Reply BoardService::addScore(const std::string& board, const std::vector<std::string>& s) {
    // The pieces include the code and the operation, so the short form has 4 and the long form 6.
    // Five, with seconds but no text, is refused.
    if (s.size() != 4 && s.size() != 6) return {400, "add-pipe takes /name/score or /name/score/seconds/text\n"};
    Entry entry;
    entry.name = s[2];
    if (auto fault = checkLabel(entry.name, "name", kMaxNameCharacters)) return {400, *fault + "\n"};
    std::optional<int32_t> score = parseInt32(s[3]);
    if (!score) return {400, "score must be a whole number from -2147483648 to 2147483647\n"};
    entry.score = *score;
    if (s.size() == 6) {
        std::optional<int32_t> seconds = parseInt32(s[4]);
        if (!seconds) return {400, "seconds must be a whole number from -2147483648 to 2147483647\n"};
        entry.seconds = *seconds;
        entry.text = s[5];
        if (auto fault = checkLabel(entry.text, "text", kMaxTextCharacters)) return {400, *fault + "\n"};
    }
    entry.date = nowMicroseconds();
    store_.add(board, entry, settings_.maxRows);
    // Asked for after the add, so the version that ranked() reads follows this write.
    return {200, ranked(board)->defaultList};
}

BoardService::Reply BoardService::list(const std::string& board, const std::vector<std::string>& s) {
    if (s.size() == 2) return {200, ranked(board)->defaultList};
    if (s.size() != 3) return {400, "pipe takes at most a count\n"};
    std::optional<int32_t> count = parseInt32(s[2]);
    if (!count || *count < 1 || *count > kMaxCount) return {400, "count must be a whole number from 1 to 1000000\n"};
    // With maxRows at 1000, a count of 5000 asks the store for 1000 rows, while pipeLines() still
    // receives 5000.
    return {200, pipeLines(store_.top(board, std::min(*count, settings_.maxRows)), size_t(*count))};
}

BoardService::Reply BoardService::findRow(const std::string& board, const std::vector<std::string>& s) {
    if (s.size() != 3) return {400, "pipe-get takes a name\n"};
    if (auto fault = checkLabel(s[2], "name", kMaxNameCharacters)) return {400, *fault + "\n"};
    std::optional<Entry> row = store_.find(board, s[2]);
    if (!row) return {404, "no row for that name\n"};
    return {200, pipeLine(*row)};
}

// The name may come from the cache, but the rows are read from the store on each call.
BoardService::Reply BoardService::page(const std::string& publicCode) {
    std::optional<std::string> name = nameOfBoard(publicCode);
    if (!name) return {404, "unknown board\n"};
    return {200, htmlPage(*name, store_.top(publicCode, settings_.maxRows)), "text/html; charset=utf-8"};
}

// Looks under a shared lock, fetches with no lock held so that a slow store does not block other
// lookups, then inserts under an exclusive lock. Two threads may fetch the same key at once;
// emplace keeps the first value. A miss is not kept, so a code created later is still found and
// unknown codes do not grow the map.
std::optional<std::string> BoardService::remembered(std::unordered_map<std::string, std::string>& found, const std::string& key,
                                                    const std::function<std::optional<std::string>()>& fetch) {
    {
        std::shared_lock lock(codesMutex_);
        if (auto it = found.find(key); it != found.end()) return it->second;
    }
    std::optional<std::string> value = fetch();
    if (value) {
        std::unique_lock lock(codesMutex_);
        found.emplace(key, *value);
    }
    return value;
}

std::optional<std::string> BoardService::boardOfPrivate(const std::string& code) {
    return remembered(privateToBoard_, code, [&] { return store_.boardOfPrivate(code); });
}

std::optional<std::string> BoardService::nameOfBoard(const std::string& publicCode) {
    return remembered(boardNames_, publicCode, [&] { return store_.boardName(publicCode); });
}

// The store's version tells whether a cached list is still current, also after a write that
// another process made to a shared store.
std::shared_ptr<const BoardService::Ranked> BoardService::ranked(const std::string& board) {
    // Read before the rows: a write landing in between leaves newer rows under an older version,
    // and the next call renders again. Read after them, the version could vouch for rows that lack
    // the write.
    const uint64_t version = store_.version(board);
    {
        std::shared_lock lock(rankedMutex_);
        auto it = ranked_.find(board);
        if (it != ranked_.end() && it->second->version == version) return it->second;
    }
    // One thread renders while the others that found the same change wait for its result.
    std::lock_guard rendering(renderMutex_);
    {
        std::shared_lock lock(rankedMutex_);
        auto it = ranked_.find(board);
        // At least as new is enough here, since another thread may have rendered a later version
        // during the wait: with 7 read above and 8 cached, 8 is served.
        if (it != ranked_.end() && it->second->version >= version) return it->second;
    }
    auto fresh = std::make_shared<Ranked>();
    fresh->version = version;
    // A negative size counts as zero, as the cast to size_t below would otherwise wrap.
    const int count = std::max(0, settings_.listSize);
    fresh->defaultList = pipeLines(store_.top(board, count), size_t(count));
    std::unique_lock lock(rankedMutex_);
    auto& slot = ranked_[board];
    // Replacing the slot does not free a list that another caller still holds through its
    // shared_ptr, so a reader can finish copying the old one.
    if (!slot || slot->version <= version) slot = fresh;
    return fresh;
}
