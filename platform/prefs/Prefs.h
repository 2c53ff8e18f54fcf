// Stored preferences: 32-bit integers and strings by exact, case-sensitive key. Reads and writes
// touch an in-memory table only; a file store's writer thread commits dirty values to SQLite
// (WAL mode) in batches, so the frame loop never waits on the disk except in flush().
// A Prefs object belongs to one thread (the main thread); only its writer runs elsewhere.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestravel {

struct PrefValue {
    enum class Type { Int, String } type = Type::Int;
    int intValue = 0;
    std::string stringValue;

    bool operator==(const PrefValue&) const = default;
};

class PrefsWriter;

class Prefs {
public:
    // Nothing on disk: what tests and the headless driver use unless a data folder is given.
    static std::unique_ptr<Prefs> inMemory();
    // Loads every stored value, then keeps the file up to date, writing only the keys this
    // process changed. A corrupt file is renamed to "<file>.corrupt-<timestamp>" with one warning
    // and the store starts empty; one that cannot be written is read and left alone.
    // The integers of `raisedOnly` keys never go down in the file (see PrefsDatabase::open).
    static std::unique_ptr<Prefs> openFile(const std::filesystem::path& dbFile, std::set<std::string> raisedOnly = {});
    ~Prefs();  // commits what is dirty, stops the writer

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A missing key, or a key holding the other type, reads as the caller's default.
    int getInt(const std::string& key, int defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    // Writing the other type replaces both value and type.
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    std::optional<PrefValue> get(const std::string& key) const;  // for the automation driver

    // Blocks until every value written so far is committed. If the commit fails it returns all the
    // same; the failure is logged once and the values are retried in the background.
    void flush();
    // Hands dirty values to the writer thread; never blocks on disk (scene switch, quit).
    void save();
    // Called at the end of every frame with the real (unscaled) seconds since the game started:
    // saves once at least 1 s has passed since the last save.
    void autosave(double realSeconds);

private:
    struct Entry {
        PrefValue value;
        bool dirty = false;
    };

    explicit Prefs(std::unique_ptr<PrefsWriter> writer);
    void set(const std::string& key, PrefValue value);
    const PrefValue* find(const std::string& key) const;
    std::unordered_map<std::string, PrefValue> takeDirty();

    std::unordered_map<std::string, Entry> values_;
    // Entries written since the last save: a map's nodes never move, and none is ever erased.
    std::vector<std::pair<const std::string, Entry>*> dirty_;
    std::unique_ptr<PrefsWriter> writer_;  // null for the in-memory store
    double lastSaveTime_ = 0;
    double lastSeenTime_ = 0;
};

// Where the game keeps its files: the --data-dir flag, else $KESTRAVEL_DATA_DIR, else the folder
// SDL_GetPrefPath gives (on Linux $XDG_DATA_HOME/kestravel/). Creates it.
std::filesystem::path dataDirectory(const std::optional<std::string>& flagValue);

}  // namespace kestravel
