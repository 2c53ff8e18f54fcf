// What a headless run says while it plays: one line on each scene start and, on a terminal, a
// status line redrawn in place once a second. The owner feeds it the world's state after every
// frame together with the real time, so that tests drive it without waiting.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace kestravel {

class World;

struct FrameStatus {
    std::string scene;
    int sceneIndex = -1;
    int64_t frame = 0;
    double realTime = 0;  // unscaled seconds since the world started
    double gameTime = 0;  // scaled seconds
    float timeScale = 1;

    static FrameStatus of(World& world);
};

class StatusLine {
public:
    using Instant = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kRefresh{1};

    // `terminal`: the output is a terminal, so the status line may be drawn and redrawn.
    StatusLine(std::ostream& out, bool terminal);
    ~StatusLine();  // leaves the terminal on a clean line
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    void afterFrame(const FrameStatus& status, Instant now);

    static std::string sceneLine(const FrameStatus& s);
    static std::string statusText(const FrameStatus& s);

private:
    void clearStatus();

    std::ostream& out_;
    const bool terminal_;
    std::string lastScene_;  // none before the first scene starts
    int lastIndex_ = -1;
    std::atomic<bool> statusShown_ = false;
    std::atomic<bool> cleared_ = false;  // a log line wiped the status line: draw it again now
    Instant lastDrawn_{};
};

}  // namespace kestravel
