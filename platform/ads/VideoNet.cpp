/*
 * Keeps one ad coming by re-arming a single load timer after a miss and after a show. A show that
 * cannot start is queued with its callback and answered from pump, while one that starts holds the
 * shared screen slot until end reports its result.
 */
#include "platform/ads/VideoNet.h"

#include "platform/ads/AdRuntime.h"
#include "platform/app/Log.h"

namespace kestravel {

VideoNet::VideoNet(AdRuntime& runtime) : runtime_(runtime) {}

void VideoNet::initialize(const std::string& gameId, bool testMode) {
    if (initialized_) return;
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    load_.arm(runtime_.loadDue(AdNetwork::VideoNet));
}

void VideoNet::show() { show(ShowOptions{}); }

void VideoNet::show(ShowOptions options) {
    if (!ready_ || runtime_.screen()) {
        Log::warn(ready_ ? "ads: videonet shown while another full-screen ad is up; failed"
                         : "ads: videonet shown with no ad ready; failed");
        // Stamped with the next frame so that the callback never runs inside show() itself;
        // without a callback there is nothing to queue.
        if (options.resultCallback) failures_.emplace_back(runtime_.nextFrame(), std::move(options.resultCallback));
        return;
    }
    ready_ = false;
    ++shows_;
    onScreenCallback_ = std::move(options.resultCallback);
    runtime_.claimScreen(this);
}

bool VideoNet::isShowing() const { return runtime_.screen() == this; }

void VideoNet::pump() {
    // Runs ahead of the timer check, so failures are delivered even before initialize() has armed
    // a load.
    deliverFailures();
    if (!load_.fire(runtime_.frame())) return;
    if (runtime_.drawFill(AdNetwork::VideoNet)) {
        ready_ = true;
    } else {
        load_.arm(runtime_.loadDue(AdNetwork::VideoNet));
    }
}

void VideoNet::end(ShowResult result) {
    runtime_.releaseScreen();
    // With 30 load frames, a show ended on frame 100 has its next ad on frame 130 at the earliest.
    load_.arm(runtime_.loadDue(AdNetwork::VideoNet));
    // The show is over before its callback runs: the callback may show again or end the frame.
    auto callback = std::move(onScreenCallback_);
    // A moved-from std::function holds an unspecified value, so it is emptied by hand.
    onScreenCallback_ = nullptr;
    if (callback) callback(result);
}

void VideoNet::deliverFailures() {
    // Taken out before any callback runs: a callback that shows again queues for the next pump.
    std::vector<std::function<void(ShowResult)>> due;
    std::erase_if(failures_, [&](auto& failure) {
        if (failure.first > runtime_.frame()) return false;
        due.push_back(std::move(failure.second));
        return true;
    });
    for (auto& callback : due) callback(ShowResult::Failed);
}

}  // namespace kestravel
