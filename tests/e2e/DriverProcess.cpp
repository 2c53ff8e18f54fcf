/*
 * Runs the built binary in two ways: a whole script through the shell, with files for input,
 * output and errors, or a forked child held over two pipes and sent one JSON line at a time. The
 * stepping and query helpers of a session all go through send, which waits for the answer before
 * it returns, so requests and answers stay paired. The child is reaped once and its exit status
 * kept, so a test may ask for it before the destructor does.
 */
#include "tests/e2e/DriverProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestravel {

// mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array. Each
// call makes a new directory, and a test that wants two runs to share data passes the same path
// twice.
std::string makeTempDir() {
    char pattern[] = "/tmp/kestravel-e2e-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

DriverRun runDriver(const std::vector<std::string>& script, const std::vector<std::string>& extraArgs) {
    const std::string dir = makeTempDir();
    const std::string in = dir + "/script.jsonl", out = dir + "/out.jsonl", err = dir + "/err.txt";
    {
        // The inner block closes the stream, so the script is on disk before the shell opens it.
        std::ofstream f(in);
        for (const auto& line : script) f << line << "\n";
    }
    std::string cmd = std::string(KESTRAVEL_BINARY_DIR) + "/kestravel --headless --drive";
    for (const auto& a : extraArgs) cmd += " '" + a + "'";
    cmd += " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    DriverRun run;
    const int status = std::system(cmd.c_str());
    // A process ended by a signal has no exit code and reports -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);) run.answers.push_back(nlohmann::json::parse(line));
    std::ifstream e(err);
    std::stringstream ss;
    ss << e.rdbuf();
    run.stderrText = ss.str();
    return run;
}

DriverSession::DriverSession(const std::vector<std::string>& extraArgs) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        // If the child kept the write end of its own input, it would never see end of file when
        // the parent closes its end.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<std::string> args = {std::string(KESTRAVEL_BINARY_DIR) + "/kestravel", "--headless", "--drive"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so that vector must be complete before they
        // are taken.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    in_ = fdopen(toChild[1], "w");
    out_ = fdopen(fromChild[0], "r");
}

DriverSession::~DriverSession() { exitStatus(); }

nlohmann::json DriverSession::send(const nlohmann::json& request) {
    if (!in_) throw std::runtime_error("the driver has ended");
    const std::string line = request.dump() + "\n";
    fputs(line.c_str(), in_);
    // Without the flush the request would stay in the buffer while both sides wait for each other.
    fflush(in_);
    std::string answer;
    char buffer[4096];
    // An answer longer than 4095 characters comes in pieces, joined until the newline.
    while (fgets(buffer, sizeof buffer, out_)) {
        answer += buffer;
        if (!answer.empty() && answer.back() == '\n') break;
    }
    if (answer.empty()) throw std::runtime_error("no answer to " + request.dump());
    return nlohmann::json::parse(answer);
}

int DriverSession::stepUntil(const nlohmann::json& probe, const std::function<bool(const nlohmann::json&)>& done,
                             int maxFrames) {
    // The probe comes before the step, so 0 means the condition already held.
    for (int frames = 0; frames <= maxFrames; ++frames) {
        if (done(send(probe))) return frames;
        send({{"cmd", "step"}});
    }
    return -1;
}

int DriverSession::stepUntilWithin(const nlohmann::json& probe, const std::function<bool(const nlohmann::json&)>& done,
                                   double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int frames = 0;; ++frames) {
        if (done(send(probe))) return frames;
        if (std::chrono::steady_clock::now() > deadline) return -1;
        send({{"cmd", "step"}});
    }
}

bool DriverSession::active(const std::string& path) {
    const auto answer = send({{"cmd", "object"}, {"path", path}});
    return answer.value("activeInHierarchy", false);
}

nlohmann::json DriverSession::get(const std::string& path, const std::string& component, const std::string& field) {
    return send({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
}

nlohmann::json DriverSession::pref(const std::string& key) { return send({{"cmd", "prefs.get"}, {"key", key}})["value"]; }

int DriverSession::exitStatus() {
    // Closing the input comes before the wait, because end of input is what tells the driver to
    // finish.
    if (in_) {
        fclose(in_);
        in_ = nullptr;
    }
    if (out_) {
        fclose(out_);
        out_ = nullptr;
    }
    if (pid_ > 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
    }
    return status_;
}

}  // namespace kestravel
