/*
 * Runs a line protocol over two streams: each non-blank input line is one JSON request and gets
 * one line of JSON back. run reads the lines, handleLine parses and serializes, and handle finds
 * "cmd" in the commands table and calls its handler with a DriverCall. Handlers check the
 * request's fields, act on the world and fill the answer. They report failure by throwing, which
 * becomes "ok": false with the text in "error", so a bad request does not end the loop. Only step
 * and until advance the world's frames.
 */
#include "app/Driver.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "platform/ads/AdNetworks.h"
#include "platform/app/Log.h"
#include "platform/core/JsonParse.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/terrain/Terrain.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace kestravel {

namespace {

using Json = nlohmann::json;

// Thrown when a request cannot be carried out; handle copies its text into the answer unchanged.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a reference into the request, valid as long as the request is. The contains test has to
// come first, because operator[] on a const JSON object has no defined result for a missing key. A
// field that is present but null passes.
const Json& require(const Json& request, const char* field) {
    if (!request.contains(field)) throw DriverError(std::string("missing field \"") + field + "\"");
    return request[field];
}

// Nothing is converted: the number 5 is an error where "5" is accepted. An empty string passes.
std::string requireString(const Json& request, const char* field) {
    const Json& v = require(request, field);
    if (!v.is_string()) throw DriverError(std::string("field \"") + field + "\" must be a string");
    return v.get<std::string>();
}

// Gives an object or ends the command with an error, so handlers use the result without a null
// test. Paths are resolved anew for each request, and no handler keeps the object afterwards.
GameObject& objectAt(World& world, const Json& request) {
    const std::string path = requireString(request, "path");
    GameObject* o = world.find(path);
    if (!o) throw DriverError("no object at " + path);
    return *o;
}

Component& componentOf(GameObject& o, const Json& request) {
    const std::string name = requireString(request, "component");
    Component* c = o.getComponent(name);
    if (!c) throw DriverError(o.path() + " has no " + name + " component");
    return *c;
}

// Gives writeField access to this world's objects by path and to the folder for files.
class WorldResolver : public PathResolver {
public:
    explicit WorldResolver(World& world) : world_(world) {}
    GameObject* resolve(const std::string& path) const override { return world_.find(path); }
    std::optional<std::filesystem::path> fileFolder() const override {
        // An unset folder is reported as nullopt, because an empty path joined with a file name
        // would mean the working directory.
        if (world_.options().scenesDir.empty()) return std::nullopt;
        return world_.options().scenesDir;
    }

private:
    World& world_;
};

Json vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// One request blocks the driver for at most this many frames (a few seconds of a level's work),
// so a script that needs longer steps in several requests and sees the game between them.
constexpr int64_t kMaxFramesPerRequest = 100'000;

// An optional integer field within [min, max]; anything else is an error answer.
int64_t intField(const Json& request, const char* field, int64_t fallback, int64_t min, int64_t max) {
    // The fallback is returned without the range test, so a caller may choose one outside [min,
    // max].
    if (!request.contains(field)) return fallback;
    const Json& v = request[field];
    if (!v.is_number_integer()) throw DriverError(std::string("field \"") + field + "\" must be an integer");
    // The JSON library keeps non-negative integers as unsigned, and one above INT64_MAX would turn
    // negative in int64_t. Clamping it first makes 18446744073709551615 count as INT64_MAX and not
    // as -1, so it is refused as too large, or taken as INT64_MAX where max allows that.
    const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : v.get<int64_t>();
    if (n < min || n > max)
        throw DriverError(std::string("field \"") + field + "\" must be between " + std::to_string(min) + " and " +
                          std::to_string(max));
    return n;
}

}  // namespace

// What a command's handler works on: the world, the request and the answer it fills.
struct DriverCall {
    World& world;
    const Json& request;
    Json& answer;
    // Refers to the driver's done_; once it is true, run stops after writing the current answer.
    bool& done;
};

