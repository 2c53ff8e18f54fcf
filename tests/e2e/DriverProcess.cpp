#include "tests/e2e/DriverProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string makeTempDir() {
    char pattern[] = "/tmp/kestravel-e2e-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

DriverRun runDriver(const std::vector<std::string>& script, const std::vector<std::string>& extraArgs) {
    const std::string dir = makeTempDir();
    const std::string in = dir + "/script.jsonl", out = dir + "/out.jsonl", err = dir + "/err.txt";
    {
        std::ofstream f(in);
        for (const auto& line : script) f << line << "\n";
    }
    std::string cmd = std::string(KESTRAVEL_BINARY_DIR) + "/kestravel --headless --drive";
    for (const auto& a : extraArgs) cmd += " '" + a + "'";
    cmd += " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    DriverRun run;
    const int status = std::system(cmd.c_str());
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);) run.answers.push_back(nlohmann::json::parse(line));
    std::ifstream e(err);
    std::stringstream ss;
    ss << e.rdbuf();
    run.stderrText = ss.str();
    return run;
}
