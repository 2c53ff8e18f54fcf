/*
 * Turns a JSON description into live objects in three passes: the Builder creates the tree and
 * queues the field values, then writes them once every object exists, then runs the class and
 * object checks. Places, field keys and values are held as pointers into the documents, which must
 * therefore outlive the Builder. Until commit, its destructor destroys the roots it made, so a
 * throw in one of the passes undoes the build. A scene's roots are left for the caller to wake,
 * while a single instantiated object is woken at once.
 */
#include "platform/scene/SceneLoader.h"

#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/JsonParse.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace kestravel {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// An empty pointer means the whole document and is shown as "/".
std::string where(const fs::path& file, const std::string& pointer) {
    return file.string() + ": " + (pointer.empty() ? "/" : pointer);
}

// A place in a scene or prefab file. Spelled out as "file: /pointer" only when a fault names it:
// a load builds thousands of places and names none.
struct Location {
    const fs::path* file;  // the scene's file or a prefab's, both held while the builder lives
    std::string pointer;

    std::string text() const { return where(*file, pointer); }
};

struct FieldAssignment {
    const std::string* field;  // keys and values in the scene document or a prefab the builder holds
    const Json* value;
    // Shared by all fields of one "fields" or "set" block; the builder's fieldLocations_ owns it.
    const Location* location;
};

// Ends a chain of uses: the thing, or the use, lies in no prefab. Other values are indices into
// uses_, which stay right when that vector grows.
inline constexpr int kNoUse = -1;

// Something built from a prefab is named by the prefab use that made it, and by that use's own
// outer use when the prefab lies inside another: "use (prefab inner-use (prefab place))".
struct PrefabUse {
    Location location;
    int outer = kNoUse;
};

// A component that exists but whose values are still to be written. Overrides from a prefab use
// are appended to the same list, so they are written after the prefab's own values.
struct PendingComponent {
    Component* component;
    std::vector<FieldAssignment> fields;
    Location location;
    int use = kNoUse;
};

// Remembers where each object came from, so that an object check that fails after the build can
// still name the place.
struct ObjectLocation {
    GameObject* object;
    Location location;
    int use = kNoUse;
};

// Holds the state of one load. It is also the resolver handed to field writes, so paths inside
// field values are looked up among the objects being built.
class Builder : public PathResolver {
public:
    static constexpr int kMaxDepth = 256;  // far beyond any real scene; keeps the build's recursion bounded

    Builder(World& world, fs::path scenesDir) : world_(world), scenesDir_(std::move(scenesDir)) {}
    // Runs with committed_ still false when a pass throws. Roots are listed as soon as they are
    // created, before their attributes are read, so a half-built one is destroyed too.
    ~Builder() override {
        if (!committed_)
            for (GameObject* root : roots_) world_.destroy(*root);
    }

    // Builds one object and everything below it, as a child of `parent` or as a root when that is
    // null. addChildren and prefabObject call back into this method, so a prefab use can stand
    // wherever a plain object can. `pointer` is the JSON pointer of `spec` within `file`.
    GameObject& object(const Json& spec, const fs::path& file, const std::string& pointer, GameObject* parent) {
        if (!spec.is_object()) throw SceneError(where(file, pointer) + ": an object must be a JSON object");
        // Counted along the live parents, not the JSON nesting, so levels built by a prefab add to
        // those of the scene around it. An object that would have 256 ancestors is refused.
        int depth = 0;
        for (GameObject* p = parent; p; p = p->parent()) ++depth;
        if (depth >= kMaxDepth) throw SceneError(where(file, pointer) + ": objects nest deeper than " + std::to_string(kMaxDepth));
        if (spec.contains("prefab")) return prefabObject(spec, file, pointer, parent);
        GameObject& o = createObject(spec, file, pointer, parent);
        addComponents(o, spec, file, pointer);
        addChildren(o, spec, file, pointer);
        return o;
    }

    // Must run after all objects are created, since a field may refer to an object listed later in
    // the file. Values are written in the order they were queued, so the last one for a field
    // wins.
    void fill() {
        for (auto& p : pending_) {
            // Relative paths in this component's values start from the object that carries it.
            current_ = &p.component->gameObject();
            for (const auto& a : p.fields) {
                try {
                    writeField(*p.component, *a.field, *a.value, *this);
                } catch (const FieldError& e) {
                    // The fault gets the place of the block that supplied the value, so a bad
                    // override is reported at the use's "set" and not in the prefab's file.
                    throw SceneError(a.location->text() + ": " + e.what());
                }
            }
        }
        // With no current object, a relative path resolves to null.
        current_ = nullptr;
    }