namespace {

// The names come from the table that handle searches, so the list matches what is accepted.
void hello(DriverCall& c) {
    c.answer["version"] = KESTRAVEL_VERSION;
    Json names = Json::array();
    for (const Driver::Command& command : Driver::commands()) names.push_back(command.name);
    c.answer["commands"] = names;
}

void scene(DriverCall& c) {
    c.answer["name"] = c.world.sceneName();
    c.answer["index"] = c.world.sceneIndex();
    c.answer["frame"] = c.world.clock().frame;
    c.answer["time"] = c.world.clock().time;
    c.answer["timeScale"] = c.world.clock().timeScale;
}

void load(DriverCall& c) {
    // Kept as Json so that a mode of another type, such as 5, compares unequal and gets the error
    // below rather than a type exception.
    const Json mode = c.request.value("mode", Json("now"));
    if (mode != "now" && mode != "background") throw DriverError("mode must be \"now\" or \"background\"");
    const LoadMode loadMode = mode == "background" ? LoadMode::Background : LoadMode::Now;
    // "index" wins when both fields are given; with neither, the error names "scene" as the
    // missing field.
    const bool ok = c.request.contains("index")
                        ? c.world.loadScene(static_cast<int>(intField(c.request, "index", 0, 0, INT32_MAX)), loadMode)
                        : c.world.loadScene(requireString(c.request, "scene"), loadMode);
    if (!ok) throw DriverError("no such scene in the build list");
}

// Zero frames is allowed and just reports the current frame. A quit requested during a frame ends
// the loop early, so fewer frames than asked may have run; "quit" in the answer tells.
void step(DriverCall& c) {
    const int64_t frames = intField(c.request, "frames", 1, 0, kMaxFramesPerRequest);
    for (int64_t i = 0; i < frames && !c.world.quitRequested(); ++i) c.world.step();
    c.answer["frame"] = c.world.clock().frame;
    c.answer["quit"] = c.world.quitRequested();
}

// Tests the condition before the first frame and again after each one. A condition that holds
// already answers "frames": 0, and one that comes true in the second frame answers 2. With
// "max_frames" 0 it is a plain test.
void until(DriverCall& c) {
    const int64_t maxFrames = intField(c.request, "max_frames", 600, 0, kMaxFramesPerRequest);
    const Json expected = require(c.request, "equals");
    const std::string field = requireString(c.request, "field");
    // The object and component are looked up again each time, because a frame may create or
    // destroy them or change the scene. While either is missing, the condition counts as not met,
    // so a script can wait for an object that does not exist yet.
    auto matches = [&]() -> bool {
        GameObject* o = c.world.find(requireString(c.request, "path"));
        if (!o) return false;
        Component* component = o->getComponent(requireString(c.request, "component"));
        if (!component) return false;
        return readField(*component, field) == expected;
    };
    int64_t stepped = 0;
    bool met = matches();
    while (!met && stepped < maxFrames && !c.world.quitRequested()) {
        c.world.step();
        ++stepped;
        met = matches();
    }
    // Filled in before the throw: handle keeps what is already in the answer, so a failed wait
    // still tells how many frames ran.
    c.answer["frames"] = stepped;
    c.answer["frame"] = c.world.clock().frame;
    if (!met) throw DriverError("condition not met after " + std::to_string(stepped) + " frames");
}

// A button that does not take the press is no error: the answer stays ok, with "pressed" false and
// a reason. Only a missing object or Button fails the command.
void press(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    Button* b = o.getComponent<Button>();
    if (!b) throw DriverError(o.path() + " has no Button");
    const PressResult r = b->press();
    c.answer["pressed"] = r.pressed;
    if (!r.pressed) c.answer["reason"] = r.reason;
}

// Only queues the key; the game sees it when a later step or until runs a frame.
void key(DriverCall& c) {
    const std::string action = c.request.value("action", std::string("tap"));
    if (action != "down" && action != "up" && action != "tap") throw DriverError("action must be down, up or tap");
    const Input::Action a = action == "down" ? Input::Action::Down : action == "up" ? Input::Action::Up : Input::Action::Tap;
    c.world.service<Input>().queueKey(requireString(c.request, "key"), a);
}

void type(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    InputField* f = o.getComponent<InputField>();
    if (!f) throw DriverError(o.path() + " has no InputField");
    c.answer["text"] = f->type(requireString(c.request, "text"));
}

void object(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    c.answer["active"] = o.activeSelf();
    c.answer["activeInHierarchy"] = o.activeInHierarchy();
    c.answer["tag"] = o.tag();
    c.answer["position"] = vec(o.transform().position());
    const glm::quat q = o.transform().rotation();
    // The scalar part comes first: w, x, y, z.
    c.answer["rotation"] = {q.w, q.x, q.y, q.z};
    Json components = Json::array();
    for (auto& component : o.components()) components.push_back(component->className());
    c.answer["components"] = components;
}

void activate(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    const Json& active = require(c.request, "active");
    // Only true and false are taken; 1 or "true" is refused before the object is touched.
    if (!active.is_boolean()) throw DriverError("field \"active\" must be a boolean");
    o.setActive(active.get<bool>());
}

// The filters combine, so an object has to pass each one given. With no filter every object is
// listed, and when nothing matches the answer is an empty array, not an error.
void find(DriverCall& c) {
    const Json& r = c.request;
    Json paths = Json::array();
    for (GameObject* o : c.world.allObjects()) {
        if (r.contains("tag") && o->tag() != r["tag"]) continue;
        if (r.contains("name") && o->name() != r["name"]) continue;
        if (r.contains("component") && !o->getComponent(r["component"].get<std::string>())) continue;
        paths.push_back(o->path());
    }
    c.answer["paths"] = paths;
}

void get(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    c.answer["value"] = readField(componentOf(o, c.request), requireString(c.request, "field"));
}

void set(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    Component& component = componentOf(o, c.request);
    // The resolver lets the value refer to objects of this world by path.
    writeField(component, requireString(c.request, "field"), require(c.request, "value"), WorldResolver(c.world));
}

void call(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    Component& component = componentOf(o, c.request);
    // A missing "arg" is passed on as JSON null. callOperation reports failure by returning a
    // text, which is turned into the usual error here.
    if (auto error = callOperation(component, requireString(c.request, "op"), c.request.value("arg", Json())))
        throw DriverError(*error);
}

// A key that is not set is no error: type and value are both null, which tells it apart from a
// stored 0 or empty string.
void prefsGet(DriverCall& c) {
    const auto v = c.world.prefs().get(requireString(c.request, "key"));
    if (!v) {
        c.answer["type"] = nullptr;
        c.answer["value"] = nullptr;
    } else if (v->type == PrefValue::Type::Int) {
        c.answer["type"] = "int";
        c.answer["value"] = v->intValue;
    } else {
        c.answer["type"] = "string";
        c.answer["value"] = v->stringValue;
    }
}

void prefsSet(DriverCall& c) {
    const Json& r = c.request;
    const std::string key = requireString(r, "key");
    // An integer "int" is taken first, and then "string" is ignored. The range is tested before
    // the conversion, which would cut a larger number down: 4294967296 would be stored as 0.
    if (r.contains("int") && r["int"].is_number_integer()) {
        if (!isInt32(r["int"])) throw DriverError("\"int\" is outside the 32-bit range");
        c.world.prefs().setInt(key, r["int"].get<int>());
    } else if (r.contains("string") && r["string"].is_string()) {
        c.world.prefs().setString(key, r["string"]);
    } else {
        throw DriverError("prefs.set needs \"int\" (an integer) or \"string\"");
    }
}

// The answer gives the two points of the shot and does not say whether the target was hit.
void shoot(DriverCall& c) {
    GameObject& target = objectAt(c.world, c.request);
    const auto shot = c.world.service<ShootingKit>().shootAt(target);
    if (!shot) throw DriverError("no rifle is active");
    c.answer["from"] = vec(shot->from);
    c.answer["at"] = vec(shot->at);
}

void adsState(DriverCall& c) { c.answer["ads"] = c.world.service<AdNetworks>().state(); }

// Both settings are optional and "fill" is applied first, so it stays changed even when
// "load_frames" is then refused.
void adsSet(DriverCall& c) {
    const Json& r = c.request;
    AdNetworks& ads = c.world.service<AdNetworks>();
    const std::string network = requireString(r, "network");
    if (r.contains("fill") && !r["fill"].is_boolean()) throw DriverError("field \"fill\" must be a boolean");
    if (r.contains("fill") && !ads.setFill(network, r["fill"].get<bool>())) throw DriverError("unknown network " + network);
    if (r.contains("load_frames") && !ads.setLoadFrames(network, static_cast<int>(intField(r, "load_frames", 0, 0, 1'000'000))))
        throw DriverError("bad network or load_frames");
}

// Shared by the three commands below, which differ in how the ad ends: false from AdNetworks means
// there was nothing to end, and that becomes an error.
void endAd(bool ended) {
    if (!ended) throw DriverError("no full-screen ad or video is showing");
}
void adsFinish(DriverCall& c) { endAd(c.world.service<AdNetworks>().finishVideo()); }
void adsSkip(DriverCall& c) { endAd(c.world.service<AdNetworks>().skipVideo()); }
void adsClose(DriverCall& c) { endAd(c.world.service<AdNetworks>().closeFullScreen()); }

void log(DriverCall& c) {
    // A copy taken under the log's lock: the preferences writer thread may log meanwhile.
    Log::Slice slice = Log::since(static_cast<size_t>(intField(c.request, "since", 0, 0, INT64_MAX)));
    c.answer["lines"] = std::move(slice.lines);
    // Sent back as "since" in the following request, this continues where the present slice ended.
    c.answer["next"] = slice.next;
}

void gui(DriverCall& c) { c.answer["frame"] = c.world.service<Gui>().lastFrame(); }

void screenshot(DriverCall& c) {
    const std::string file = requireString(c.request, "file");
    // Asked for with findService because a headless run has no render system, and that has to end
    // in an error answer.
    auto* render = c.world.findService<RenderSystem>();
    if (!render) throw DriverError("screenshot needs a window; this run is headless");
    const std::optional<Pixels> frame = render->lastFrame();
    if (!frame) throw DriverError("no frame has been drawn yet; step first");
    // writePng returns a text only on failure, so the name and size are answered once the file is
    // written.
    if (auto error = writePng(file, *frame)) throw DriverError(*error);
    c.answer["file"] = file;
    c.answer["width"] = frame->width;
    c.answer["height"] = frame->height;
}

// Two stops are set: one tells the game to quit, the other ends run's loop. The loop tests them
// before it reads the next line, so this request still gets its answer.
void quit(DriverCall& c) {
    c.world.quit();
    c.done = true;
}

// seed {value?}: reseeds the random numbers when a value is given; answers the seed in use.
void seed(DriverCall& c) {
    Random& random = c.world.service<Random>();
    // The limits 0 to UINT32_MAX make the cast lossless.
    if (c.request.contains("value")) random.reseed(static_cast<uint32_t>(intField(c.request, "value", 0, 0, UINT32_MAX)));
    c.answer["seed"] = random.currentSeed();
}

// terrain.cell {path, i, j}: the weights of one cell of a terrain's weight maps, layer by layer.
void terrainCell(DriverCall& c) {
    GameObject& o = objectAt(c.world, c.request);
    const Terrain* terrain = o.getComponent<Terrain>();
    if (!terrain) throw DriverError(o.path() + " has no Terrain");
    const TerrainData& data = terrain->terrainData;
    // i is the row and is limited by the height, j is the column and is limited by the width.
    // GetAlphamaps takes the column first, hence the swapped order: i 2 and j 5 ask for the 1 by 1
    // block at column 5, row 2.
    const int i = static_cast<int>(intField(c.request, "i", 0, 0, data.alphamapHeight() - 1));
    const int j = static_cast<int>(intField(c.request, "j", 0, 0, data.alphamapWidth() - 1));
    const Alphamap cell = data.GetAlphamaps(j, i, 1, 1);
    Json weights = Json::array();
    // The rows test covers an empty block: "weights" is then an empty array and no cell is read.
    for (int layer = 0; layer < cell.layers() && cell.rows() == 1; ++layer) weights.push_back(cell(0, 0, layer));
    c.answer["weights"] = weights;
    c.answer["layers"] = data.alphamapLayers();
}

}  // namespace

