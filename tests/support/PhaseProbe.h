// A test system and a test component that write each frame phase they see into one shared
// list, so that a test can read where a system's phases fall among the components' calls.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/System.h"

namespace kestravel {

inline std::vector<std::string>& phaseLog() {
    static std::vector<std::string> log;
    return log;
}

struct PhaseProbeSystem : System {
    void beginFrame() override { phaseLog().push_back("system.beginFrame"); }
    void fixedStep() override { phaseLog().push_back("system.fixedStep"); }
    void lateUpdate() override { phaseLog().push_back("system.lateUpdate"); }
    void render() override { phaseLog().push_back("system.render"); }
    void endFrame() override { phaseLog().push_back("system.endFrame"); }
};

class PhaseProbeComponent : public Component {
public:
    void fixedUpdate() override { phaseLog().push_back("component.fixedUpdate"); }
    void update() override { phaseLog().push_back("component.update"); }
    void lateUpdate() override { phaseLog().push_back("component.lateUpdate"); }
    void onGUI() override { phaseLog().push_back("component.onGUI"); }
    static void describe(ClassInfo<PhaseProbeComponent>&) {}
    static void registerOnce() {
        if (!Registry::instance().find("PhaseProbeComponent"))
            Registry::instance().add<PhaseProbeComponent>("PhaseProbeComponent");
    }
};

// One frame's phases, with one fixed step in it, as both loops must run them.
inline const std::vector<std::string> kOneFramePhases = {
    "system.beginFrame", "component.fixedUpdate", "system.fixedStep", "component.update",  "component.lateUpdate",
    "system.lateUpdate", "system.render",         "component.onGUI",  "system.endFrame",
};

}  // namespace kestravel
