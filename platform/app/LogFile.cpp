/*
 * Moves an existing log aside, opens a new one and connects it to the log's sink until the object
 * is destroyed.
 */
#include "platform/app/LogFile.h"

#include "platform/app/Log.h"

namespace kestravel {

std::unique_ptr<LogFile> LogFile::open(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::path previous = file;
        previous += ".1";
        std::filesystem::rename(file, previous, ec);
        if (ec) Log::warn("could not keep the previous log as " + previous.string() + ": " + ec.message());
    }
    std::ofstream out(file, std::ios::trunc);
    if (!out) {
        Log::warn("could not write the log file " + file.string());
        return nullptr;
    }
    std::unique_ptr<LogFile> log(new LogFile(std::move(out)));
    // The sink keeps a bare pointer to this object, which the destructor must detach before out_
    // closes. std::endl does the flush after each line.
    Log::setSink([f = log.get()](const std::string& line) { f->out_ << line << std::endl; });
    return log;
}

LogFile::~LogFile() { Log::setSink({}); }

}  // namespace kestravel
