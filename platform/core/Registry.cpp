/*
 * Finds component classes, their fields and their operations by name, and checks JSON values on
 * the way to a component. Field access tries the declared list first and the class's dynamic hooks
 * second, and throws FieldError when neither knows the name. callOperation instead returns an
 * unknown name or a mismatched argument as text.
 */
#include "platform/core/Registry.h"

#include "platform/core/Component.h"

namespace kestravel {

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "a 32-bit integer";
        case ArgKind::Bool: return "a boolean";
        case ArgKind::String: return "a string";
        case ArgKind::Float: return "a number";
        case ArgKind::Vector3: return "an array of three numbers";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "?";
}

const PathResolver& noPaths() {
    struct NoPaths : PathResolver {
        GameObject* resolve(const std::string&) const override { return nullptr; }
    };
    static const NoPaths none;
    return none;
}

namespace {
// A trial decode into a throwaway value, through the same codec a registered operation uses for
// its parameter, so check and call accept the same arguments. Only FieldError means no; other
// exceptions pass through.
template <class V>
bool decodes(const Json& arg) {
    try {
        V value{};
        FieldCodec<V>::fromJson(value, arg, noPaths());
        return true;
    } catch (const FieldError&) {
        return false;
    }
}
}  // namespace

bool argMatches(ArgKind kind, const Json& arg) {
    switch (kind) {
        case ArgKind::None: return true;  // a stray argument is ignored, as a button's would be
        case ArgKind::Int: return decodes<int>(arg);
        case ArgKind::Bool: return decodes<bool>(arg);
        case ArgKind::String: return decodes<std::string>(arg);
        case ArgKind::Float: return decodes<float>(arg);
        case ArgKind::Vector3: return decodes<glm::vec3>(arg);
    }
    return false;
}

// The pointer aims into the fields vector, so adding a field later may invalidate it. With
// duplicate names the first one declared is found.
const FieldInfo* ClassInfoBase::field(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OpInfo* ClassInfoBase::op(const std::string& opName) const {
    for (const auto& o : ops)
        if (o.name == opName) return &o;
    return nullptr;
}

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

const ClassInfoBase* Registry::find(const std::string& className) const {
    auto it = byName_.find(className);
    return it == byName_.end() ? nullptr : it->second.get();
}

void Registry::resetAllStatics() const {
    // A class that declared no statics has an empty function here, and calling that would throw.
    for (const auto& [name, info] : byName_)
        if (info->resetStatics) info->resetStatics();
}

std::vector<std::string> Registry::classNames() const {
    std::vector<std::string> names;
    for (const auto& [name, info] : byName_) names.push_back(name);
    return names;
}

namespace {
FieldError noField(const ClassInfoBase& info, const std::string& field) {
    return FieldError(info.name + " has no field \"" + field + "\"");
}
}  // namespace

Json readField(const Component& c, const std::string& field) {
    const ClassInfoBase& info = c.classInfo();
    if (const FieldInfo* f = info.field(field)) return f->get(c);
    // An empty optional from the hook means the name is unknown there too, and falls through to
    // the throw.
    if (info.dynamicGet)
        if (auto v = info.dynamicGet(c, field)) return *v;
    throw noField(info, field);
}

void writeField(Component& c, const std::string& field, const Json& value, const PathResolver& resolver) {
    const ClassInfoBase& info = c.classInfo();
    if (const FieldInfo* f = info.field(field)) {
        try {
            f->set(c, value, resolver);
        } catch (const FieldError& e) {
            // The codec's message says only what is wrong with the value; the field and class are
            // added here, where both are known.
            throw FieldError("field \"" + field + "\" of " + info.name + ": " + e.what());
        }
    } else if (!(info.dynamicSet && info.dynamicSet(c, field, value))) {
        throw noField(info, field);
    }
}

std::optional<std::string> callOperation(Component& component, const std::string& opName, const Json& arg) {
    const OpInfo* op = component.classInfo().op(opName);
    if (!op) return component.className() + " has no operation \"" + opName + "\"";
    // The check comes before the call because the registered function decodes the argument with no
    // error handling of its own.
    if (!argMatches(op->arg, arg))
        return component.className() + "." + opName + " takes " + argKindName(op->arg) + ", got " + jsonTypeName(arg);
    // For a routine this hands the coroutine to startCoroutine, so an empty result means it was
    // started, not that it has finished.
    op->call(component, arg);
    return std::nullopt;
}

}  // namespace kestravel
