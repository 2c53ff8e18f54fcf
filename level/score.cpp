/*
 * Stores the formatted time in a member before returning a copy; 600 gives "10:00".
 */
#include "level/score.h"

#include "level/TimeString.h"

namespace kestravel {

std::string score::GetTimeString(int timeTkn) {
    timeString = makeTimeString(timeTkn);
    return timeString;
}

void score::describe(ClassInfo<score>& c) {
    c.field("scoreone", &score::scoreone);
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
