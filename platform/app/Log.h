// The debug log: one sink for the whole process. Lines go to a buffer that tests and the
// automation driver read, and are echoed to stderr unless echo is turned off. Lines at or
// above the set level are also handed to an optional second sink (the log file).
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestravel {

enum class LogLevel { Info, Warning, Error };
std::optional<LogLevel> parseLogLevel(std::string_view name);  // "info", "warning" or "error"

class Log {
public:
    static void info(const std::string& line);
    static void warn(const std::string& line);   // stored as "warning: <line>"
    static void error(const std::string& line);  // stored as "error: <line>"

    // The buffer itself, for tests that look at it while no other thread logs.
    static const std::vector<std::string>& lines();
    // A copy of the lines from `first` on, taken under the lock, and the number of the next line.
    struct Slice {
        std::vector<std::string> lines;
        size_t next = 0;
    };
    static Slice since(size_t first);
    static bool contains(const std::string& line);
    static void clear();
    static void setEcho(bool echo);

    // Lines below `least` are neither echoed nor handed to the sink; the buffer keeps every line.
    static void setLevel(LogLevel least);
    using Sink = std::function<void(const std::string& line)>;
    static void setSink(Sink sink);  // an empty sink removes it
    // Runs just before a line is echoed, so that whoever owns the terminal line can clear it.
    static void setBeforeEcho(std::function<void()> hook);
};

}  // namespace kestravel