    // Runs after fill, so the checks see final values, overrides included. Component checks come
    // before object checks, and the first fault ends the load.
    void check() {
        for (auto& p : pending_) {
            const ClassInfoBase& info = p.component->classInfo();
            if (info.validate)
                if (auto fault = info.validate(*p.component))
                    throw SceneError(named(p.location, p.use) + ": " + *fault);
        }
        for (const auto& o : objectLocations_)
            for (const auto& check : Registry::instance().objectChecks())
                if (auto fault = check(*o.object)) throw SceneError(named(o.location, o.use) + ": " + *fault);
    }

    // Follows a path from the current object: from /house/lamp, "../door" climbs to /house and
    // then takes its child door. Empty and "." parts are skipped, so "a//b" means "a/b". A missing
    // child, or climbing above a root, ends the walk with null.
    GameObject* resolve(const std::string& path) const override {
        if (path.empty()) return nullptr;
        if (path[0] == '/') return resolveAbsolute(path);
        GameObject* at = current_;
        size_t start = 0;
        while (at && start < path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(start, end - start);
            if (part == "..") at = at->parent();
            else if (part != "." && !part.empty()) at = at->child(part);
            start = end + 1;
        }
        return at;
    }

    // Files a scene names (a terrain's images) lie in the scene's folder, as its prefabs do.
    std::optional<fs::path> fileFolder() const override { return scenesDir_; }

    // From here on the destructor leaves the objects alone. Call it only when fill and check have
    // both passed.
    std::vector<GameObject*> commit() {
        committed_ = true;
        return roots_;
    }

private:
    std::string named(const Location& location, int use) const {
        std::string text = location.text();
        // Each step wraps the text so far in the next use outward, so the message begins with the
        // outermost use and ends with the place inside the innermost prefab.
        for (; use != kNoUse; use = uses_[use].outer) text = uses_[use].location.text() + " (prefab " + text + ")";
        return text;
    }

    // Puts what was just built from a prefab under its use; what an inner use already holds has
    // that inner use put under this one instead.
    void underUse(int& use, int newUse) {
        // Nothing has claimed it yet, so it came directly from the prefab of this use.
        if (use == kNoUse) {
            use = newUse;
            return;
        }
        // Climb to the outermost use known so far and hang that under the new one. When several
        // items share an inner use, the first makes the link and the others then arrive at newUse
        // itself; the test stops it from becoming its own outer use, which would make the chain
        // endless.
        int outermost = use;
        while (uses_[outermost].outer != kNoUse) outermost = uses_[outermost].outer;
        if (outermost != newUse) uses_[outermost].outer = newUse;
    }

    // New roots first, then what earlier scenes kept alive.
    GameObject* resolveAbsolute(const std::string& path) const {
        GameObject* at = nullptr;
        // Skips the leading slash.
        size_t start = 1;
        while (start <= path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            const std::string part = path.substr(start, end - start);
            if (!at) {
                // The builder's roots are added to the world's roots only after the checks, so
                // they are searched here directly. They also hide a kept-alive object of the same
                // name.
                for (GameObject* r : roots_)
                    if (r->name() == part) {
                        at = r;
                        break;
                    }
                // An object already in the world counts only if it is kept alive; otherwise the
                // path resolves to null.
                if (!at)
                    if (GameObject* kept = world_.find("/" + part); kept && kept->keptAlive()) at = kept;
            } else {
                at = at->child(part);
            }
            if (!at) return nullptr;
            start = end + 1;
        }
        return at;
    }

    GameObject& createObject(const Json& spec, const fs::path& file, const std::string& pointer, GameObject* parent) {
        if (!spec.contains("name") || !spec["name"].is_string())
            throw SceneError(where(file, pointer) + ": an object needs a \"name\" string");
        const std::string name = spec["name"];
        // Paths are split at '/', so a name containing one could never be matched by a path part.
        if (name.empty() || name.find('/') != std::string::npos)
            throw SceneError(where(file, pointer) + ": object name \"" + name + "\" must be non-empty and without '/'");
        // The world takes ownership at adopt. The reference stays good because moving the
        // unique_ptr does not move the object.
        auto owned = std::make_unique<GameObject>(world_, name);
        GameObject& o = *owned;
        world_.adopt(std::move(owned));
        if (parent) o.setParent(parent);
        else roots_.push_back(&o);
        // Appended in creation order; prefabObject relies on this to find everything its prefab
        // made.
        objectLocations_.push_back({&o, {&file, pointer}});
        applyAttributes(o, spec, file, pointer);
        return o;
    }

