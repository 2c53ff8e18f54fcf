/*
 * Takes the flag or a non-empty environment variable as it stands, without looking at the disk,
 * whereas a folder found from the executable's place must contain build.json.
 */
#include "app/ScenesFolder.h"

#include <cstdlib>

namespace kestravel {

std::optional<std::filesystem::path> findScenesFolder(const std::optional<std::string>& flag,
                                                      const std::optional<std::filesystem::path>& executableDir) {
    if (flag) return *flag;
    if (const char* env = std::getenv("KESTRAVEL_SCENES_DIR"); env && *env) return env;
    if (!executableDir) return std::nullopt;
    for (const auto& candidate : {*executableDir / "scenes", *executableDir / ".." / "share" / "kestravel" / "scenes"}) {
        // With an error_code, a failed lookup counts as not found instead of throwing.
        std::error_code ec;
        if (std::filesystem::exists(candidate / "build.json", ec)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace kestravel
