// The embedded store: one SQLite file in WAL mode, every write its own committed transaction,
// every value a bound parameter. One connection behind a mutex: writes are short, and reads
// mostly come from the service's cache.
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <thread>
#include <utility>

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

sqlite3* openConnection(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open the board database " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string reason = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("board database: " + reason);
    }
}

// Three connections: the writer, a reader (WAL lets it read while the writer commits), and
// one that checkpoints the log in the background, so that no commit waits on its disk syncs.
class SqliteStore : public BoardStore {
public:
    explicit SqliteStore(const std::string& path) : db_(openConnection(path)) {
        // WAL: readers never wait on the writer; NORMAL: a commit survives the process being
        // killed (only a power cut can take the last commits back).
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;");
        exec(kSchema);
        readDb_ = openConnection(path);
        checkpointDb_ = openConnection(path);
        insertRow_ = std::make_unique<Statement>(db_,
            "INSERT INTO entries(board, name, score, seconds, text, date) VALUES(?1, ?2, ?3, ?4, ?5, ?6) "
            "ON CONFLICT(board, name) DO UPDATE SET score = excluded.score, seconds = excluded.seconds, "
            "text = excluded.text, date = excluded.date WHERE excluded.score > entries.score");
        findName_ = std::make_unique<Statement>(db_, "SELECT 1 FROM entries WHERE board = ?1 AND name = ?2");
        countRows_ = std::make_unique<Statement>(db_, "SELECT count(*) FROM entries WHERE board = ?1");
        trimRows_ = std::make_unique<Statement>(db_,
            "DELETE FROM entries WHERE board = ?1 AND name IN (SELECT name FROM entries WHERE board = ?1 "
            "ORDER BY score ASC, date DESC, name DESC LIMIT ?2)");
        topRows_ = std::make_unique<Statement>(readDb_,
            "SELECT name, score, seconds, text, date FROM entries WHERE board = ?1 ORDER BY score DESC, date ASC, name ASC LIMIT ?2");
        checkpointer_ = std::thread([this] { checkpointInBackground(); });
    }

    ~SqliteStore() override {
        {
            std::lock_guard lock(checkpointMutex_);
            closing_ = true;
        }
        checkpointWake_.notify_all();
        checkpointer_.join();
        insertRow_.reset();
        findName_.reset();
        countRows_.reset();
        trimRows_.reset();
        topRows_.reset();
        sqlite3_close(checkpointDb_);
        sqlite3_close(readDb_);
        sqlite3_close(db_);  // the last connection checkpoints what is left
    }

    void createBoard(const BoardCodes& codes) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "INSERT INTO boards(public, private, name) VALUES(?1, ?2, ?3)");
        s.bind(1, codes.publicCode).bind(2, codes.privateCode).bind(3, codes.name).step();
    }

    std::optional<BoardCodes> firstBoard() override {
        std::lock_guard lock(readMutex_);
        Statement s(readDb_, "SELECT name, private, public FROM boards ORDER BY created, rowid LIMIT 1");
        if (!s.step()) return std::nullopt;
        return BoardCodes{s.text(0), s.text(1), s.text(2)};
    }

    std::optional<std::string> boardOfPrivate(const std::string& privateCode) override {
        return oneText("SELECT public FROM boards WHERE private = ?1", privateCode);
    }

    std::optional<std::string> boardName(const std::string& publicCode) override {
        return oneText("SELECT name FROM boards WHERE public = ?1", publicCode);
    }

    // Group commit: writes that arrive while a commit is under way wait, and the first of them
    // then commits them all in one transaction. Each caller still returns only after the commit
    // that holds its write.
    bool add(const std::string& board, const Entry& e, int maxRows) override {
        PendingWrite write{board, e, maxRows, false, false, nullptr};
        std::unique_lock queue(queueMutex_);
        queue_.push_back(&write);
        while (!write.done) {
            if (committing_) {
                committed_.wait(queue);
                continue;
            }
            committing_ = true;
            std::vector<PendingWrite*> batch = std::exchange(queue_, {});
            queue.unlock();
            commit(batch);
            queue.lock();
            committing_ = false;
            committed_.notify_all();
        }
        if (write.error) std::rethrow_exception(write.error);
        return write.changed;
    }

    std::vector<Entry> top(const std::string& board, int count) override {
        std::lock_guard lock(readMutex_);
        Using u{*topRows_};
        topRows_->bind(1, board).bind(2, int64_t(count));
        std::vector<Entry> out;
        while (topRows_->step())
            out.push_back({topRows_->text(0), int32_t(topRows_->integer(1)), int32_t(topRows_->integer(2)), topRows_->text(3),
                           topRows_->integer(4)});
        return out;
    }

    std::optional<Entry> find(const std::string& board, const std::string& name) override {
        std::lock_guard lock(readMutex_);
        Statement s(readDb_, "SELECT name, score, seconds, text, date FROM entries WHERE board = ?1 AND name = ?2");
        s.bind(1, board).bind(2, name);
        if (!s.step()) return std::nullopt;
        return Entry{s.text(0), int32_t(s.integer(1)), int32_t(s.integer(2)), s.text(3), s.integer(4)};
    }

    bool remove(const std::string& board, const std::string& name) override {
        std::lock_guard lock(mutex_);
        int64_t& rows = rowCount(board);
        Statement s(db_, "DELETE FROM entries WHERE board = ?1 AND name = ?2");
        s.bind(1, board).bind(2, name).step();
        const bool changed = sqlite3_changes(db_) > 0;
        if (changed) --rows;
        if (changed) bump(board);
        return changed;
    }

    void clear(const std::string& board) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "DELETE FROM entries WHERE board = ?1");
        s.bind(1, board).step();
        rowCounts_[board] = 0;
        bump(board);
    }

    // Its own lock: a read that finds its cached list current never waits on a write.
    uint64_t version(const std::string& board) override {
        std::shared_lock lock(versionMutex_);
        auto it = versions_.find(board);
        return it == versions_.end() ? 0 : it->second;
    }

