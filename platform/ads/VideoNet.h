// The simulated second ad network, one per AdNetworks, with no ad handles: after initialize() it keeps
// one ad of its default placement coming. An ad is ready after the VideoNet load frames with the
// VideoNet fill; a load that does not fill is retried, and the next load starts when a show ends.
// The player ends a show through AdNetworks::finishVideo, skipVideo or closeFullScreen.
#pragma once
#include "platform/ads/FrameTimer.h"
#include "platform/ads/ShowResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestravel {

class AdRuntime;

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class VideoNet {
public:
    VideoNet(const VideoNet&) = delete;
    VideoNet& operator=(const VideoNet&) = delete;

    // A second call is ignored: the network keeps the first game id.
    void initialize(const std::string& gameId, bool testMode);
    bool isInitialized() const { return initialized_; }
    bool isReady() const { return ready_; }

    // The callback runs once per show: Finished or Skipped when the player ends it, or Failed on the
    // next pump when no ad was ready (or another full-screen ad was up).
    void show();
    void show(ShowOptions options);
    bool isShowing() const;

    int shows() const { return shows_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

private:
    friend class AdNetworks;
    explicit VideoNet(AdRuntime& runtime);
    void pump();
    void end(ShowResult result);
    void deliverFailures();

    AdRuntime& runtime_;
    bool initialized_ = false;
    std::string gameId_;
    bool testMode_ = false;
    bool ready_ = false;
    FrameTimer load_;
    int shows_ = 0;
    std::function<void(ShowResult)> onScreenCallback_;
    std::vector<std::pair<int64_t, std::function<void(ShowResult)>>> failures_;
};

}  // namespace kestravel
