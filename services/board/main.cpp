// kestravel-board: the leaderboard service the game posts to.
//   kestravel-board create NAME   makes a board and prints its private and public codes
//   kestravel-board serve         serves every board; on a first start with no board it makes a
//                                 default one and writes its link where the game looks for it
// SIGTERM or SIGINT stops the service gracefully: requests in flight finish, the store closes.
#include <sys/stat.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "leaderboard/BoardLink.h"
#include "platform/prefs/Prefs.h"
#include "services/board/BoardService.h"
#include "services/board/Codes.h"

namespace {

const char* usage() {
    return "usage: kestravel-board create NAME [store options]\n"
           "       kestravel-board [serve] [--listen HOST:PORT] [store options] [service options]\n"
           "store options:\n"
           "  --data-dir DIR     the shared data folder (else $KESTRAVEL_DATA_DIR, else the user's data folder)\n"
           "  --db PATH          the SQLite file (default: board.db in the data folder)\n"
           "  --redis URL        keep the boards in Redis (redis://HOST:PORT) instead, shared by every process\n"
           "service options:\n"
           "  --listen HOST:PORT where to listen (default 127.0.0.1:8787; port 0 picks a free one)\n"
           "  --threads N        worker threads, one per open connection (default 64)\n"
           "  --rate R           writes per second per client, 0 for no limit (default 10)\n"
           "  --burst N          writes a client may make at once (default 20)\n"
           "  --max-rows N       names kept per board (default 1000)\n"
           "  --list-size N      rows of a list without a count (default 25)\n"
           "  --help             print this help\n";
}

// Everything the command line can set, with defaults for what it leaves out. The optional fields
// keep "not given" apart from a given value, which the store choice depends on.
struct Arguments {
    std::string command;
    std::string boardName;
    std::optional<std::string> dataDir, db, redis;
    std::string host = "127.0.0.1";
    int port = 8787;
    BoardSettings settings;
};

// Reads a non-negative number. Text that does not start with a number, or is out of range for a
// double, makes std::stod throw, which ends as nothing, like other refusals.
std::optional<double> number(const std::string& text) {
    try {
        size_t used = 0;
        double value = std::stod(text, &used);
        // stod stops at the first character it can't use, so comparing the used length refuses
        // "10x". NaN fails the comparison with 0.
        if (used == text.size() && value >= 0) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Returns an error line, or nothing.
std::optional<std::string> parse(const std::vector<std::string>& args, Arguments& a) {
    // With no command, or options only, it serves.
    const bool serving = args.empty() || args[0].rfind("--", 0) == 0;
    a.command = serving ? "serve" : args[0];
    // Points at the first option: "serve --threads 8" starts at 1, "--threads 8" at 0.
    size_t i = serving ? 0 : 1;
    if (a.command == "create") {
        // A name that begins with "--" is taken for an option, so such a board can't be made from
        // the command line.
        if (args.size() < 2 || args[1].rfind("--", 0) == 0) return "create needs a board name";
        a.boardName = args[1];
        i = 2;
    } else if (a.command != "serve") {
        return "unknown command " + a.command;
    }
    // Options come in pairs, and each round takes the flag and the value after it. A last flag
    // without a value is reported as such before its name is looked at.
    for (; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) return flag + " needs a value";
        const std::string& value = args[++i];
        // Tried on each value, even a path or a URL. A failure here is no error yet; the branches
        // that need a number check for it.
        const std::optional<double> n = number(value);
        // Stores a whole number in `out`, or returns an error line and leaves `out` as it was. 2.5
        // turns into 2 as an int, no longer equals itself and is refused.
        const auto whole = [&](int& out, int least) -> std::optional<std::string> {
            if (!n || *n != double(int(*n)) || *n < least) return flag + " takes a whole number of at least " + std::to_string(least);
            out = int(*n);
            return std::nullopt;
        };
        if (flag == "--data-dir") a.dataDir = value;
        else if (flag == "--db") a.db = value;
        else if (flag == "--redis") a.redis = value;
        else if (flag == "--listen") {
            const auto colon = value.rfind(':');
            const std::optional<double> port = colon == std::string::npos ? std::nullopt : number(value.substr(colon + 1));
            if (!port || *port > 65535 || *port != double(int(*port))) return "--listen takes HOST:PORT";
            a.host = value.substr(0, colon);
            a.port = int(*port);
        } else if (flag == "--threads") {
            if (auto e = whole(a.settings.threads, 1)) return e;
        } else if (flag == "--max-rows") {
            if (auto e = whole(a.settings.maxRows, 1)) return e;
        } else if (flag == "--list-size") {
            if (auto e = whole(a.settings.listSize, 1)) return e;
        } else if (flag == "--rate") {
            // 0 is accepted here, since number() allows it and the usage text gives it the meaning
            // of no limit.
            if (!n) return "--rate takes a number of writes per second";
            a.settings.rate = *n;
        } else if (flag == "--burst") {
            if (!n || *n < 1) return "--burst takes a number of at least 1";
            a.settings.burst = *n;
        } else {
            return "unknown option " + flag;
        }
    }
    // Checked after the loop, so the order of the two options makes no difference.
    if (a.db && a.redis) return "--db and --redis exclude each other";
    return std::nullopt;
}

std::filesystem::path dataFolder(const Arguments& a) { return kestravel::dataDirectory(a.dataDir); }

// Picks the store from the options: Redis if a URL was given, else an SQLite file. The data folder
// is worked out here only when neither --redis nor --db names a place.
std::unique_ptr<BoardStore> openStore(const Arguments& a) {
    if (a.redis) return openRedisStore(*a.redis);
    return openSqliteStore(a.db ? *a.db : (dataFolder(a) / "board.db").string());
}

// Makes both codes before storing the board and hands them back, because create() prints them and
// serve() builds the link and the page address from them.
BoardCodes createBoard(BoardStore& store, const std::string& name) {
    BoardCodes codes{name, newPrivateCode(), newPublicCode()};
    store.createBoard(codes);
    return codes;
}

// The link holds the private code: readable by its owner only, and never half written.
void writeLinkFile(const std::filesystem::path& file, const std::string& link) {
    const std::filesystem::path part = file.string() + ".part";
    // The 0600 here counts only when the call creates the file. A ".part" left by an interrupted
    // run keeps its old mode, which is why fchmod follows before anything is written.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + file.string());
    const std::string line = link + "\n";
    // The steps run in order and stop at the first failure. A short write counts as a failure too,
    // and fsync comes before the rename so that the final name is not given to data still waiting
    // to reach the disk.
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, line.data(), line.size()) == ssize_t(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // Both names are in the same folder, so the rename replaces an existing file in one step and a
    // reader sees the old link or the new one.
    if (!written || ::rename(part.c_str(), file.c_str()) != 0) throw std::runtime_error("cannot write " + file.string());
}

int create(const Arguments& a) {
    auto store = openStore(a);
    const BoardCodes codes = createBoard(*store, a.boardName);
    std::cout << "board " << codes.name << "\nprivate code " << codes.privateCode << "\npublic code " << codes.publicCode << "\n";
    return 0;
}

int serve(const Arguments& a) {
    // Blocked before any thread starts, so only the waiting thread below ever takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Threads started later inherit this mask. Without it, either signal would end the process by
    // its default action instead of staying pending for sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto store = openStore(a);
    BoardService service(*store, a.settings);
    // Binding comes before any address is built: with port 0 the real port is known only from this
    // return value.
    const int port = service.bind(a.host, a.port);
    const std::string linkHost = a.host == "0.0.0.0" || a.host.empty() ? "127.0.0.1" : a.host;
    const std::string address = "http://" + linkHost + ":" + std::to_string(port);

    // Runs when the store holds no board. With a board present, no default is made and no link
    // file is written.
    if (!store->firstBoard()) {
        const BoardCodes codes = createBoard(*store, "default");
        const std::filesystem::path file = dataFolder(a) / kestravel::kBoardLinkFile;
        writeLinkFile(file, address + "/" + codes.privateCode);
        std::cout << "created the default board; its private link is in " << file.string() << "\n"
                  << "board page " << address << "/" << codes.publicCode << "\n";
    }
    std::cout << "listening on " << address << std::endl;

    // Turns a signal into an ordinary call. Since sigwait returns in a normal thread, stop() isn't
    // bound by the limits of a signal handler, and run() on the main thread can then return.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service.stop();
    });
    service.run();
    // The stopper inherited the blocked mask, so this SIGTERM is taken by its sigwait and doesn't
    // end the process. In that case stop() is called after run() has already returned.
    pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiter when run() ended by itself
    // The stopper uses `service` and `stopSignals` by reference, so it must have ended before this
    // function's locals go away.
    stopper.join();
    store.reset();
    std::cout << "stopped" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    std::vector<std::string> args(argv + 1, argv + argc);
    // Looked for before parse(), which would treat "--help" as an option lacking its value. It is
    // recognised as the first argument only.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usage();
        return 0;
    }
    // A bad command line exits with 2 and prints the usage; a failure while running exits with 1
    // and prints just its message.
    if (auto error = parse(args, a)) {
        std::cerr << "kestravel-board: " << *error << "\n" << usage();
        return 2;
    }
    try {
        return a.command == "create" ? create(a) : serve(a);
    } catch (const std::exception& e) {
        std::cerr << "kestravel-board: " << e.what() << "\n";
        return 1;
    }
}
