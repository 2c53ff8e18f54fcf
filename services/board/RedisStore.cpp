// The shared store, for several service processes behind one load balancer: per board a sorted
// set that ranks the rows, a hash of the rows and a hash of each name's rank member, changed
// together by one Lua script, so that a write is atomic whichever process makes it.
//
// Every member of the ranking has the score 0 and sorts by its bytes: the inverted score and the
// date in fixed-width hex, then the name, so that ZRANGE gives best first, ties by earlier date.
#include <hiredis/hiredis.h>

#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "services/board/BoardStore.h"

namespace {

// KEYS are the ranking, the rows, the rank members and the version; ARGV is name, score, new
// member, new row and row limit. A score no higher than the stored one returns before any write,
// so the version stays. The old member has the old score and date in its bytes, so ZADD would not
// replace it: without the ZREM the name would rank twice. With a limit of 100, ranks 0 to 99 stay
// and the rest go; a name starts at byte 26, after 24 hex digits and the bar.
constexpr const char* kAddScript = R"(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old and tonumber(string.match(old, '^[^|]*')) >= tonumber(ARGV[2]) then return 0 end
local oldMember = redis.call('HGET', KEYS[3], ARGV[1])
if oldMember then redis.call('ZREM', KEYS[1], oldMember) end
redis.call('ZADD', KEYS[1], 0, ARGV[3])
redis.call('HSET', KEYS[2], ARGV[1], ARGV[4])
redis.call('HSET', KEYS[3], ARGV[1], ARGV[3])
local maxRows = tonumber(ARGV[5])
if redis.call('ZCARD', KEYS[1]) > maxRows then
  for _, member in ipairs(redis.call('ZRANGE', KEYS[1], maxRows, -1)) do
    local name = string.sub(member, 26)
    redis.call('ZREM', KEYS[1], member)
    redis.call('HDEL', KEYS[2], name)
    redis.call('HDEL', KEYS[3], name)
  end
end
redis.call('INCR', KEYS[4])
return 1
)";

// The member cannot be rebuilt from the name alone, as it holds score and date, so the members
// hash supplies it. An unknown name returns 0 and leaves the version as it was.
constexpr const char* kRemoveScript = R"(
local member = redis.call('HGET', KEYS[3], ARGV[1])
if not member then return 0 end
redis.call('ZREM', KEYS[1], member)
redis.call('HDEL', KEYS[2], ARGV[1])
redis.call('HDEL', KEYS[3], ARGV[1])
redis.call('INCR', KEYS[4])
return 1
)";

// The version is raised, not deleted with the rest: counting again from 0 could bring back a
// number that a reader still holds for older rows.
constexpr const char* kClearScript = R"(
redis.call('DEL', KEYS[1], KEYS[2], KEYS[3])
redis.call('INCR', KEYS[4])
return 1
)";

std::string rankMember(const Entry& e) {
    char prefix[32];
    // Score 100 gives 7fffff9b and score 0 gives 7fffffff, so the higher one sorts first. Unsigned
    // arithmetic carries the order on below zero: -1 gives 80000000. The widths must stay fixed,
    // since the add script and top() cut the name off after a 25-byte prefix.
    const uint32_t inverted = uint32_t(INT32_MAX) - uint32_t(e.score);
    std::snprintf(prefix, sizeof prefix, "%08" PRIx32 "%016" PRIx64 "|", inverted, uint64_t(e.date));
    return prefix + e.name;
}

// A row as the rows hash holds it: score|seconds|date|text (no field holds "|").
std::string rowValue(const Entry& e) {
    return std::to_string(e.score) + "|" + std::to_string(e.seconds) + "|" + std::to_string(e.date) + "|" + e.text;
}

Entry parseRow(const std::string& name, const std::string& value) {
    Entry e;
    e.name = name;
    // If the first bar is missing, a + 1 wraps to 0 and the later searches still run; the check
    // below then rejects the row.
    size_t a = value.find('|'), b = value.find('|', a + 1), c = value.find('|', b + 1);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos) throw std::runtime_error("board store: bad row");
    e.score = int32_t(std::stol(value.substr(0, a)));
    e.seconds = int32_t(std::stol(value.substr(a + 1, b - a - 1)));
    e.date = std::stoll(value.substr(b + 1, c - b - 1));
    e.text = value.substr(c + 1);
    return e;
}

