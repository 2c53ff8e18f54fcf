// Where the game's scenes are: --scenes, else $KESTRAVEL_SCENES_DIR, else beside the binary
// (the build folder links its scenes there), else ../share/kestravel/scenes (an installed tree).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kestravel {

std::optional<std::filesystem::path> findScenesFolder(const std::optional<std::string>& flag,
                                                      const std::optional<std::filesystem::path>& executableDir);

}  // namespace kestravel
