// The debug log: one sink for the whole process. Lines go to a buffer that tests and the
// automation driver read, and are echoed to stderr unless echo is turned off.
#pragma once
#include <string>
#include <vector>

class Log {
public:
    static void info(const std::string& line);
    static void warn(const std::string& line);   // stored as "warning: <line>"
    static void error(const std::string& line);  // stored as "error: <line>"

    static const std::vector<std::string>& lines();
    static bool contains(const std::string& line);
    static void clear();
    static void setEcho(bool echo);
};