// Owns one reply and frees it at the end of its scope. Copying is off because two owners would
// free it twice; run() can still return one by value, as it is built straight in the caller's
// variable.
struct Reply {
    redisReply* r = nullptr;
    explicit Reply(redisReply* reply) : r(reply) {}
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    ~Reply() { freeReplyObject(r); }
    redisReply* operator->() const { return r; }
};

class RedisStore : public BoardStore {
public:
    explicit RedisStore(const std::string& url) {
        parseUrl(url);
        put(connect());  // fails at start-up, not on the first request
    }
    // Frees only the idle connections, so no call may still be running: it would give its
    // connection back to a destroyed pool.
    ~RedisStore() override {
        for (redisContext* c : idle_) redisFree(c);
    }

    void createBoard(const BoardCodes& codes) override {
        // The hash comes first, so the private code and the list do not point to a board whose
        // hash is yet to be written.
        run({"HSET", "kb:board:" + codes.publicCode, "name", codes.name, "private", codes.privateCode});
        run({"SET", "kb:private:" + codes.privateCode, codes.publicCode});
        run({"RPUSH", "kb:boards", codes.publicCode});
    }

    std::optional<BoardCodes> firstBoard() override {
        Reply first = run({"LINDEX", "kb:boards", "0"});
        // A missing list answers nil, not a string. RPUSH appends, so index 0 is the board created
        // first.
        if (first->type != REDIS_REPLY_STRING) return std::nullopt;
        const std::string pub(first->str, first->len);
        Reply fields = run({"HMGET", "kb:board:" + pub, "name", "private"});
        // HMGET answers nil for a missing field. Without a private code there is no board to
        // return, while a missing name becomes an empty string.
        if (fields->type != REDIS_REPLY_ARRAY || fields->elements != 2 || fields->element[1]->type != REDIS_REPLY_STRING) return std::nullopt;
        return BoardCodes{text(fields->element[0]), text(fields->element[1]), pub};
    }

    std::optional<std::string> boardOfPrivate(const std::string& privateCode) override {
        Reply r = run({"GET", "kb:private:" + privateCode});
        if (r->type != REDIS_REPLY_STRING) return std::nullopt;
        return text(r.r);
    }

    std::optional<std::string> boardName(const std::string& publicCode) override {
        Reply r = run({"HGET", "kb:board:" + publicCode, "name"});
        if (r->type != REDIS_REPLY_STRING) return std::nullopt;
        return text(r.r);
    }

    bool add(const std::string& board, const Entry& e, int maxRows) override {
        // The "4" tells EVAL that the next four strings are KEYS; the rest become ARGV, in the
        // order the script reads them.
        Reply r = run({"EVAL", kAddScript, "4", "kb:rank:" + board, "kb:rows:" + board, "kb:members:" + board, "kb:version:" + board,
                       e.name, std::to_string(e.score), rankMember(e), rowValue(e), std::to_string(maxRows)});
        return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
    }

    std::vector<Entry> top(const std::string& board, int count) override {
        // ZRANGE includes both ends: a count of 10 asks for 0 to 9.
        Reply members = run({"ZRANGE", "kb:rank:" + board, "0", std::to_string(count - 1)});
        std::vector<Entry> out;
        // An empty board must stop here, since Redis rejects an HMGET without fields.
        if (members->type != REDIS_REPLY_ARRAY || members->elements == 0) return out;
        std::vector<std::string> args = {"HMGET", "kb:rows:" + board};
        std::vector<std::string> names;
        for (size_t i = 0; i < members->elements; ++i) {
            // Offset 25 here and 26 in the script are the same place: C++ counts from 0, Lua from
            // 1.
            names.push_back(text(members->element[i]).substr(25));
            args.push_back(names.back());
        }
        Reply rows = run(args);
        // HMGET answers in the order asked, so element i belongs to names[i]. A row removed
        // between the two commands comes back nil and is skipped.
        for (size_t i = 0; i < names.size() && i < rows->elements; ++i)
            if (rows->element[i]->type == REDIS_REPLY_STRING) out.push_back(parseRow(names[i], text(rows->element[i])));
        return out;
    }

