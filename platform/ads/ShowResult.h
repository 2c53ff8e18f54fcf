// How a VideoNet show ended, as its result callback reports it.
#pragma once
#include <string>

namespace kestravel {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

std::string showResultName(ShowResult result);

}  // namespace kestravel
