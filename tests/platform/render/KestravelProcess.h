// Runs the built kestravel binary with --drive on a script (one request a line) and collects
// its answers, for the tests that need the real program: headless or in a window.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestravel {

struct DriveRun {
    std::vector<nlohmann::json> answers;
    int exitStatus = -1;
    std::string stderrText;
};

// `environment` holds NAME=value settings put before the command.
DriveRun drive(const std::vector<std::string>& script, const std::vector<std::string>& arguments,
               const std::string& environment = "");
std::string makeTempDir();

}  // namespace kestravel