    // Applies only the keys present in `spec`. A prefab instance passes through here twice, first
    // with the prefab's own description and then with the use's, so a use changes what it names
    // and keeps the rest.
    void applyAttributes(GameObject& o, const Json& spec, const fs::path& file, const std::string& pointer) {
        // Leaves `out` as it was when the key is absent, which is why position and scale are first
        // loaded with their current values.
        auto vec3 = [&](const char* key, glm::vec3& out) {
            if (!spec.contains(key)) return;
            const Json& v = spec[key];
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                throw SceneError(where(file, pointer + "/" + key) + ": expects an array of three numbers, got " +
                                 jsonTypeName(v));
            out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        };
        if (spec.contains("name") && spec["name"].is_string()) o.setName(spec["name"]);
        if (spec.contains("tag")) {
            if (!spec["tag"].is_string()) throw SceneError(where(file, pointer + "/tag") + ": expects a string");
            o.setTag(spec["tag"]);
        }
        if (spec.contains("active")) {
            if (!spec["active"].is_boolean()) throw SceneError(where(file, pointer + "/active") + ": expects a boolean");
            o.setActive(spec["active"]);
        }
        Transform& t = o.transform();
        glm::vec3 position = t.localPosition(), scale = t.localScale();
        vec3("position", position);
        t.setLocalPosition(position);
        glm::vec3 euler{0};
        // Rotation is set only when given, so an absent key keeps the present one. The three
        // angles are degrees in the file and radians for glm: [0, 90, 0] is a quarter turn about
        // y.
        if (spec.contains("rotation")) {
            vec3("rotation", euler);
            t.setLocalRotation(glm::quat(glm::radians(euler)));
        }
        vec3("scale", scale);
        t.setLocalScale(scale);
    }

