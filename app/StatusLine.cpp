/*
 * Prints a line when the scene changes and, on a terminal, keeps one status line at the bottom
 * that is erased and rewritten. Both afterFrame and the log's callback write to the same stream,
 * and two flags tie them together: statusShown_ says a line was drawn, cleared_ that a log message
 * has since wiped it.
 */
#include "app/StatusLine.h"

#include <cstdio>

#include "platform/app/Log.h"
#include "platform/core/World.h"

namespace kestravel {

namespace {
// Back to the start of the line and erase it (a VT100 sequence every terminal emulator knows).
constexpr const char* kEraseLine = "\r\x1b[K";

std::string format(const char* pattern, auto... values) {
    // Longer text is cut to 255 characters plus the terminating zero.
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}
}  // namespace

FrameStatus FrameStatus::of(World& world) {
    const Clock& c = world.clock();
    return {world.sceneName(), world.sceneIndex(), c.frame, c.realTime, c.time, c.timeScale};
}

StatusLine::StatusLine(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {
    if (!terminal_) return;
    // Log lines go to stderr, which is usually the same terminal: wipe the status line first.
    Log::setBeforeEcho([this] {
        // statusShown_ stays true here; cleared_ alone makes the next afterFrame draw again
        // without waiting for kRefresh.
        if (!statusShown_) return;
        out_ << kEraseLine << std::flush;
        cleared_ = true;
    });
}

StatusLine::~StatusLine() {
    if (!terminal_) return;
    // The callback holds this object's pointer, so it is removed before the object goes away.
    Log::setBeforeEcho({});
    clearStatus();
}

std::string StatusLine::sceneLine(const FrameStatus& s) {
    return format("scene %s (index %d) at frame %lld, %.2f s", s.scene.c_str(), s.sceneIndex,
                  static_cast<long long>(s.frame), s.realTime);
}

std::string StatusLine::statusText(const FrameStatus& s) {
    return format("%s | frame %lld | game time %.2f s | time scale %g", s.scene.c_str(),
                  static_cast<long long>(s.frame), s.gameTime, static_cast<double>(s.timeScale));
}

void StatusLine::afterFrame(const FrameStatus& status, Instant now) {
    if (status.scene != lastScene_ || status.sceneIndex != lastIndex_) {
        clearStatus();
        out_ << sceneLine(status) << "\n";
        lastScene_ = status.scene;
        lastIndex_ = status.sceneIndex;
    }
    if (!terminal_) {
        out_.flush();
        return;
    }
    // A line drawn at 10.0 s is left alone at 10.4 s and redrawn at 11.0 s. A scene change resets
    // statusShown_, so the status line returns at once beneath the scene line.
    if (statusShown_ && !cleared_ && now - lastDrawn_ < kRefresh) return;
    out_ << kEraseLine << statusText(status) << std::flush;
    statusShown_ = true;
    cleared_ = false;
    lastDrawn_ = now;
}

void StatusLine::clearStatus() {
    if (!statusShown_) return;
    out_ << kEraseLine << std::flush;
    statusShown_ = false;
}

}  // namespace kestravel