// Built on the first call and then shared by hello, help and handle. The row order is the order in
// which commands are listed, and the names must stay unique, since handle takes the first match. A
// new command needs a handler and one row here.
const std::vector<Driver::Command>& Driver::commands() {
    static const std::vector<Command> table = {
        {"hello", hello, "the program's version and these commands"},
        {"scene", scene, "the scene's name and build index, the frame, scaled time and time scale"},
        {"load", load, "loads a scene by \"scene\" (name) or \"index\"; \"mode\": \"now\" or \"background\""},
        {"step", step, "runs \"frames\" frames (default 1)"},
        {"until", until, "steps until \"path\"'s \"component\" \"field\" equals \"equals\", at most \"max_frames\""},
        {"press", press, "presses the button at \"path\" as a click would"},
        {"key", key, "queues \"key\" for the next frame; \"action\": \"down\", \"up\" or \"tap\""},
        {"type", type, "types \"text\" into the input field at \"path\""},
        {"object", object, "the object at \"path\": active flags, tag, position, rotation, components"},
        {"activate", activate, "sets the own active flag of the object at \"path\" to \"active\""},
        {"find", find, "the paths of the objects with this \"tag\", \"name\" or \"component\""},
        {"get", get, "reads \"path\"'s \"component\" \"field\""},
        {"set", set, "writes \"value\" to \"path\"'s \"component\" \"field\""},
        {"call", call, "runs \"path\"'s \"component\" operation \"op\", with an optional \"arg\""},
        {"prefs.get", prefsGet, "the stored preference \"key\": its type and value"},
        {"prefs.set", prefsSet, "stores \"key\" as \"int\" or \"string\""},
        {"shoot", shoot, "fires the active rifle at the centre of the object at \"path\""},
        {"ads.state", adsState, "the simulated ad networks' banners, full-screen ads and settings"},
        {"ads.set", adsSet, "sets a \"network\"'s \"fill\" and \"load_frames\""},
        {"ads.finish", adsFinish, "watches the video on screen to its end"},
        {"ads.skip", adsSkip, "skips the video on screen"},
        {"ads.close", adsClose, "closes the full-screen ad on screen"},
        {"log", log, "the log lines from line \"since\" on"},
        {"gui", gui, "what the immediate-mode GUI drew last frame"},
        {"screenshot", screenshot, "saves the last frame to the PNG \"file\" (windowed only)"},
        {"seed", seed, "reseeds the random numbers with \"value\" when given; answers the seed in use"},
        {"terrain.cell", terrainCell, "the weights of cell \"i\", \"j\" of the terrain at \"path\", and its layer count"},
        {"quit", quit, "ends the game, preferences saved"},
    };
    return table;
}

