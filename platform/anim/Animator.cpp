/*
 * Picks a current state from named integers and fades in the clip that bears its name. The first
 * state in the list whose condition holds wins, so the list's order matters. Each update compares
 * that state's name with the one last shown and acts only on a change. SetInteger and the dynamic
 * setter change only parameters that exist; new names come in through the parameters map itself.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/Animation.h"

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"

namespace kestravel {

nlohmann::json FieldCodec<AnimatorState>::toJson(const AnimatorState& s) {
    nlohmann::json out = {{"name", s.name}};
    if (!s.parameter.empty()) out["when"] = {{"parameter", s.parameter}, {"equals", s.equals}};
    return out;
}

void FieldCodec<AnimatorState>::fromJson(AnimatorState& out, const nlohmann::json& v, const PathResolver&) {
    if (!v.is_object() || !v.contains("name") || !v["name"].is_string())
        throw FieldError("expects a state {\"name\", \"when\": {\"parameter\", \"equals\"}}, got " + jsonTypeName(v));
    // Resets parameter and equals too, so a state without "when" always matches, whatever out held
    // before.
    out = {v["name"], "", 0};
    if (v.contains("when")) {
        const auto& w = v["when"];
        if (!w.is_object() || !w.contains("parameter") || !w["parameter"].is_string() || !w.contains("equals") ||
            !w["equals"].is_number_integer())
            throw FieldError("expects \"when\": {\"parameter\": name, \"equals\": integer}");
        out.parameter = w["parameter"];
        out.equals = w["equals"];
    }
}

void Animator::SetInteger(const std::string& name, int value) {
    if (!hasParameter(name)) {
        // As an engine animator does: an unknown parameter is reported and ignored.
        Log::warn("animator " + gameObject().path() + ": no parameter \"" + name + "\"");
        return;
    }
    parameters[name] = value;
}

int Animator::GetInteger(const std::string& name) const {
    // A state that names a missing parameter therefore compares as 0: with equals 0 it matches,
    // with equals 1 it does not.
    auto it = parameters.find(name);
    return it == parameters.end() ? 0 : it->second;
}

void Animator::update() {
    const std::string& state = currentStateName();
    if (state == shownState_) return;
    // Noted before the clip is looked up, so a state without a clip is not tried again each frame,
    // and whatever was playing goes on.
    shownState_ = state;
    if (auto* clips = getComponent<Animation>(); clips && clips->has(shownState_)) clips->CrossFade(shownState_, kStateFade);
}

void Animator::describe(ClassInfo<Animator>& c) {
    c.field("states", &Animator::states);
    c.property("parameters", &Animator::parameters,
               [](Animator& a, std::map<std::string, int> values) { a.parameters = std::move(values); });
    c.readOnly("state", &Animator::currentState, "is read-only: it follows the parameters");
    c.dynamicGet = [](const Component& c, const std::string& name) -> std::optional<nlohmann::json> {
        const auto& a = static_cast<const Animator&>(c);
        if (!a.hasParameter(name)) return std::nullopt;
        return a.GetInteger(name);
    };
    c.dynamicSet = [](Component& c, const std::string& name, const nlohmann::json& v) {
        auto& a = static_cast<Animator&>(c);
        // False leaves the parameters as they were; a misspelt name never adds one.
        if (!a.hasParameter(name) || !isInt32(v)) return false;
        a.parameters[name] = v.get<int>();
        return true;
    };
}

void registerAnimComponents() {
    // Both types are added together, so finding the first means an earlier call has done the work.
    if (Registry::instance().find("Animator")) return;
    Registry::instance().add<Animator>("Animator");
    Registry::instance().add<Animation>("Animation");
}

}  // namespace kestravel
