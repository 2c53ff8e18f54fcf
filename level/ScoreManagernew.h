// A second scene singleton with the level controller's time string; nothing else calls it.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class ScoreManagernew : public Component {
public:
    static inline Ref<ScoreManagernew> instance;
    static ScoreManagernew* Instance() { return instance.get(); }

    void awake() override { instance = this; }
    std::string GetTimeString(int timeTkn);

    static void describe(ClassInfo<ScoreManagernew>& c);

private:
    std::string timeString;
};

}  // namespace kestravel
