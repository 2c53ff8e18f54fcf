#include "platform/prefs/PrefsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/app/Log.h"

namespace kestravel {

namespace {
namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;

// `value` has no declared type, so SQLite keeps each value's storage class as written: INTEGER
// for an int, TEXT for a string ("12" stays a string). The key's BINARY collation is exact.
// sqlite_master keeps the statement as written, less "IF NOT EXISTS": that tells a file of ours.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kStoredSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)";
// For a key that only ever rises: another process may have stored a higher value meanwhile, and
// that one stays. Checked inside the write's own transaction, so no other writer can come between.
constexpr const char* kRaise =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value "
    "WHERE typeof(prefs.value) <> 'integer' OR prefs.value < excluded.value";
constexpr auto kOpenRetryPause = std::chrono::milliseconds(20);

std::string uriPath(const fs::path& file);

// One try at using the file as it stands; closes whatever it opened unless released.
struct Attempt {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* raise = nullptr;
    PrefTable values;
    bool opened = false;  // run() succeeded
    int code = SQLITE_OK;
    std::string reason;

    Attempt() = default;
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;
    ~Attempt() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(raise);
        sqlite3_close_v2(db);
    }

    bool fail(int rc, const std::string& what) {
        code = rc;
        reason = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        return false;
    }

    bool exec(const char* sql) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        return rc == SQLITE_OK || fail(rc, sql);
    }

    // The first column of the first row a statement gives, e.g. a pragma's answer.
    std::optional<std::string> firstText(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc, sql);
            return std::nullopt;
        }
        std::optional<std::string> text;
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* chars = sqlite3_column_text(stmt, 0);
            text = chars ? reinterpret_cast<const char*>(chars) : "";
        } else {
            fail(rc, sql);
        }
        sqlite3_finalize(stmt);
        return text;
    }

    bool load() {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "reading stored values");
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) addRow(stmt);
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE || fail(rc, "reading stored values");
    }

    // Rows the game could not have written (edited by hand) are skipped, one warning each.
    void addRow(sqlite3_stmt* stmt) {
        const unsigned char* keyChars = sqlite3_column_text(stmt, 0);
        std::string key(keyChars ? reinterpret_cast<const char*>(keyChars) : "", sqlite3_column_bytes(stmt, 0));
        switch (sqlite3_column_type(stmt, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 number = sqlite3_column_int64(stmt, 1);
                if (number >= INT_MIN && number <= INT_MAX) {
                    values[key] = {PrefValue::Type::Int, static_cast<int>(number), {}};
                    return;
                }
                break;
            }
            case SQLITE_TEXT: {
                const unsigned char* chars = sqlite3_column_text(stmt, 1);
                values[key] = {PrefValue::Type::String, 0,
                               std::string(reinterpret_cast<const char*>(chars), sqlite3_column_bytes(stmt, 1))};
                return;
            }
            default:
                break;
        }
        Log::warn("stored preferences: \"" + key + "\" holds neither a 32-bit integer nor a string; ignored");
    }

    // Only an empty file or one this store made is used. A prefs table of another shape would
    // change values without a word: an INTEGER column turns "12" into 12, a NOCASE key merges
    // "Score" into "score", a table without a primary key keeps both of two writes.
    bool checkShape(bool& fresh) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "reading the schema");
        int objects = 0;
        bool ours = false;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++objects;
            const unsigned char* sql = sqlite3_column_text(stmt, 0);
            ours = sql && std::strcmp(reinterpret_cast<const char*>(sql), kStoredSchema) == 0;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return fail(rc, "reading the schema");
        fresh = objects == 0;
        if (fresh || (objects == 1 && ours)) return true;
        code = SQLITE_NOTADB;
        reason = "not a preferences file: it holds tables of another shape";
        return false;
    }

    // Everything that only reads comes first, so a file that turns out unusable is moved aside
    // as it was found.
    bool run(const fs::path& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "open");
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // The header is first read here, so a file of garbage fails on this line.
        std::optional<std::string> check = firstText("PRAGMA quick_check");
        if (!check) return false;
        if (*check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + *check);
        bool fresh = false;
        if (!checkShape(fresh)) return false;
        if (!fresh && !load()) return false;

        std::optional<std::string> mode = firstText("PRAGMA journal_mode=WAL");
        if (!mode) return false;
        if (*mode != "wal")
            Log::warn("stored preferences: " + file.string() + " cannot use WAL; journal mode is " + *mode);
        // Full sync: a value flush() has returned for survives a power cut, not only a crash.
        if (!exec("PRAGMA synchronous=FULL") || !exec(kSchema)) return false;
        rc = sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kRaise, -1, &raise, nullptr);
        return rc == SQLITE_OK || fail(rc, "preparing writes");
    }

    // The values of a file this process cannot write (a read-only folder), read without
    // changing anything: no WAL switch, no table made. A WAL file needs its shared-memory file
    // beside it, which such a folder may lack; then the file alone is read as it stands.
    bool readOnly(const fs::path& file) {
        if (readOnlyAs(file.c_str(), SQLITE_OPEN_READONLY)) return true;
        sqlite3_close_v2(db);
        db = nullptr;
        values.clear();
        return readOnlyAs("file:" + uriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }

    bool readOnlyAs(const std::string& name, int flags) {
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "open");
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        bool fresh = false;
        if (!checkShape(fresh)) return false;
        return fresh || load();
    }
};