    std::optional<Entry> find(const std::string& board, const std::string& name) override {
        Reply r = run({"HGET", "kb:rows:" + board, name});
        if (r->type != REDIS_REPLY_STRING) return std::nullopt;
        return parseRow(name, text(r.r));
    }

    bool remove(const std::string& board, const std::string& name) override {
        Reply r = run({"EVAL", kRemoveScript, "4", "kb:rank:" + board, "kb:rows:" + board, "kb:members:" + board, "kb:version:" + board, name});
        return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
    }

    void clear(const std::string& board) override {
        run({"EVAL", kClearScript, "4", "kb:rank:" + board, "kb:rows:" + board, "kb:members:" + board, "kb:version:" + board});
    }

    uint64_t version(const std::string& board) override {
        Reply r = run({"GET", "kb:version:" + board});
        // No key means no change so far, which reads as 0; the first INCR makes it 1.
        return r->type == REDIS_REPLY_STRING ? std::stoull(text(r.r)) : 0;
    }

private:
    static std::string text(const redisReply* r) { return r->str ? std::string(r->str, r->len) : std::string(); }

    void parseUrl(const std::string& url) {
        const std::string scheme = "redis://";
        if (url.rfind(scheme, 0) != 0) throw std::runtime_error("--redis takes redis://HOST:PORT, not " + url);
        std::string rest = url.substr(scheme.size());
        if (auto slash = rest.find('/'); slash != std::string::npos) rest.erase(slash);
        auto colon = rest.rfind(':');
        host_ = colon == std::string::npos ? rest : rest.substr(0, colon);
        try {
            port_ = colon == std::string::npos ? 6379 : std::stoi(rest.substr(colon + 1));
        } catch (const std::exception&) {
            throw std::runtime_error("--redis: bad port in " + url);
        }
        if (host_.empty()) host_ = "127.0.0.1";
    }

    redisContext* connect() {
        timeval timeout{5, 0};
        redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, timeout);
        if (!c || c->err) {
            // The message lives inside the context, so it is copied before the context is freed.
            std::string reason = c ? c->errstr : "out of memory";
            redisFree(c);
            throw std::runtime_error("cannot reach redis at " + host_ + ":" + std::to_string(port_) + ": " + reason);
        }
        redisSetTimeout(c, timeout);
        return c;
    }

    // Lends a connection to one caller at a time, since a hiredis context must not be shared
    // between threads. Connecting happens outside the lock, so a slow server does not hold up
    // threads that could use an idle one.
    redisContext* take() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                redisContext* c = idle_.back();
                idle_.pop_back();
                return c;
            }
        }
        return connect();
    }
    void put(redisContext* c) {
        std::lock_guard lock(mutex_);
        idle_.push_back(c);
    }

    // Sends one command and returns its reply; failures throw, so callers see no error replies.
    // Arguments go with their lengths, so spaces or zero bytes in a name stay part of that
    // argument.
    Reply run(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        redisContext* c = take();
        auto* r = static_cast<redisReply*>(redisCommandArgv(c, int(argv.size()), argv.data(), lengths.data()));
        if (!r) {
            std::string reason = c->errstr;
            redisFree(c);  // a broken connection is not given back
            throw std::runtime_error("redis: " + reason);
        }
        // The reply does not depend on the connection, so another thread may use that at once. An
        // error reply leaves the connection usable, so it goes back before the type is checked.
        put(c);
        if (r->type == REDIS_REPLY_ERROR) {
            std::string reason(r->str, r->len);
            freeReplyObject(r);
            throw std::runtime_error("redis: " + reason);
        }
        return Reply{r};
    }

    std::string host_;
    int port_ = 6379;
    // Guards idle_ only; host_ and port_ do not change after the constructor.
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
};

}  // namespace

std::unique_ptr<BoardStore> openRedisStore(const std::string& url) { return std::make_unique<RedisStore>(url); }
