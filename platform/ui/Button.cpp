#include "platform/ui/Button.h"

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"

nlohmann::json FieldCodec<Binding>::toJson(const Binding& b) {
    nlohmann::json out = {{"target", b.target ? nlohmann::json(b.target->path()) : nlohmann::json()},
                          {"component", b.component},
                          {"op", b.op}};
    if (!b.arg.is_null()) out["arg"] = b.arg;
    return out;
}

void FieldCodec<Binding>::fromJson(Binding& out, const nlohmann::json& v, const PathResolver& r) {
    if (!v.is_object() || !v.contains("target") || !v.contains("component") || !v.contains("op"))
        throw FieldError("expects a binding {\"target\", \"component\", \"op\", \"arg\"}, got " + jsonTypeName(v));
    GameObject* target = resolveOrThrow(v["target"], r);
    if (!target) throw FieldError("binding needs a target object");
    if (!v["component"].is_string() || !v["op"].is_string()) throw FieldError("binding component and op must be strings");
    const std::string component = v["component"];
    const std::string op = v["op"];
    const nlohmann::json arg = v.value("arg", nlohmann::json());
    if (component == kObjectBinding) {
        if (op != "SetActive" || !arg.is_boolean())
            throw FieldError("binding: GameObject offers only \"SetActive\" with a boolean argument");
        out = {target, component, op, arg};
        return;
    }
    Component* c = target->getComponent(component);
    if (!c) throw FieldError("binding target \"" + v["target"].get<std::string>() + "\" has no " + component + " component");
    const OpInfo* info = c->classInfo().op(op);
    if (!info) throw FieldError("binding: " + component + " has no operation \"" + op + "\"");
    const bool argOk = info->arg == ArgKind::None ? arg.is_null()
                       : info->arg == ArgKind::Int  ? arg.is_number_integer()
                       : info->arg == ArgKind::Bool ? arg.is_boolean()
                                                    : arg.is_string();
    if (!argOk) throw FieldError("binding: " + component + "." + op + " takes " + argKindName(info->arg));
    out = {target, component, op, arg};
}

PressResult Button::press() { return run(onClick); }
PressResult Button::release() { return run(onRelease); }

PressResult Button::run(const std::vector<Binding>& bindings) {
    if (!gameObject().activeInHierarchy()) return {false, "inactive"};
    if (!interactable) return {false, "not interactable"};
    for (const Binding& b : bindings) {
        b.target.with("button binding", [&](GameObject& target) {
            if (b.component == kObjectBinding) {
                target.setActive(b.arg.get<bool>());
                return;
            }
            Component* c = target.getComponent(b.component);
            if (!c) {
                Log::warn("button " + gameObject().path() + ": " + target.path() + " has no " + b.component);
                return;
            }
            if (auto error = callOperation(*c, b.op, b.arg)) Log::warn("button " + gameObject().path() + ": " + *error);
        });
    }
    return {true, ""};
}