    // Creates the components in array order but only queues their field values; fill writes them
    // later. The "enabled" flag is applied at once.
    void addComponents(GameObject& o, const Json& spec, const fs::path& file, const std::string& pointer) {
        if (!spec.contains("components")) return;
        const Json& list = spec["components"];
        if (!list.is_array()) throw SceneError(where(file, pointer + "/components") + ": expects an array");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = pointer + "/components/" + std::to_string(i);
            const Json& c = list[i];
            if (!c.is_object() || !c.contains("class") || !c["class"].is_string())
                throw SceneError(where(file, at) + ": a component needs a \"class\" string");
            const std::string className = c["class"];
            // Asked before the component is created, so that an unknown class is reported with its
            // place in the file.
            if (!Registry::instance().find(className))
                throw SceneError(where(file, at) + ": unknown component class \"" + className + "\"");
            Component* component = o.addComponent(className);
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) throw SceneError(where(file, at + "/enabled") + ": expects a boolean");
                component->setEnabled(c["enabled"]);
            }
            PendingComponent p{component, {}, {&file, at}};
            if (c.contains("fields")) {
                const Json& fields = c["fields"];
                if (!fields.is_object()) throw SceneError(where(file, at + "/fields") + ": expects an object");
                // A deque keeps references to its elements valid as it grows at the end. In a
                // vector, the next block could move this location and leave the queued fields
                // pointing at freed memory.
                const Location& fieldsAt = fieldLocations_.emplace_back(Location{&file, at});
                for (auto f = fields.begin(); f != fields.end(); ++f) p.fields.push_back({&f.key(), &f.value(), &fieldsAt});
            }
            pending_.push_back(std::move(p));
        }
    }

    void addChildren(GameObject& o, const Json& spec, const fs::path& file, const std::string& pointer) {
        if (!spec.contains("children")) return;
        const Json& list = spec["children"];
        if (!list.is_array()) throw SceneError(where(file, pointer + "/children") + ": expects an array");
        // The new object is the parent of each child, and children are created in array order.
        for (size_t i = 0; i < list.size(); ++i) object(list[i], file, pointer + "/children/" + std::to_string(i), &o);
    }

    // Builds the prefab's tree first and then applies the use on top of it: attributes, overrides,
    // extra components, extra children.
    GameObject& prefabObject(const Json& spec, const fs::path& file, const std::string& pointer, GameObject* parent) {
        if (!spec["prefab"].is_string()) throw SceneError(where(file, pointer + "/prefab") + ": expects a string");
        const std::string name = spec["prefab"];
        if (auto fault = badPrefabName(name)) throw SceneError(where(file, pointer + "/prefab") + ": " + *fault);
        // The stack holds only the prefabs being built at this moment. If wolf uses pack and pack
        // uses wolf, the second wolf is refused; two wolves side by side are fine, since the first
        // is popped before the second begins.
        if (!prefabStack_.empty() && std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end())
            throw SceneError(where(file, pointer + "/prefab") + ": prefab \"" + name + "\" includes itself");
        // Each prefab file is parsed once per builder, however often it is used.
        auto it = prefabs_.find(name);
        if (it == prefabs_.end()) {
            fs::path prefabFile = scenesDir_ / "prefabs" / (name + ".json");
            std::error_code ec;
            if (!fs::is_regular_file(prefabFile, ec))
                throw SceneError(where(file, pointer + "/prefab") + ": no prefab \"" + name + "\"");
            Json document = SceneLoader::parseFile(prefabFile);
            // Map entries keep their address when others are added, so locations and queued fields
            // can point into this file name and document while nested prefabs are loaded.
            it = prefabs_.emplace(name, Prefab{std::move(prefabFile), std::move(document)}).first;
        }
        prefabStack_.push_back(name);
        const fs::path& prefabFile = it->second.file;
        const Json* base = &it->second.document;
        if (!spec.contains("name") && !base->contains("name")) {
            // Named after the prefab: a copy with the name, kept while its fields are filled.
            base = &namedPrefabs_.emplace_back(*base);
            namedPrefabs_.back()["name"] = name;
        }
        // Whatever is appended from here until the prefab's tree is finished belongs to this use,
        // including what nested uses create.
        const size_t firstComponent = pending_.size();
        const size_t firstObject = objectLocations_.size();
        // The pointer starts again at the root because places inside are given relative to the
        // prefab's own file, for example "/children/0".
        GameObject& o = object(*base, prefabFile, "", parent);
        prefabStack_.pop_back();
        // Checks of the instance name the use in the scene; the prefab's own place alone would
        // not say which of its many uses is at fault.
        const int use = int(uses_.size());
        uses_.push_back({{&file, pointer}});
        // Done before the use's own components and children are added: those are written at the
        // use itself and should not be reported as lying in the prefab.
        for (size_t i = firstComponent; i < pending_.size(); ++i) underUse(pending_[i].use, use);
        for (size_t i = firstObject; i < objectLocations_.size(); ++i) underUse(objectLocations_[i].use, use);
        applyAttributes(o, spec, file, pointer);
        // Comes before addComponents, so "set" can reach only components that the prefab brought,
        // not those the use adds.
        if (spec.contains("set")) applyOverrides(o, spec["set"], file, pointer + "/set");
        addComponents(o, spec, file, pointer);
        addChildren(o, spec, file, pointer);
        return o;
    }

    // Each key of `set` is a class name. The first queued component of that class on the
    // instance's root object gets the values; components on its children are not searched.
    void applyOverrides(GameObject& o, const Json& set, const fs::path& file, const std::string& pointer) {
        if (!set.is_object()) throw SceneError(where(file, pointer) + ": expects an object");
        for (const auto& item : set.items()) {
            const std::string& className = item.key();
            const Json& fields = item.value();
            // The class name becomes part of a JSON pointer and has to be escaped as one.
            const std::string at = pointer + "/" + escape(className);
            auto found = std::find_if(pending_.begin(), pending_.end(), [&](const PendingComponent& p) {
                return &p.component->gameObject() == &o && p.component->className() == className;
            });
            if (found == pending_.end())
                throw SceneError(where(file, at) + ": the prefab has no " + className + " component to set");
            if (!fields.is_object()) throw SceneError(where(file, at) + ": expects an object");
            const Location& setAt = fieldLocations_.emplace_back(Location{&file, at});
            // Queued behind the prefab's own values: with speed 2 in the prefab and 3 in "set",
            // fill writes 2 and then 3. With nested prefabs the outer use is appended last and so
            // has the final word.
            for (auto f = fields.begin(); f != fields.end(); ++f) found->fields.push_back({&f.key(), &f.value(), &setAt});
        }
    }

    // A prefab name is a path inside the prefab folder, never one that leaves it.
    static std::optional<std::string> badPrefabName(const std::string& name) {
        if (name.empty() || name.find('\0') != std::string::npos)
            return "a prefab name must be non-empty and without NUL bytes";
        const fs::path path(name);
        // Joining an absolute path onto a folder discards the folder, so such a name is refused.
        if (path.is_absolute()) return "prefab \"" + name + "\" must be a name inside the prefab folder";
        // Refuses ".." wherever it stands, even in "a/../wolf", which would end up inside the
        // folder again. Subfolders are allowed: "forest/wolf" means prefabs/forest/wolf.json.
        for (const auto& part : path)
            if (part == "..") return "prefab \"" + name + "\" must be a name inside the prefab folder";
        return std::nullopt;
    }

    // In a JSON pointer '/' separates the parts and '~' starts an escape, so the key "a/b~c" is
    // written "a~1b~0c".
    static std::string escape(const std::string& key) {
        std::string out;
        for (char c : key) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
        return out;
    }

    World& world_;
    fs::path scenesDir_;
    std::vector<GameObject*> roots_;
    // In creation order, which is also the order in which fill and check go through them.
    std::vector<PendingComponent> pending_;
    std::vector<ObjectLocation> objectLocations_;
    std::deque<Location> fieldLocations_;  // fields point at these
    std::vector<PrefabUse> uses_;
    struct Prefab {
        fs::path file;
        Json document;
    };
    std::map<std::string, Prefab> prefabs_;
    // Queued fields may point into these copies, so they too need a container that does not move
    // its elements when it grows at the end.
    std::deque<Json> namedPrefabs_;
    std::vector<std::string> prefabStack_;
    GameObject* current_ = nullptr;
    bool committed_ = false;
};

}  // namespace

