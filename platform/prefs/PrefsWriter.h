// The background writer of a file store: the main thread hands it batches of dirty values and
// goes on; it commits everything waiting, merged, in one transaction. A failed commit is logged
// once and retried with the next batch or after kRetrySeconds, newer values winning.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/prefs/PrefsDatabase.h"

namespace kestravel {

class PrefsWriter {
public:
    static constexpr double kRetrySeconds = 1.0;

    explicit PrefsWriter(std::unique_ptr<PrefsDatabase> database);
    ~PrefsWriter();  // commits what was handed over, then stops the thread

    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    // Takes the lock only to queue the batch, never while the disk is written. An empty batch
    // still makes the writer try again whatever an earlier failure left unwritten.
    uint64_t submit(PrefTable batch);
    // Blocks until the commit that includes the batch with this ticket has been tried.
    void waitFor(uint64_t ticket);

private:
    void run();
    void commit(PrefTable& pending, bool& failing);

    std::unique_ptr<PrefsDatabase> database_;  // used by the writer thread only
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable tried_;
    std::vector<PrefTable> queue_;
    uint64_t submitted_ = 0;
    uint64_t triedUpTo_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts after everything it uses exists
};

}  // namespace kestravel
