/*
 * Turns the argument list into an Options value in one pass from left to right, starting from the
 * defaults in the struct. Errors are reported through the error field rather than thrown: the
 * first one ends the pass, and fields set before it keep their values. A caller therefore has to
 * look at error before it relies on anything else. When an option is repeated, the later value
 * replaces the earlier one.
 */
#include "app/Options.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kestravel {

const char* usage() {
    return "usage: kestravel [options]\n"
           "  --headless         run without a window, GPU or sound (servers, CI, automation)\n"
           "  --drive            read JSON-line commands on standard input, answer on standard output\n"
           "  --frame-time S     real seconds per frame (default 0.016667): fixed when headless, the pacing target in a window\n"
           "  --frames N         stop after N frames\n"
           "  --fullscreen       open the window full screen, at the desktop's size\n"
           "  --window WxH       the window's size in pixels (default 1280x720); it can be resized\n"
           "  --data-dir DIR     folder of the stored preferences and kestravel.log (else $KESTRAVEL_DATA_DIR, else the user's data folder)\n"
           "  --scenes DIR       folder of the scene files (default: beside the binary, else ../share/kestravel/scenes)\n"
           "  --quiet            print no scene lines and no status line when headless\n"
           "  --log-level L      least level of the log on stderr and in kestravel.log: info (default), warning, error\n"
           "  --board URL        the leaderboard's private link (else $KESTRAVEL_BOARD_URL, else the local board's)\n"
           "  --seed N           seed of the random numbers, so that a run repeats (default 0)\n"
           "  --scene-scale F    the 3D frame's size as a share of the window's, 0.25 to 1 (default 0.5); the GUI stays sharp\n"
           "  --no-shadows       draw no shadows (else the renderer drops them by itself when frames run slow)\n"
           "  --version          print the version and the build's git description\n"
           "  --help             print this help\n";
}

namespace {

// "1280x720": both sides whole numbers of pixels, from a phone's smallest screen to 8K.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    constexpr int kSmallest = 320, kLargest = 7680;
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The count of conversions does the checking: "1280x720" gives exactly 3, "1280" gives 1, and
    // "1280x720p" gives 4 because the last %c catches the trailing character.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x') return false;
    // The least height is half the least width, so 320x160 passes and 320x159 does not. The
    // outputs are written only after this test, so a refused size leaves the defaults in place.
    if (w < kSmallest || h < kSmallest / 2 || w > kLargest || h > kLargest) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Fetches the value after option i and moves i onto it, so that the loop's own ++i then steps
    // past it instead of reading it as an option. At the end of the list it sets the error and
    // returns nullopt, which makes the caller's branch do nothing more.
    auto value = [&](size_t& i) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            o.error = args[i] + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--drive") o.drive = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--log-level") {
            if (auto v = value(i)) {
                if (auto level = parseLogLevel(*v)) o.logLevel = *level;
                else o.error = "--log-level takes info, warning or error";
            }
        }
        else if (a == "--frame-time") {
            if (auto v = value(i)) {
                try {
                    o.frameTime = std::stod(*v);
                } catch (const std::exception&) {
                    // Text that is no number, or one out of range, becomes -1, so the range test
                    // below reports it with the same message as zero or a negative time.
                    o.frameTime = -1;
                }
                // stod also accepts "nan" and "inf". The negated comparison catches NaN, for which
                // every ordering test is false, and isfinite catches infinity.
                if (!(o.frameTime > 0) || !std::isfinite(o.frameTime)) o.error = "--frame-time takes a positive number of seconds";
            }
        } else if (a == "--frames") {
            if (auto v = value(i)) {
                try {
                    size_t used = 0;
                    o.frames = std::stol(*v, &used);
                    // stol stops at the first character it can't use: "10x" yields 10 with used at
                    // 2 of 3 characters, so comparing the lengths refuses it. Zero is accepted and
                    // means that no frame is played.
                    if (used != v->size() || *o.frames < 0) throw std::invalid_argument(*v);
                } catch (const std::exception&) {
                    o.error = "--frames takes a whole number of frames";
                }
            }
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--window") {
            if (auto v = value(i)) {
                if (!parseWindowSize(*v, o.windowWidth, o.windowHeight)) o.error = "--window takes a size as WxH, e.g. 1280x720";
            }
        } else if (a == "--scene-scale") {
            if (auto v = value(i)) {
                try {
                    size_t used = 0;
                    o.render.sceneScale = std::stof(*v, &used);
                    if (used != v->size()) throw std::invalid_argument(*v);
                } catch (const std::exception&) {
                    o.render.sceneScale = -1;
                }
                // Written as a negated range so that NaN fails too; the -1 set above for
                // unreadable text falls outside it as well.
                if (!(o.render.sceneScale >= 0.25f && o.render.sceneScale <= 1.0f))
                    o.error = "--scene-scale takes a share from 0.25 to 1";
            }
        } else if (a == "--no-shadows") {
            o.render.shadows = false;
        } else if (a == "--data-dir") {
            if (auto v = value(i)) o.dataDir = *v;
        } else if (a == "--seed") {
            if (auto v = value(i)) {
                try {
                    size_t used = 0;
                    const unsigned long seed = std::stoul(*v, &used);
                    // stoul takes a minus sign and wraps the number round, hence the look at the
                    // first character; it has already thrown on an empty value, so there is one to
                    // look at. The upper bound matters where unsigned long is 64 bits wide:
                    // 4294967296 would otherwise be cut to 0 by the cast.
                    if (used != v->size() || v->front() == '-' || seed > UINT32_MAX) throw std::invalid_argument(*v);
                    o.seed = static_cast<uint32_t>(seed);
                } catch (const std::exception&) {
                    o.error = "--seed takes a whole number from 0 to 4294967295";
                }
            }
        } else if (a == "--scenes") {
            if (auto v = value(i)) o.scenesDir = *v;
        } else if (a == "--board") {
            if (auto v = value(i)) o.board = *v;
        } else {
            o.error = "unknown option " + a;
        }
    }
    return o;
}

}  // namespace kestravel
