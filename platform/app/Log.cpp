#include "platform/app/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {
std::vector<std::string> g_lines;
bool g_echo = true;
std::mutex g_mutex;  // worker threads (stored-preference writer) may log too

void append(std::string line) {
    std::lock_guard lock(g_mutex);
    if (g_echo) std::fprintf(stderr, "%s\n", line.c_str());
    g_lines.push_back(std::move(line));
}
}  // namespace

void Log::info(const std::string& line) { append(line); }
void Log::warn(const std::string& line) { append("warning: " + line); }
void Log::error(const std::string& line) { append("error: " + line); }
const std::vector<std::string>& Log::lines() { return g_lines; }
bool Log::contains(const std::string& line) { return std::find(g_lines.begin(), g_lines.end(), line) != g_lines.end(); }
void Log::clear() { g_lines.clear(); }
void Log::setEcho(bool echo) { g_echo = echo; }
