// The embedded store: one SQLite file in WAL mode, every write its own committed transaction,
// every value a bound parameter. One connection behind a mutex: writes are short, and reads
// mostly come from the service's cache.
#include <sqlite3.h>

#include <map>
#include <mutex>
#include <stdexcept>

#include "services/board/BoardStore.h"

namespace {

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("board database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // Steps once: true while a row is there.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("board database: ") + sqlite3_errmsg(db_));
        return false;
    }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string text(int column) const {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a cached statement however the call leaves it.
struct Using {
    Statement& s;
    ~Using() { s.reset(); }
};

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS boards(public TEXT PRIMARY KEY, private TEXT NOT NULL UNIQUE, name TEXT NOT NULL, created INTEGER NOT NULL DEFAULT (unixepoch()));
CREATE TABLE IF NOT EXISTS entries(board TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL, seconds INTEGER NOT NULL, text TEXT NOT NULL, date INTEGER NOT NULL, PRIMARY KEY(board, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS entries_rank ON entries(board, score DESC, date ASC, name ASC);
)";

class SqliteStore : public BoardStore {
public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("cannot open the board database " + path + ": " + reason);
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL: readers never wait on the writer; NORMAL: a commit survives the process being
        // killed (only a power cut can take the last commits back).
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        exec(kSchema);
        insertRow_ = std::make_unique<Statement>(db_,
            "INSERT INTO entries(board, name, score, seconds, text, date) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
            "ON CONFLICT(board, name) DO UPDATE SET score = excluded.score, seconds = excluded.seconds, "
            "text = excluded.text, date = excluded.date WHERE excluded.score > entries.score");
        countRows_ = std::make_unique<Statement>(db_, "SELECT count(*) FROM entries WHERE board = ?1");
        trimRows_ = std::make_unique<Statement>(db_,
            "DELETE FROM entries WHERE board = ?1 AND name IN (SELECT name FROM entries WHERE board = ?1 "
            "ORDER BY score ASC, date DESC, name DESC LIMIT ?2)");
        topRows_ = std::make_unique<Statement>(db_,
            "SELECT name, score, seconds, text, date FROM entries WHERE board = ?1 ORDER BY score DESC, date ASC, name ASC LIMIT ?2");
    }

    ~SqliteStore() override {
        insertRow_.reset();
        countRows_.reset();
        trimRows_.reset();
        topRows_.reset();
        sqlite3_close(db_);
    }

    void createBoard(const BoardCodes& codes) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "INSERT INTO boards(public, private, name) VALUES(?1, ?2, ?3)");
        s.bind(1, codes.publicCode).bind(2, codes.privateCode).bind(3, codes.name).step();
    }

    std::optional<BoardCodes> firstBoard() override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT name, private, public FROM boards ORDER BY created, rowid LIMIT 1");
        if (!s.step()) return std::nullopt;
        return BoardCodes{s.text(0), s.text(1), s.text(2)};
    }

    std::optional<std::string> boardOfPrivate(const std::string& privateCode) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT public FROM boards WHERE private = ?1");
        s.bind(1, privateCode);
        if (!s.step()) return std::nullopt;
        return s.text(0);
    }

    std::optional<std::string> boardName(const std::string& publicCode) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT name FROM boards WHERE public = ?1");
        s.bind(1, publicCode);
        if (!s.step()) return std::nullopt;
        return s.text(0);
    }

    bool add(const std::string& board, const Entry& e, int maxRows) override {
        std::lock_guard lock(mutex_);
        exec("BEGIN IMMEDIATE");
        try {
            {
                Using u{*insertRow_};
                insertRow_->bind(1, board).bind(2, e.name).bind(3, e.score).bind(4, e.seconds).bind(5, e.text).bind(6, e.date).step();
            }
            const bool changed = sqlite3_changes(db_) > 0;
            if (changed) trim(board, maxRows);
            exec("COMMIT");
            if (changed) bump(board);
            return changed;
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    std::vector<Entry> top(const std::string& board, int count) override {
        std::lock_guard lock(mutex_);
        Using u{*topRows_};
        topRows_->bind(1, board).bind(2, int64_t(count));
        std::vector<Entry> out;
        while (topRows_->step())
            out.push_back({topRows_->text(0), int32_t(topRows_->integer(1)), int32_t(topRows_->integer(2)), topRows_->text(3),
                           topRows_->integer(4)});
        return out;
    }

    std::optional<Entry> find(const std::string& board, const std::string& name) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT name, score, seconds, text, date FROM entries WHERE board = ?1 AND name = ?2");
        s.bind(1, board).bind(2, name);
        if (!s.step()) return std::nullopt;
        return Entry{s.text(0), int32_t(s.integer(1)), int32_t(s.integer(2)), s.text(3), s.integer(4)};
    }

    bool remove(const std::string& board, const std::string& name) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "DELETE FROM entries WHERE board = ?1 AND name = ?2");
        s.bind(1, board).bind(2, name).step();
        const bool changed = sqlite3_changes(db_) > 0;
        if (changed) bump(board);
        return changed;
    }

    void clear(const std::string& board) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "DELETE FROM entries WHERE board = ?1");
        s.bind(1, board).step();
        bump(board);
    }

    // Its own lock: a read that finds its cached list current never waits on a write.
    uint64_t version(const std::string& board) override {
        std::lock_guard lock(versionMutex_);
        auto it = versions_.find(board);
        return it == versions_.end() ? 0 : it->second;
    }

private:
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string reason = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("board database: " + reason);
        }
    }

    void bump(const std::string& board) {
        std::lock_guard lock(versionMutex_);
        ++versions_[board];
    }

    void trim(const std::string& board, int maxRows) {
        int64_t rows = 0;
        {
            Using u{*countRows_};
            countRows_->bind(1, board);
            if (countRows_->step()) rows = countRows_->integer(0);
        }
        if (rows <= maxRows) return;
        Using u{*trimRows_};
        trimRows_->bind(1, board).bind(2, rows - maxRows).step();
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::unique_ptr<Statement> insertRow_, countRows_, trimRows_, topRows_;
    std::mutex versionMutex_;
    std::map<std::string, uint64_t> versions_;
};

}  // namespace

std::unique_ptr<BoardStore> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }
