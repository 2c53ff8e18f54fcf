// The complete panel's "time left": the countdown's text as it stood when the level ended
// (scaled time stands still under the panel, so the countdown no longer moves), shown on this
// object's own label.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace kestravel {

class TimeLeft : public Component {
public:
    Ref<Text> countdown;

    void update() override;

    static void describe(ClassInfo<TimeLeft>& c);
};

}  // namespace kestravel
