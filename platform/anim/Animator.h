// An animation controller with named integer parameters. Its current state is the first state
// whose condition the parameters meet (a state without a condition is the default), which is
// what a renderer poses the model from. Parameters read and write like fields, by name. When
// the state changes, a clip of the state's name on the object's Animation is faded in.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

struct AnimatorState {
    std::string name;
    std::string parameter;  // empty: always matches
    int equals = 0;
};

template <>
struct FieldCodec<AnimatorState> {
    static nlohmann::json toJson(const AnimatorState& s);
    static void fromJson(AnimatorState& out, const nlohmann::json& v, const PathResolver&);
};

class Animator : public Component {
public:
    std::map<std::string, int> parameters;
    std::vector<AnimatorState> states;

    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool hasParameter(const std::string& name) const { return parameters.count(name) > 0; }
    std::string currentState() const { return currentStateName(); }
    void update() override;

    static void describe(ClassInfo<Animator>& c);

private:
    static constexpr float kStateFade = 0.2f;
    static inline const std::string kNoState;
    // In the header, so that the frame's check needs no call and no copy of the name.
    const std::string& currentStateName() const {
        for (const auto& s : states)
            if (s.parameter.empty() || GetInteger(s.parameter) == s.equals) return s.name;
        return kNoState;
    }
    std::string shownState_;
};

void registerAnimComponents();

}  // namespace kestravel