std::string Driver::help() {
    std::string out = "driver commands (--drive), one JSON object per line with \"cmd\":\n";
    for (const Command& c : commands()) {
        std::string name = c.name;
        // Pads names to 14 characters but keeps at least two spaces before the help text: "get"
        // grows from 3 to 14, "terrain.cell" from 12 to 14, and a name of 13 would get 15.
        name.resize(std::max<size_t>(name.size() + 2, 14), ' ');
        out += "  " + name + c.help + "\n";
    }
    return out;
}

// Answers are always valid UTF-8: bytes that are not (from a bad request line, a scene file or a
// log line) are replaced rather than allowed to end the driver.
static std::string answerText(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Turns failures of parsing and handling into answers. A line that is not JSON is answered
// separately, because it has no "id" to return. The second try is for exceptions that handle does
// not catch, such as those from game code that a command ran.
std::string Driver::handleLine(const std::string& line) {
    Json request;
    try {
        request = parseJson(line);
    } catch (const JsonParseError& e) {
        return answerText(Json{{"ok", false}, {"error", std::string("not JSON: ") + e.what()}});
    }
    try {
        return answerText(handle(request));
    } catch (const std::exception& e) {
        return answerText(Json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}});
    } catch (...) {
        return answerText(Json{{"ok", false}, {"error", "internal error"}});
    }
}

