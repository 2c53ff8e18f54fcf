// The "MM:SS" countdown text shared by the level controller and its two twins.
#pragma once
#include <string>

namespace kestravel {

// Minutes are padded to two digits only below ten minutes; seconds carry the sign of the
// argument, so a negative time gives pieces such as "00:0-5".
inline std::string makeTimeString(int timeTkn) {
    const int minutes = timeTkn / 60;
    const int seconds = timeTkn - 60 * minutes;
    const std::string separator = seconds <= 9 ? ":0" : ":";
    const std::string text = std::to_string(minutes) + separator + std::to_string(seconds);
    return timeTkn < 600 ? "0" + text : text;
}

}  // namespace kestravel
