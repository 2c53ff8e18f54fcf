// Helpers for the stored-preference tests: a scratch folder per test, a second SQLite
// connection that sees the file as another process would, and the log's warnings.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/ScratchDir.h"

namespace kestravel {

namespace prefs_test {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Its own connection to the file, so it reads only what the store has committed.
class RawDatabase {
public:
    // Opens the file for writing and creates it when absent, so a test can lay down its own table
    // before the store first runs. A failed open is recorded as a test failure, but the
    // constructor still finishes.
    explicit RawDatabase(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        // A statement that meets a lock held by the store or another thread retries for up to five
        // seconds before it reports SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 5000);
    }
    ~RawDatabase() { sqlite3_close_v2(db_); }
    // A copy would hold the same db_ handle and close it a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << error;
        // SQLite allocates the message, so it is freed here; after a success it is still null,
        // which sqlite3_free accepts.
        sqlite3_free(error);
    }

    // Gives nullopt both when the table does not exist and when the key has no row. The type comes
    // from how SQLite stored the value: an integer becomes an Int, and other kinds are read as
    // text.
    std::optional<PrefValue> value(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK)
            return std::nullopt;  // no table yet: nothing committed
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        std::optional<PrefValue> result;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
                result = PrefValue{PrefValue::Type::Int, sqlite3_column_int(stmt, 0), {}};
            } else {
                // The text must be fetched before its byte count, so that the count is for the
                // UTF-8 form. The pointer dies with the statement, hence the copy into a
                // std::string before sqlite3_finalize.
                auto chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                result = PrefValue{PrefValue::Type::String, 0, std::string(chars, sqlite3_column_bytes(stmt, 0))};
            }
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // Returns the first column of the first row as text. An empty result can also mean a failed
    // prepare or no row, so check against a non-empty expected value.
    std::string text(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

inline PrefValue intValue(int v) { return {PrefValue::Type::Int, v, {}}; }
inline PrefValue stringValue(std::string v) { return {PrefValue::Type::String, 0, std::move(v)}; }

inline void write(Prefs& prefs, const std::string& key, const PrefValue& value) {
    if (value.type == PrefValue::Type::Int)
        prefs.setInt(key, value.intValue);
    else
        prefs.setString(key, value.stringValue);
}

// The condition is tested before the clock, so one that already holds returns true without
// sleeping, even with a zero limit.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

inline std::vector<std::string> warnings() {
    std::vector<std::string> found;
    // Searching backwards from position 0 matches only a line that starts with the prefix, not one
    // that mentions it later.
    for (const std::string& line : Log::lines())
        if (line.rfind("warning: ", 0) == 0) found.push_back(line);
    return found;
}

// Every test starts with an empty, quiet log and its own folder.
class PrefsFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }

    fs::path dbFile() const { return dir_ / "prefs.db"; }

    ScratchDir dir_;
};
}  // namespace prefs_test

// The quotes keep the string "250" apart from the number 250 in a failure message.
inline std::ostream& operator<<(std::ostream& out, const PrefValue& value) {
    if (value.type == PrefValue::Type::Int) return out << "int " << value.intValue;
    return out << "string \"" << value.stringValue << "\"";
}

}  // namespace kestravel
