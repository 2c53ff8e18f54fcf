/*
 * Keeps the last formatted time in a member and returns a copy; 75 gives "01:15".
 */
#include "level/ScoreManagernew.h"

#include "level/TimeString.h"

namespace kestravel {

std::string ScoreManagernew::GetTimeString(int timeTkn) {
    timeString = makeTimeString(timeTkn);
    return timeString;
}

void ScoreManagernew::describe(ClassInfo<ScoreManagernew>& c) {
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
