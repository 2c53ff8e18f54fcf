// The SQLite file behind a file store of preferences: opening it (WAL mode, full sync), moving
// aside a file that cannot be used, loading every value and committing a batch in one transaction.
// Opened on the main thread, then used only by the writer thread.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/prefs/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

using PrefTable = std::unordered_map<std::string, PrefValue>;

class PrefsDatabase {
public:
    struct Opened {
        std::unique_ptr<PrefsDatabase> database;  // null when no file could be used at all
        PrefTable values;
    };

    // A corrupt or unreadable file is renamed to "<file>.corrupt-<timestamp>" (its WAL and
    // shared-memory files alongside) with one warning, and a fresh file takes its place. A file
    // that is only busy or read-only right now is left alone: the store then keeps nothing.
    static Opened open(const std::filesystem::path& file);
    ~PrefsDatabase();

    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // All of the batch or nothing; on failure the reason is in lastError().
    bool commit(const PrefTable& batch);
    const std::string& lastError() const { return lastError_; }
    const std::filesystem::path& file() const { return file_; }

private:
    PrefsDatabase(std::filesystem::path file, sqlite3* db, sqlite3_stmt* upsert);

    std::filesystem::path file_;
    sqlite3* db_;
    sqlite3_stmt* upsert_;
    std::string lastError_;
};
