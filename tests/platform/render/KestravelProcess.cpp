/*
 * Runs the real program through the shell: the request lines go into a file in a fresh temporary
 * directory, and the command redirects stdin, stdout and stderr to files there. Once the process
 * has ended, stdout is parsed one JSON value a line, and stderr is kept as plain text.
 */
#include "tests/platform/render/KestravelProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kestravel {

std::string makeTempDir() {
    char pattern[] = "/tmp/kestravel-render-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

DriveRun drive(const std::vector<std::string>& script, const std::vector<std::string>& arguments,
               const std::string& environment) {
    const std::string dir = makeTempDir();
    const std::string in = dir + "/script.jsonl", out = dir + "/out.jsonl", err = dir + "/err.txt";
    {
        // The block ends the stream's life, so the script is flushed and closed before the shell
        // opens it.
        std::ofstream f(in);
        for (const auto& line : script) f << line << "\n";
    }
    std::string cmd = environment + " " + std::string(KESTRAVEL_BINARY_DIR) + "/kestravel --drive";
    for (const auto& a : arguments) cmd += " '" + a + "'";
    cmd += " < '" + in + "' > '" + out + "' 2> '" + err + "'";
    DriveRun run;
    const int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code: an exit with 3 gives 3 here, an end by
    // a signal gives -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);) run.answers.push_back(nlohmann::json::parse(line));
    std::stringstream ss;
    ss << std::ifstream(err).rdbuf();
    run.stderrText = ss.str();
    return run;
}

}  // namespace kestravel
