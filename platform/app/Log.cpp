/*
 * Collects log lines from all threads in one process-wide buffer and passes those at or above the
 * level to stderr and the sink. The three level calls go through append, which holds the mutex
 * throughout, so lines from two threads do not mix.
 */
#include "platform/app/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <mutex>

namespace kestravel {

namespace {
// A line's index here is the number that since counts by.
std::vector<std::string> g_lines;
bool g_echo = true;
LogLevel g_level = LogLevel::Info;
Log::Sink g_sink;
std::function<void()> g_beforeEcho;
std::mutex g_mutex;  // worker threads (stored-preference writer) may log too

void append(LogLevel level, std::string line) {
    std::lock_guard lock(g_mutex);
    if (level >= g_level) {
        if (g_echo) {
            // The hook and the sink run with the mutex held, so neither may call Log.
            if (g_beforeEcho) g_beforeEcho();
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        if (g_sink) g_sink(line);
    }
    g_lines.push_back(std::move(line));
}
}  // namespace

std::optional<LogLevel> parseLogLevel(std::string_view name) {
    if (name == "info") return LogLevel::Info;
    if (name == "warning") return LogLevel::Warning;
    if (name == "error") return LogLevel::Error;
    return std::nullopt;
}

void Log::info(const std::string& line) { append(LogLevel::Info, line); }
void Log::warn(const std::string& line) { append(LogLevel::Warning, "warning: " + line); }
void Log::error(const std::string& line) { append(LogLevel::Error, "error: " + line); }
const std::vector<std::string>& Log::lines() { return g_lines; }

Log::Slice Log::since(size_t first) {
    std::lock_guard lock(g_mutex);
    Slice slice;
    if (first < g_lines.size()) slice.lines.assign(g_lines.begin() + static_cast<std::ptrdiff_t>(first), g_lines.end());
    slice.next = g_lines.size();
    return slice;
}

bool Log::contains(const std::string& line) {
    std::lock_guard lock(g_mutex);
    // Matches whole lines, with the "warning: " or "error: " prefix included.
    return std::find(g_lines.begin(), g_lines.end(), line) != g_lines.end();
}

void Log::clear() {
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}
void Log::setEcho(bool echo) { g_echo = echo; }

void Log::setLevel(LogLevel least) {
    std::lock_guard lock(g_mutex);
    g_level = least;
}

void Log::setSink(Sink sink) {
    // Once the lock is held no thread is still inside the old sink, so its owner may go away after
    // this call.
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

void Log::setBeforeEcho(std::function<void()> hook) {
    std::lock_guard lock(g_mutex);
    g_beforeEcho = std::move(hook);
}

}  // namespace kestravel
