// The folder of the running executable, from which an installed program finds its own files.
#pragma once
#include <filesystem>
#include <optional>

std::optional<std::filesystem::path> executableDirectory();