Json Driver::handle(const Json& request) {
    Json answer = {{"ok", true}};
    // Copied before anything can fail, so an error answer carries the "id" too and the caller can
    // match it to its request.
    if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
    try {
        if (!request.is_object()) throw DriverError("a request must be a JSON object");
        const std::string name = requireString(request, "cmd");
        const auto& table = commands();
        const auto command = std::find_if(table.begin(), table.end(), [&](const Command& c) { return name == c.name; });
        if (command == table.end()) throw DriverError("unknown command \"" + name + "\"");
        DriverCall call{world_, request, answer, done_};
        command->handler(call);
    } catch (const DriverError& e) {
        answer["ok"] = false;
        answer["error"] = e.what();
    } catch (const FieldError& e) {
        answer["ok"] = false;
        answer["error"] = e.what();
    } catch (const Json::exception& e) {
        // Catches type errors from a handler's direct use of the JSON, such as a number as
        // "component" in find.
        answer["ok"] = false;
        answer["error"] = std::string("bad request: ") + e.what();
    }
    return answer;
}

void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    // The stop tests come before getline, so after a quit no further line is waited for. The end
    // of the input also ends the loop, without asking the world to quit.
    while (!done_ && !world_.quitRequested() && std::getline(in, line)) {
        // Blank lines get no answer. "\r" counts as blank, so an empty line with a Windows line
        // end is skipped too.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // endl flushes, so a caller on a pipe has its answer before it sends the next request.
        out << handleLine(line) << std::endl;
    }
}

}  // namespace kestravel