// A path as the path of a "file:" URI: everything but unreserved characters and '/' escaped.
std::string uriPath(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool isBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// Another game starting on the same folder holds locks for a moment, and some steps (the WAL
// switch) fail at once instead of waiting: the whole open is tried again until the busy timeout.
std::unique_ptr<Attempt> runWhileBusy(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        auto attempt = std::make_unique<Attempt>();
        attempt->opened = attempt->run(file);
        if (attempt->opened || !isBusy(attempt->code) || std::chrono::steady_clock::now() >= deadline)
            return attempt;
        attempt.reset();
        std::this_thread::sleep_for(kOpenRetryPause);
    }
}

bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Only a file SQLite finds corrupt or not a database (or something else where the file should
// be) is moved aside. Every other failure (busy, a full disk, an I/O error, no write access)
// says nothing against the file: moving it aside would hide good values.
bool isBadFile(int code, const fs::path& file) {
    if (!pathExists(file)) return false;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return true;
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path withSuffix(const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// Closing the failed connection normally folds the WAL into the file or deletes it. One that is
// left goes with its file: replayed onto the fresh one it would bring the bad pages back, so
// when it cannot be moved it is deleted.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    std::string stamp = ".corrupt-" + timestamp();
    fs::path target = withSuffix(file, stamp);
    for (int n = 2; pathExists(target); ++n) target = withSuffix(file, stamp + "-" + std::to_string(n));
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* side : {"-wal", "-shm"}) {
        fs::path sideFile = withSuffix(file, side);
        if (!pathExists(sideFile)) continue;
        fs::rename(sideFile, withSuffix(target, side), ec);
        if (ec) fs::remove(sideFile, ec);
    }
    return target;
}
}  // namespace

PrefsDatabase::Opened PrefsDatabase::open(const fs::path& file, std::set<std::string> raisedOnly) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    std::unique_ptr<Attempt> first = runWhileBusy(file);
    if (!first->opened) {
        std::string reason = first->reason;
        int code = first->code;
        first.reset();  // closed before the file is renamed
        if (!isBadFile(code, file)) {
            Attempt reading;
            if (pathExists(file) && reading.readOnly(file)) {
                Log::warn("stored preferences: cannot write " + file.string() + " (" + reason +
                          "); using its values, and nothing is kept this run");
                return {nullptr, std::move(reading.values)};
            }
            Log::warn("stored preferences: cannot open " + file.string() + " (" + reason +
                      "); starting with defaults, and nothing is kept this run; the file is left as it is");
            return {};
        }
        std::string moveError;
        std::optional<fs::path> movedTo = moveAside(file, moveError);
        if (!movedTo) {
            Log::warn("stored preferences: " + file.string() + " is unusable (" + reason +
                      ") and could not be moved aside (" + moveError +
                      "); starting with defaults, and nothing is kept this run");
            return {};
        }
        Log::warn("stored preferences: " + file.string() + " is unusable (" + reason + "); moved it to " +
                  movedTo->string() + " and starting with defaults");
        first = runWhileBusy(file);
        if (!first->opened) {
            Log::warn("stored preferences: cannot create " + file.string() + " (" + first->reason +
                      "); nothing is kept this run");
            return {};
        }
    }
    Attempt& attempt = *first;
    Opened opened;
    opened.values = std::move(attempt.values);
    opened.database.reset(new PrefsDatabase(file, attempt.db, attempt.upsert, attempt.raise, std::move(raisedOnly)));
    attempt.db = nullptr;
    attempt.upsert = nullptr;
    attempt.raise = nullptr;
    return opened;
}

PrefsDatabase::PrefsDatabase(fs::path file, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* raise,
                             std::set<std::string> raisedOnly)
    : file_(std::move(file)), db_(db), upsert_(upsert), raise_(raise), raisedOnly_(std::move(raisedOnly)) {}

PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(raise_);
    sqlite3_close_v2(db_);
}

bool PrefsDatabase::commit(const PrefTable& batch) {
    if (batch.empty()) return true;
    auto fail = [this](const std::string& what, const std::string& message) {
        lastError_ = what + ": " + message;
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("begin", sqlite3_errmsg(db_));
    for (const auto& [key, value] : batch) {
        const bool isInt = value.type == PrefValue::Type::Int;
        sqlite3_stmt* write = isInt && raisedOnly_.count(key) ? raise_ : upsert_;
        sqlite3_bind_text(write, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (isInt)
            sqlite3_bind_int(write, 2, value.intValue);
        else
            sqlite3_bind_text(write, 2, value.stringValue.data(), static_cast<int>(value.stringValue.size()),
                              SQLITE_STATIC);
        bool written = sqlite3_step(write) == SQLITE_DONE;
        std::string message = written ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(write);
        sqlite3_clear_bindings(write);
        if (!written) return fail("write \"" + key + "\"", message);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit", sqlite3_errmsg(db_));
    return true;
}

}  // namespace kestravel