Json SceneLoader::parseFile(const fs::path& file) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError(file.string() + ": cannot be read");
    // Parsed from memory: the JSON lexer reads a buffer several times faster than a stream.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw SceneError(file.string() + ": cannot be read");
    return parseText(text.view(), file);
}

// `file` only names the source in messages; it is not opened here.
Json SceneLoader::parseText(std::string_view text, const fs::path& file) {
    try {
        return parseJson(text);
    } catch (const JsonParseError& e) {
        throw SceneError(file.string() + ": " + e.what());
    }
}

std::vector<GameObject*> SceneLoader::build(World& world, const Json& document, const fs::path& file) {
    try {
        return buildChecked(world, document, file);
    } catch (const SceneError&) {
        // A SceneError already names its place, so it passes unchanged and is not prefixed a
        // second time.
        throw;
    } catch (const std::exception& e) {
        // Whatever else a file's data provokes (the file system, a JSON type) still names the file.
        throw SceneError(where(file, "") + ": " + e.what());
    }
}

std::vector<GameObject*> SceneLoader::buildChecked(World& world, const Json& document, const fs::path& file) {
    // The folder of `file` serves as the scenes folder, where prefabs and the files named by
    // fields are looked up.
    Builder builder(world, file.parent_path());
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
        throw SceneError(where(file, "") + ": a scene needs an \"objects\" array");
    const Json& objects = document["objects"];
    for (size_t i = 0; i < objects.size(); ++i) builder.object(objects[i], file, "/objects/" + std::to_string(i), nullptr);
    builder.fill();
    builder.check();
    auto roots = builder.commit();
    // Roots join the world only after all passes have succeeded.
    for (GameObject* root : roots) world.addRoot(root);
    return roots;
}

// `file` is not read here: it gives the folder for prefabs and the name for messages. A null
// parent makes the object a root.
GameObject& SceneLoader::instantiate(World& world, const Json& object, const fs::path& file) {
    Builder builder(world, file.parent_path());
    GameObject& o = builder.object(object, file, "", nullptr);
    builder.fill();
    builder.check();
    builder.commit();
    world.addRoot(&o);
    // Last, so that the object wakes with its fields filled, its checks passed and its root known
    // to the world.
    world.wake(o);
    return o;
}

}  // namespace kestravel
