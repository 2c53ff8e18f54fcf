// The SQLite file behind a file store of preferences: opening it (WAL mode, full sync), moving
// aside a file that cannot be used, loading every value and committing a batch in one transaction.
// Opened on the main thread, then used only by the writer thread.
#pragma once
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kestravel {

using PrefTable = std::unordered_map<std::string, PrefValue>;

class PrefsDatabase {
public:
    struct Opened {
        std::unique_ptr<PrefsDatabase> database;  // null when no file could be used at all
        PrefTable values;
    };

    // A file SQLite finds corrupt or not a database is renamed to "<file>.corrupt-<timestamp>"
    // (its WAL and shared-memory files alongside) with one warning, and a fresh file takes its
    // place. A file that is busy is tried again until the busy timeout. Any other failure (a
    // full disk, an I/O error, a read-only folder) leaves the file alone: its values are read
    // if they can be, and the store keeps nothing this run.
    // An integer of a key in `raisedOnly` never goes down in the file: a lower write (another
    // process on the same file raised it meanwhile) leaves the higher value there.
    static Opened open(const std::filesystem::path& file, std::set<std::string> raisedOnly = {});
    ~PrefsDatabase();

    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // All of the batch or nothing; on failure the reason is in lastError().
    bool commit(const PrefTable& batch);
    const std::string& lastError() const { return lastError_; }
    const std::filesystem::path& file() const { return file_; }

private:
    PrefsDatabase(std::filesystem::path file, sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* raise,
                  std::set<std::string> raisedOnly);

    std::filesystem::path file_;
    sqlite3* db_;
    sqlite3_stmt* upsert_;
    sqlite3_stmt* raise_;
    std::set<std::string> raisedOnly_;
    std::string lastError_;
};

}  // namespace kestravel
