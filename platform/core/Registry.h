// The reflection registry: each component class declares, once, its name, its fields (what
// scene files fill and the automation driver reads and writes), its operations (what buttons,
// delayed calls and timed routines name) and its static state (reset for each new world).
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/time/Routine.h"

namespace kestravel {

class Component;
class GameObject;

using Json = nlohmann::json;

enum class ArgKind { None, Int, Bool, String, Float, Vector3 };
const char* argKindName(ArgKind kind);
// Whether `arg` is a value of the kind: what the field codec of the operation's parameter accepts.
bool argMatches(ArgKind kind, const Json& arg);

// The argument kind of an operation whose parameter is of type A.
template <class A>
constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<A, int>) return ArgKind::Int;
    else if constexpr (std::is_same_v<A, bool>) return ArgKind::Bool;
    else if constexpr (std::is_same_v<A, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<A, float>) return ArgKind::Float;
    else if constexpr (std::is_same_v<A, glm::vec3>) return ArgKind::Vector3;
    else static_assert(sizeof(A) == 0, "operations take an int, a bool, a string, a float or a vec3");
}

// Resolves no object and names no file: for values that are neither (operation arguments).
const PathResolver& noPaths();

struct FieldInfo {
    std::string name;
    std::function<Json(const Component&)> get;
    std::function<void(Component&, const Json&, const PathResolver&)> set;  // throws FieldError
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    bool routine = false;
    std::function<void(Component&, const Json&)> call;  // argument already checked against `arg`
};

class ClassInfoBase {
public:
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::function<std::unique_ptr<Component>()> create;
    uint8_t frameHooks = kAllFrameHooks;  // which of them the class overrides
    std::function<void()> resetStatics;
    // A check run on every instance after a scene is loaded: a message fails the load.
    std::function<std::optional<std::string>(const Component&)> validate;
    // Fields that are not declared one by one (the animator's parameters).
    std::function<std::optional<Json>(const Component&, const std::string&)> dynamicGet;
    std::function<bool(Component&, const std::string&, const Json&)> dynamicSet;

    const FieldInfo* field(const std::string& fieldName) const;
    const OpInfo* op(const std::string& opName) const;
};

template <class T>
class ClassInfo : public ClassInfoBase {
public:
    template <class F>
    ClassInfo& field(const std::string& fieldName, F T::*member) {
        fields.push_back({fieldName,
                          [member](const Component& c) { return FieldCodec<F>::toJson(static_cast<const T&>(c).*member); },
                          [member](Component& c, const Json& v, const PathResolver& r) {
                              FieldCodec<F>::fromJson(static_cast<T&>(c).*member, v, r);
                          }});
        return *this;
    }
    // A field whose writes go through a setter, which owns whatever must follow a change.
    template <class F>
    ClassInfo& field(const std::string& fieldName, F T::*member, void (T::*setter)(F)) {
        return property(fieldName, member, setter);
    }
    // A field read through a getter and written through a setter; either may be a member
    // (function or data) or a callable taking the component. The value goes through the codec
    // of the getter's type, so a refused value never reaches the setter.
    template <class Getter, class Setter>
    ClassInfo& property(const std::string& fieldName, Getter getter, Setter setter) {
        using F = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        fields.push_back({fieldName,
                          [getter](const Component& c) {
                              return FieldCodec<F>::toJson(std::invoke(getter, static_cast<const T&>(c)));
                          },
                          [setter](Component& c, const Json& v, const PathResolver& r) {
                              F value{};
                              FieldCodec<F>::fromJson(value, v, r);
                              std::invoke(setter, static_cast<T&>(c), std::move(value));
                          }});
        return *this;
    }
    // A field that can be read only; a write is refused with `why`.
    template <class Getter>
    ClassInfo& readOnly(const std::string& fieldName, Getter getter, std::string why = "is read-only") {
        using F = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        fields.push_back({fieldName,
                          [getter](const Component& c) {
                              return FieldCodec<F>::toJson(std::invoke(getter, static_cast<const T&>(c)));
                          },
                          [why](Component&, const Json&, const PathResolver&) { throw FieldError(why); }});
        return *this;
    }
    ClassInfo& op(const std::string& opName, void (T::*fn)()) {
        ops.push_back({opName, ArgKind::None, false, [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // An operation of one argument, decoded by the field codec of its type, as scene values are.
    template <class A>
    ClassInfo& op(const std::string& opName, void (T::*fn)(A)) {
        using Value = std::decay_t<A>;
        ops.push_back({opName, argKindOf<Value>(), false, [fn](Component& c, const Json& a) {
                           Value value{};
                           FieldCodec<Value>::fromJson(value, a, noPaths());
                           (static_cast<T&>(c).*fn)(std::move(value));
                       }});
        return *this;
    }
    ClassInfo& routine(const std::string& opName, Routine (T::*fn)()) {
        ops.push_back({opName, ArgKind::None, true,
                       [fn](Component& c, const Json&) { c.startCoroutine((static_cast<T&>(c).*fn)()); }});
        return *this;
    }
    ClassInfo& statics(std::function<void()> reset) {
        resetStatics = std::move(reset);
        return *this;
    }
    ClassInfo& check(std::function<std::optional<std::string>(const T&)> fn) {
        validate = [fn](const Component& c) { return fn(static_cast<const T&>(c)); };
        return *this;
    }
};

// A check over every loaded object (for rules that span components, such as a tag that
// requires a component). Returns a message to fail the load.
using ObjectCheck = std::function<std::optional<std::string>(const GameObject&)>;

class Registry {
public:
    static Registry& instance();

    // T provides `static void describe(ClassInfo<T>&)`.
    template <class T>
    void add(const std::string& className) {
        auto info = std::make_unique<ClassInfo<T>>();
        info->name = className;
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->frameHooks = frameHooksOf<T>();
        T::describe(*info);
        byType_[typeid(T)] = info.get();
        byName_[className] = std::move(info);
    }
    void addObjectCheck(ObjectCheck check) { objectChecks_.push_back(std::move(check)); }

    const ClassInfoBase* find(const std::string& className) const;
    const ClassInfoBase* find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    template <class T>
    const ClassInfoBase* find() const {
        return find(typeid(T));
    }
    const std::vector<ObjectCheck>& objectChecks() const { return objectChecks_; }
    void resetAllStatics() const;
    std::vector<std::string> classNames() const;

private:
    std::map<std::string, std::unique_ptr<ClassInfoBase>> byName_;
    std::map<std::type_index, const ClassInfoBase*> byType_;
    std::vector<ObjectCheck> objectChecks_;
};

// A field by name, declared or dynamic (the animator's parameters): what scene files fill and the
// driver reads and writes. Both throw FieldError, "<Class> has no field "<name>"" for an unknown
// field and "field "<name>" of <Class>: <why>" for a value the field refuses.
Json readField(const Component& component, const std::string& field);
void writeField(Component& component, const std::string& field, const Json& value, const PathResolver& resolver);

// Runs an operation by name with an optional argument, checking the argument's type.
// Returns an error message, or nothing when the operation ran.
std::optional<std::string> callOperation(Component& component, const std::string& op, const Json& arg);

}  // namespace kestravel
