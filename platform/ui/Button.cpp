/*
 * Runs the operations bound to a button and converts bindings to and from JSON. Reading a binding
 * checks it against its target, and pressCycle() searches the stored bindings for a loop of
 * presses. run() still looks up the component at each press, since it may have gone since loading.
 * Press and release share running_, so either one arriving while the other runs is refused.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"

namespace kestravel {

nlohmann::json FieldCodec<Binding>::toJson(const Binding& b) {
    nlohmann::json out = {{"target", b.target ? nlohmann::json(b.target->path()) : nlohmann::json()},
                          {"component", b.component},
                          {"op", b.op}};
    if (!b.arg.is_null()) out["arg"] = b.arg;
    return out;
}

// Each check relies on the one before: shape, target, component, operation, argument. `out` is
// assigned only once they have passed, so a rejected binding leaves it as it was.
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
        // run() reads this argument as a bool without testing it again, and relies on this check.
        if (op != "SetActive" || !arg.is_boolean())
            throw FieldError("binding: GameObject offers only \"SetActive\" with a boolean argument");
        out = {target, component, op, arg};
        return;
    }
    Component* c = target->getComponent(component);
    if (!c) throw FieldError("binding target \"" + v["target"].get<std::string>() + "\" has no " + component + " component");
    const OpInfo* info = c->classInfo().op(op);
    if (!info) throw FieldError("binding: " + component + " has no operation \"" + op + "\"");
    // A missing "arg" was read as null above, so an operation without an argument accepts both a
    // missing and an explicit null.
    const bool argOk = info->arg == ArgKind::None ? arg.is_null() : argMatches(info->arg, arg);
    if (!argOk) throw FieldError("binding: " + component + "." + op + " takes " + argKindName(info->arg));
    out = {target, component, op, arg};
}

namespace {
const Button* pressedButton(const Binding& b) {
    if (b.component != "Button" || b.op != "press" || !b.target) return nullptr;
    return b.target->getComponent<Button>();
}
}  // namespace

// Walks the onClick "press" bindings depth first from this button; onRelease is not followed.
// `seen` ends loops that do not include this button: with A to B, B to C and C to B, the walk from
// A skips B the second time and finds nothing, while the walk from B reports C as the one pressing
// it.
std::optional<std::string> Button::pressCycle() const {
    std::vector<const Button*> seen;
    std::vector<const Button*> todo{this};
    while (!todo.empty()) {
        const Button* at = todo.back();
        todo.pop_back();
        for (const Binding& b : at->onClick) {
            const Button* target = pressedButton(b);
            if (!target) continue;
            if (target == this)
                return "a press of this button leads back to it (" + at->gameObject().path() + " presses it)";
            if (std::find(seen.begin(), seen.end(), target) != seen.end()) continue;
            seen.push_back(target);
            todo.push_back(target);
        }
    }
    return std::nullopt;
}

PressResult Button::press() { return run(onClick); }
PressResult Button::release() { return run(onRelease); }

PressResult Button::run(const std::vector<Binding>& bindings) {
    if (!gameObject().activeInHierarchy()) return {false, "inactive"};
    if (!interactable) return {false, "not interactable"};
    if (running_) {
        Log::warn("button " + gameObject().path() + ": pressed again from its own press; stopped");
        return {false, "already pressing"};
    }
    running_ = true;
    // Clears the flag on every way out, so an exception from an operation does not leave the
    // button refusing later presses.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } done{running_};
    // A binding that fails is logged and the next still runs, so `pressed` means the press was
    // accepted, not that each operation worked. Active and interactable were tested once above: a
    // binding that hides this button does not stop those after it.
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

}  // namespace kestravel
