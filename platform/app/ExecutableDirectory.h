// The folder of the running executable, from which an installed program finds its own files.
#pragma once
#include <filesystem>
#include <optional>

namespace kestravel {

std::optional<std::filesystem::path> executableDirectory();

}  // namespace kestravel
