/*
 * Reads the score afresh from the store on each call, so the label follows a completion without
 * any signal; a missing score shows as 0.
 */
#include "level/ACHI.h"

#include <string>

#include "platform/core/World.h"

namespace kestravel {

void ACHI::showScore() {
    const int value = gameObject().world().prefs().getInt("Completedscore", 0);
    achii.with("ACHI.achii", [value](Text& label) { label.text = std::to_string(value); });
}

void ACHI::describe(ClassInfo<ACHI>& c) {
    c.field("achii", &ACHI::achii);
    c.check([](const ACHI& a) -> std::optional<std::string> {
        if (!a.achii) return "ACHI needs its label \"achii\"";
        return std::nullopt;
    });
}

}  // namespace kestravel