private:
    void exec(const char* sql) { ::exec(db_, sql); }

    // The first column of the first row of a query with one parameter.
    std::optional<std::string> oneText(const char* sql, const std::string& parameter) {
        std::lock_guard lock(readMutex_);
        Statement s(readDb_, sql);
        s.bind(1, parameter);
        if (!s.step()) return std::nullopt;
        return s.text(0);
    }

    void checkpointInBackground() {
        std::unique_lock lock(checkpointMutex_);
        while (!closing_) {
            checkpointWake_.wait_for(lock, std::chrono::milliseconds(200));
            // PASSIVE: copies what it can without stopping the writer or the reader.
            sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
    }

    struct PendingWrite {
        const std::string& board;
        const Entry& entry;
        int maxRows;
        bool changed = false;
        bool done = false;
        std::exception_ptr error;
    };

    void commit(const std::vector<PendingWrite*>& batch) {
        std::lock_guard lock(mutex_);
        std::exception_ptr error;
        try {
            exec("BEGIN IMMEDIATE");
            try {
                for (PendingWrite* w : batch) w->changed = insert(w->board, w->entry, w->maxRows);
                exec("COMMIT");
            } catch (...) {
                rowCounts_.clear();
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        } catch (...) {
            error = std::current_exception();
        }
        for (PendingWrite* w : batch) {
            if (!error && w->changed) bump(w->board);
            w->error = error;
            w->changed = w->changed && !error;
            w->done = true;
        }
    }

    // One write inside the open transaction.
    bool insert(const std::string& board, const Entry& e, int maxRows) {
        int64_t& rows = rowCount(board);  // before the insert, which it must not count twice
        bool known;
        {
            Using u{*findName_};
            known = findName_->bind(1, board).bind(2, e.name).step();
        }
        {
            Using u{*insertRow_};
            insertRow_->bind(1, board).bind(2, e.name).bind(3, e.score).bind(4, e.seconds).bind(5, e.text).bind(6, e.date).step();
        }
        const bool changed = sqlite3_changes(db_) > 0;
        if (!known) ++rows;
        if (changed) trim(board, maxRows);
        return changed;
    }

    void bump(const std::string& board) {
        std::unique_lock lock(versionMutex_);
        ++versions_[board];
    }

    // Counting a board's rows on every write would cost more than the write itself, so the
    // count is taken once per board and then kept by the writes (this process owns the file).
    int64_t& rowCount(const std::string& board) {
        auto it = rowCounts_.find(board);
        if (it != rowCounts_.end()) return it->second;
        Using u{*countRows_};
        countRows_->bind(1, board);
        return rowCounts_[board] = countRows_->step() ? countRows_->integer(0) : 0;
    }

    void trim(const std::string& board, int maxRows) {
        int64_t& rows = rowCount(board);
        if (rows <= maxRows) return;
        Using u{*trimRows_};
        trimRows_->bind(1, board).bind(2, rows - maxRows).step();
        rows -= sqlite3_changes(db_);
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    sqlite3* readDb_ = nullptr;
    std::mutex readMutex_;
    sqlite3* checkpointDb_ = nullptr;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool closing_ = false;
    std::thread checkpointer_;
    std::unique_ptr<Statement> insertRow_, findName_, countRows_, trimRows_, topRows_;
    std::map<std::string, int64_t> rowCounts_;

    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<PendingWrite*> queue_;
    bool committing_ = false;
    std::shared_mutex versionMutex_;
    std::map<std::string, uint64_t> versions_;
};

}  // namespace

std::unique_ptr<BoardStore> openSqliteStore(const std::string& path) { return std::make_unique<SqliteStore>(path); }
