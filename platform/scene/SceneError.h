// A fault in scene data: the message names the file, the JSON location and the fault.
#pragma once
#include <stdexcept>

namespace kestravel {

struct SceneError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace kestravel
