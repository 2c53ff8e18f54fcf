/*
 * Mirrors the countdown label's text onto this object's own Text on every update, and does nothing
 * when the object has no Text of its own.
 */
#include "level/TimeLeft.h"

namespace kestravel {

void TimeLeft::update() {
    Text* own = getComponent<Text>();
    if (!own) return;
    countdown.with("TimeLeft.countdown", [own](Text& shown) { own->text = shown.text; });
}

void TimeLeft::describe(ClassInfo<TimeLeft>& c) {
    c.field("countdown", &TimeLeft::countdown);
    c.check([](const TimeLeft& t) -> std::optional<std::string> {
        if (!t.countdown) return "TimeLeft needs the countdown's label \"countdown\"";
        return std::nullopt;
    });
}

}  // namespace kestravel
