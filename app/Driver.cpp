#include "app/Driver.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>

#include "platform/ads/AdNetworks.h"
#include "platform/app/Log.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace {

using Json = nlohmann::json;

struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const Json& require(const Json& request, const char* field) {
    if (!request.contains(field)) throw DriverError(std::string("missing field \"") + field + "\"");
    return request[field];
}

std::string requireString(const Json& request, const char* field) {
    const Json& v = require(request, field);
    if (!v.is_string()) throw DriverError(std::string("field \"") + field + "\" must be a string");
    return v.get<std::string>();
}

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

Json readField(const Component& c, const std::string& field) {
    if (const FieldInfo* f = c.classInfo().field(field)) return f->get(c);
    if (c.classInfo().dynamicGet)
        if (auto v = c.classInfo().dynamicGet(c, field)) return *v;
    throw DriverError(c.className() + " has no field \"" + field + "\"");
}

class WorldResolver : public PathResolver {
public:
    explicit WorldResolver(World& world) : world_(world) {}
    GameObject* resolve(const std::string& path) const override { return world_.find(path); }

private:
    World& world_;
};

Json vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// An optional integer field within [min, max]; anything else is an error answer.
int64_t intField(const Json& request, const char* field, int64_t fallback, int64_t min, int64_t max) {
    if (!request.contains(field)) return fallback;
    const Json& v = request[field];
    if (!v.is_number_integer()) throw DriverError(std::string("field \"") + field + "\" must be an integer");
    const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : v.get<int64_t>();
    if (n < min || n > max)
        throw DriverError(std::string("field \"") + field + "\" must be between " + std::to_string(min) + " and " +
                          std::to_string(max));
    return n;
}

const std::vector<std::string> kCommands = {"hello", "scene", "load", "step", "until", "press", "key", "type",
                                            "object", "activate", "find", "get", "set", "call", "prefs.get",
                                            "prefs.set", "shoot", "ads.state", "ads.set", "ads.finish", "ads.skip",
                                            "ads.close", "log", "gui", "screenshot", "quit"};

}  // namespace

// Answers are always valid UTF-8: bytes that are not (from a bad request line, a scene file or a
// log line) are replaced rather than allowed to end the driver.
static std::string answerText(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Driver::handleLine(const std::string& line) {
    Json request;
    try {
        request = Json::parse(line);
    } catch (const Json::parse_error& e) {
        return answerText(Json{{"ok", false}, {"error", std::string("not JSON: ") + e.what()}});
    }
    try {
        return answerText(handle(request));
    } catch (const std::exception& e) {
        return answerText(Json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}});
    }
}

