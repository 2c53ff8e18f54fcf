/*
 * A background thread merges queued batches into one pending table and commits it with the mutex
 * released, so submitters never wait on the disk. Tickets number the submissions: the loop
 * publishes the newest one it has tried, and waiters sleep until that reaches theirs.
 */
#include "platform/prefs/PrefsWriter.h"

#include <chrono>

#include "platform/app/Log.h"

namespace kestravel {

PrefsWriter::PrefsWriter(std::unique_ptr<PrefsDatabase> database)
    : database_(std::move(database)), thread_([this] { run(); }) {}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the thread cannot miss it between testing its wait condition and
        // going to sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

uint64_t PrefsWriter::submit(PrefTable batch) {
    uint64_t ticket;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
        ticket = ++submitted_;
    }
    wake_.notify_one();
    return ticket;
}

void PrefsWriter::waitFor(uint64_t ticket) {
    std::unique_lock lock(mutex_);
    tried_.wait(lock, [&] { return triedUpTo_ >= ticket; });
}

void PrefsWriter::run() {
    const auto retryDelay = std::chrono::duration<double>(kRetrySeconds);
    PrefTable pending;  // handed over but not yet committed
    bool failing = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        auto ready = [&] { return !queue_.empty() || stopping_; };
        if (pending.empty())
            wake_.wait(lock, ready);
        else
            wake_.wait_for(lock, retryDelay, ready);
        std::vector<PrefTable> batches = std::move(queue_);
        queue_.clear();
        // Read under the same lock that empties the queue, so it covers exactly the batches taken.
        // If ticket 3 arrives while 1 and 2 are being committed, its waiter stays blocked for
        // another round.
        uint64_t ticket = submitted_;
        bool stop = stopping_;
        lock.unlock();

        // Oldest batch first, so the latest value of a key wins.
        for (PrefTable& batch : batches)
            for (auto& [key, value] : batch) pending.insert_or_assign(key, std::move(value));
        commit(pending, failing);

        lock.lock();
        // Advances even when the commit failed; otherwise waitFor would hang for as long as the
        // disk stays full.
        triedUpTo_ = ticket;
        tried_.notify_all();
        if (stop && queue_.empty()) break;
    }
    if (!pending.empty())
        Log::warn("stored preferences: " + std::to_string(pending.size()) + " values were not saved to " +
                  database_->file().string());
}

void PrefsWriter::commit(PrefTable& pending, bool& failing) {
    if (pending.empty()) return;
    if (database_->commit(pending)) {
        pending.clear();
        if (failing) Log::info("stored preferences: saving to " + database_->file().string() + " works again");
        failing = false;
        return;
    }
    // A full disk fails every second; one line says it.
    if (!failing)
        Log::warn("stored preferences: could not save to " + database_->file().string() + " (" +
                  database_->lastError() + "); retrying");
    failing = true;
}

}  // namespace kestravel
