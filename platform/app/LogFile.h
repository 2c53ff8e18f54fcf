// The log written to a file: opening it keeps the previous run's file as "<name>.1" and sends
// every log line at or above the log's level to the new file, flushed line by line so that a
// crash loses nothing already logged. Closing (destruction) detaches it from the log.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>

namespace kestravel {

class LogFile {
public:
    // Returns null (after a warning in the log) when the file cannot be written.
    static std::unique_ptr<LogFile> open(const std::filesystem::path& file);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    explicit LogFile(std::ofstream out) : out_(std::move(out)) {}
    std::ofstream out_;
};

}  // namespace kestravel