Json Driver::handle(const Json& request) {
    Json answer = {{"ok", true}};
    if (request.is_object() && request.contains("id")) answer["id"] = request["id"];
    try {
        if (!request.is_object()) throw DriverError("a request must be a JSON object");
        const std::string cmd = requireString(request, "cmd");
        World& w = world_;

        if (cmd == "hello") {
            answer["version"] = KESTRAVEL_VERSION;
            answer["commands"] = kCommands;
        } else if (cmd == "scene") {
            answer["name"] = w.sceneName();
            answer["index"] = w.sceneIndex();
            answer["frame"] = w.clock().frame;
            answer["time"] = w.clock().time;
            answer["timeScale"] = w.clock().timeScale;
        } else if (cmd == "load") {
            const Json mode = request.value("mode", Json("now"));
            if (mode != "now" && mode != "background") throw DriverError("mode must be \"now\" or \"background\"");
            const LoadMode loadMode = mode == "background" ? LoadMode::Background : LoadMode::Now;
            bool ok;
            if (request.contains("index")) {
                ok = w.loadScene(static_cast<int>(intField(request, "index", 0, 0, INT32_MAX)), loadMode);
            } else {
                ok = w.loadScene(requireString(request, "scene"), loadMode);
            }
            if (!ok) throw DriverError("no such scene in the build list");
        } else if (cmd == "step") {
            const int64_t frames = intField(request, "frames", 1, 0, 10'000'000);
            for (int64_t i = 0; i < frames && !w.quitRequested(); ++i) w.step();
            answer["frame"] = w.clock().frame;
            answer["quit"] = w.quitRequested();
        } else if (cmd == "until") {
            const int64_t maxFrames = intField(request, "max_frames", 600, 0, 10'000'000);
            const Json expected = require(request, "equals");
            const std::string field = requireString(request, "field");
            auto matches = [&]() -> bool {
                GameObject* o = w.find(requireString(request, "path"));
                if (!o) return false;
                Component* c = o->getComponent(requireString(request, "component"));
                if (!c) return false;
                return readField(*c, field) == expected;
            };
            int64_t stepped = 0;
            bool met = matches();
            while (!met && stepped < maxFrames && !w.quitRequested()) {
                w.step();
                ++stepped;
                met = matches();
            }
            answer["frames"] = stepped;
            answer["frame"] = w.clock().frame;
            if (!met) throw DriverError("condition not met after " + std::to_string(stepped) + " frames");
        } else if (cmd == "press") {
            GameObject& o = objectAt(w, request);
            Button* b = o.getComponent<Button>();
            if (!b) throw DriverError(o.path() + " has no Button");
            PressResult r = b->press();
            answer["pressed"] = r.pressed;
            if (!r.pressed) answer["reason"] = r.reason;
        } else if (cmd == "key") {
            const std::string action = request.value("action", std::string("tap"));
            Input::Action a = action == "down" ? Input::Action::Down : action == "up" ? Input::Action::Up : Input::Action::Tap;
            if (action != "down" && action != "up" && action != "tap") throw DriverError("action must be down, up or tap");
            w.service<Input>().queueKey(requireString(request, "key"), a);
        } else if (cmd == "type") {
            GameObject& o = objectAt(w, request);
            InputField* f = o.getComponent<InputField>();
            if (!f) throw DriverError(o.path() + " has no InputField");
            answer["text"] = f->type(requireString(request, "text"));
        } else if (cmd == "object") {
            GameObject& o = objectAt(w, request);
            answer["active"] = o.activeSelf();
            answer["activeInHierarchy"] = o.activeInHierarchy();
            answer["tag"] = o.tag();
            answer["position"] = vec(o.transform().position());
            glm::quat q = o.transform().rotation();
            answer["rotation"] = {q.w, q.x, q.y, q.z};
            Json comps = Json::array();
            for (auto& c : o.components()) comps.push_back(c->className());
            answer["components"] = comps;
        } else if (cmd == "activate") {
            GameObject& o = objectAt(w, request);
            const Json& active = require(request, "active");
            if (!active.is_boolean()) throw DriverError("field \"active\" must be a boolean");
            o.setActive(active.get<bool>());
        } else if (cmd == "find") {
            Json paths = Json::array();
            for (GameObject* o : w.allObjects()) {
                if (request.contains("tag") && o->tag() != request["tag"]) continue;
                if (request.contains("name") && o->name() != request["name"]) continue;
                if (request.contains("component") && !o->getComponent(request["component"].get<std::string>())) continue;
                paths.push_back(o->path());
            }
            answer["paths"] = paths;
        } else if (cmd == "get") {
            GameObject& o = objectAt(w, request);
            answer["value"] = readField(componentOf(o, request), requireString(request, "field"));
        } else if (cmd == "set") {
            GameObject& o = objectAt(w, request);
            Component& c = componentOf(o, request);
            const std::string field = requireString(request, "field");
            const Json& value = require(request, "value");
            if (const FieldInfo* f = c.classInfo().field(field)) {
                try {
                    f->set(c, value, WorldResolver(w));
                } catch (const FieldError& e) {
                    throw DriverError("field \"" + field + "\" of " + c.className() + ": " + e.what());
                }
            } else if (!(c.classInfo().dynamicSet && c.classInfo().dynamicSet(c, field, value))) {
                throw DriverError(c.className() + " has no field \"" + field + "\"");
            }
        } else if (cmd == "call") {
            GameObject& o = objectAt(w, request);
            Component& c = componentOf(o, request);
            if (auto error = callOperation(c, requireString(request, "op"), request.value("arg", Json()))) throw DriverError(*error);
        } else if (cmd == "prefs.get") {
            auto v = w.prefs().get(requireString(request, "key"));
            if (!v) {
                answer["type"] = nullptr;
                answer["value"] = nullptr;
            } else if (v->type == PrefValue::Type::Int) {
                answer["type"] = "int";
                answer["value"] = v->intValue;
            } else {
                answer["type"] = "string";
                answer["value"] = v->stringValue;
            }
        } else if (cmd == "prefs.set") {
            const std::string key = requireString(request, "key");
            if (request.contains("int") && request["int"].is_number_integer()) {
                const auto value = request["int"].get<int64_t>();
                if (value < INT32_MIN || value > INT32_MAX) throw DriverError("\"int\" is outside the 32-bit range");
                w.prefs().setInt(key, static_cast<int>(value));
            }
            else if (request.contains("string") && request["string"].is_string()) w.prefs().setString(key, request["string"]);
            else throw DriverError("prefs.set needs \"int\" (an integer) or \"string\"");
        } else if (cmd == "shoot") {
            GameObject& target = objectAt(w, request);
            Rifle* rifle = nullptr;
            for (GameObject* o : w.allObjects())
                if (auto* r = o->getComponent<Rifle>(); r && r->isActiveAndEnabled()) {
                    rifle = r;
                    break;
                }
            if (!rifle) throw DriverError("no rifle is active");
            auto* collider = target.getComponent<BoxCollider>();
            const glm::vec3 aim = collider ? collider->worldCenter() : target.transform().position();
            rifle->fireAt(aim);
            answer["from"] = vec(rifle->muzzlePosition());
            answer["at"] = vec(aim);
        } else if (cmd == "ads.state") {
            answer["ads"] = w.service<AdNetworks>().state();
        } else if (cmd == "ads.set") {
            AdNetworks& ads = w.service<AdNetworks>();
            const std::string network = requireString(request, "network");
            if (request.contains("fill") && !request["fill"].is_boolean()) throw DriverError("field \"fill\" must be a boolean");
            if (request.contains("fill") && !ads.setFill(network, request["fill"].get<bool>()))
                throw DriverError("unknown network " + network);
            if (request.contains("load_frames") &&
                !ads.setLoadFrames(network, static_cast<int>(intField(request, "load_frames", 0, 0, 1'000'000))))
                throw DriverError("bad network or load_frames");
        } else if (cmd == "ads.finish" || cmd == "ads.skip" || cmd == "ads.close") {
            AdNetworks& ads = w.service<AdNetworks>();
            const bool ended = cmd == "ads.finish" ? ads.finishVideo() : cmd == "ads.skip" ? ads.skipVideo() : ads.closeFullScreen();
            if (!ended) throw DriverError("no full-screen ad or video is showing");
        } else if (cmd == "log") {
            const auto& lines = Log::lines();
            const auto since = static_cast<size_t>(intField(request, "since", 0, 0, INT64_MAX));
            Json out = Json::array();
            for (size_t i = since; i < lines.size(); ++i) out.push_back(lines[i]);
            answer["lines"] = out;
            answer["next"] = lines.size();
        } else if (cmd == "gui") {
            answer["frame"] = w.service<Gui>().lastFrame();
        } else if (cmd == "screenshot") {
            const std::string file = requireString(request, "file");
            auto* render = w.findService<RenderSystem>();
            if (!render) throw DriverError("screenshot needs a window; this run is headless");
            const std::optional<Pixels> frame = render->lastFrame();
            if (!frame) throw DriverError("no frame has been drawn yet; step first");
            if (auto error = writePng(file, *frame)) throw DriverError(*error);
            answer["file"] = file;
            answer["width"] = frame->width;
            answer["height"] = frame->height;
        } else if (cmd == "quit") {
            w.quit();
            done_ = true;
        } else {
            throw DriverError("unknown command \"" + cmd + "\"");
        }
    } catch (const DriverError& e) {
        answer["ok"] = false;
        answer["error"] = e.what();
    } catch (const Json::exception& e) {
        answer["ok"] = false;
        answer["error"] = std::string("bad request: ") + e.what();
    }
    return answer;
}

void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!done_ && !world_.quitRequested() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        out << handleLine(line) << std::endl;
    }
}
