/*
 * Answers preference reads from a map in memory and hands changed entries to a PrefsWriter in
 * batches, if there is one. A change marks its entry dirty and queues it once; saving, by hand, by
 * the autosave interval or on destruction, empties that queue into the writer. Without a writer
 * nothing is queued, and values last only as long as the object.
 */
#include "platform/prefs/Prefs.h"

#include "platform/prefs/PrefsWriter.h"

namespace kestravel {

namespace {
constexpr double kAutosaveSeconds = 1.0;
}  // namespace

std::unique_ptr<Prefs> Prefs::inMemory() { return std::unique_ptr<Prefs>(new Prefs(nullptr)); }

std::unique_ptr<Prefs> Prefs::openFile(const std::filesystem::path& dbFile, std::set<std::string> raisedOnly) {
    PrefsDatabase::Opened opened = PrefsDatabase::open(dbFile, std::move(raisedOnly));
    // Without a usable file the game still runs, on defaults, as the in-memory store.
    auto writer = opened.database ? std::make_unique<PrefsWriter>(std::move(opened.database)) : nullptr;
    std::unique_ptr<Prefs> prefs(new Prefs(std::move(writer)));
    for (auto& [key, value] : opened.values) prefs->values_.emplace(key, Entry{std::move(value), false});
    return prefs;
}

Prefs::Prefs(std::unique_ptr<PrefsWriter> writer) : writer_(std::move(writer)) {}

// Runs before the members are destroyed, so the writer still exists to take the last changes.
Prefs::~Prefs() { save(); }

const PrefValue* Prefs::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second.value;
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
    const PrefValue* value = find(key);
    // A key stored as the other type reads as the default, though hasKey still reports it.
    return value && value->type == PrefValue::Type::Int ? value->intValue : defaultValue;
}

std::string Prefs::getString(const std::string& key, const std::string& defaultValue) const {
    const PrefValue* value = find(key);
    return value && value->type == PrefValue::Type::String ? value->stringValue : defaultValue;
}

void Prefs::setInt(const std::string& key, int value) { set(key, {PrefValue::Type::Int, value, {}}); }

void Prefs::setString(const std::string& key, const std::string& value) {
    set(key, {PrefValue::Type::String, 0, value});
}

bool Prefs::hasKey(const std::string& key) const { return find(key) != nullptr; }

std::optional<PrefValue> Prefs::get(const std::string& key) const {
    const PrefValue* value = find(key);
    return value ? std::optional<PrefValue>(*value) : std::nullopt;
}

// Games write the same value every frame; only a change makes work for the disk.
void Prefs::set(const std::string& key, PrefValue value) {
    auto [it, inserted] = values_.try_emplace(key);
    Entry& entry = it->second;
    // A new key counts as a change even if its value equals that of a fresh entry.
    if (!inserted && entry.value == value) return;
    entry.value = std::move(value);
    if (writer_ && !entry.dirty) {
        entry.dirty = true;
        // The queue points into values_, so an entry must not be erased while it waits here.
        dirty_.push_back(&*it);
    }
}

PrefTable Prefs::takeDirty() {
    PrefTable batch;
    batch.reserve(dirty_.size());
    for (auto* node : dirty_) {
        // Cleared so that a later change queues the entry again.
        node->second.dirty = false;
        batch.emplace(node->first, node->second.value);
    }
    dirty_.clear();
    return batch;
}

void Prefs::save() {
    // Any save restarts the autosave interval: after autosave(5.3), a save by hand puts the next
    // one off to 6.3.
    lastSaveTime_ = lastSeenTime_;
    if (writer_ && !dirty_.empty()) writer_->submit(takeDirty());
}

void Prefs::flush() {
    lastSaveTime_ = lastSeenTime_;
    // Unlike save, submits even an empty batch, as waitFor needs what submit returns.
    if (writer_) writer_->waitFor(writer_->submit(takeDirty()));
}

void Prefs::autosave(double realSeconds) {
    // A clock that reads less than at the last save has restarted: count the interval anew.
    if (realSeconds < lastSaveTime_) lastSaveTime_ = realSeconds;
    // Must come before save, which takes it as the time of saving.
    lastSeenTime_ = realSeconds;
    if (realSeconds - lastSaveTime_ >= kAutosaveSeconds) save();
}

}  // namespace kestravel
