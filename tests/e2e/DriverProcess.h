// Runs the built kestravel binary with --headless --drive on a script and collects its answers.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestravel {

struct DriverRun {
    std::vector<nlohmann::json> answers;
    int exitStatus = -1;
    std::string stderrText;
};

// `script` holds one request per element; extra arguments go on the command line.
DriverRun runDriver(const std::vector<std::string>& script, const std::vector<std::string>& extraArgs);
std::string makeTempDir();

// A running `kestravel --headless --drive`, talked to one request at a time, so a test can
// step until something shows and then count frames exactly.
class DriverSession {
public:
    explicit DriverSession(const std::vector<std::string>& extraArgs);
    ~DriverSession();
    DriverSession(const DriverSession&) = delete;
    DriverSession& operator=(const DriverSession&) = delete;

    nlohmann::json send(const nlohmann::json& request);  // throws when the process has gone
    // Steps one frame at a time until `done` holds for the answer of `probe`; returns frames stepped or -1.
    int stepUntil(const nlohmann::json& probe, const std::function<bool(const nlohmann::json&)>& done, int maxFrames);
    // The same, bounded by wall-clock time instead of frames: for what comes from outside the game (a
    // server's reply), which a fast headless loop can outrun by any number of frames.
    int stepUntilWithin(const nlohmann::json& probe, const std::function<bool(const nlohmann::json&)>& done,
                        double seconds);
    bool active(const std::string& path);
    nlohmann::json get(const std::string& path, const std::string& component, const std::string& field);
    nlohmann::json pref(const std::string& key);
    int exitStatus();  // closes the input and waits for the process

private:
    int pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
    int status_ = -1;
};

}  // namespace kestravel
