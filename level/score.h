// A scene singleton that offers the level controller's time string; nothing else calls it.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class score : public Component {
public:
    static inline Ref<score> instance;
    static score* Instance() { return instance.get(); }

    int scoreone = 0;

    void awake() override { instance = this; }
    std::string GetTimeString(int timeTkn);

    static void describe(ClassInfo<score>& c);

private:
    std::string timeString;
};

}  // namespace kestravel
