// Runs the built kestravel binary with --headless --drive on a script and collects its answers.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct DriverRun {
    std::vector<nlohmann::json> answers;
    int exitStatus = -1;
    std::string stderrText;
};

// `script` holds one request per element; extra arguments go on the command line.
DriverRun runDriver(const std::vector<std::string>& script, const std::vector<std::string>& extraArgs);
std::string makeTempDir();
