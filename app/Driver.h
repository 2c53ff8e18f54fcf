// The automation driver: one JSON request per line in, one JSON answer per line out, in order.
// Frames advance only on "step" (and "until"), so a script is deterministic. A bad line, an
// unknown command or a missing object gets an error answer and the game keeps running.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestravel {

class World;
struct DriverCall;

class Driver {
public:
    // One command: its name in requests, the function that answers it and a line for --help.
    struct Command {
        const char* name;
        void (*handler)(DriverCall& call);
        const char* help;
    };
    static const std::vector<Command>& commands();
    // The commands and their help lines, as --help prints them.
    static std::string help();

    explicit Driver(World& world) : world_(world) {}

    // Answers one request line; sets done() after "quit".
    std::string handleLine(const std::string& line);
    nlohmann::json handle(const nlohmann::json& request);
    // Reads requests until end of input or quit.
    void run(std::istream& in, std::ostream& out);
    bool done() const { return done_; }

private:
    World& world_;
    bool done_ = false;
};

}  // namespace kestravel
