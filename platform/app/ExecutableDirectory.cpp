#include "platform/app/ExecutableDirectory.h"

#include <SDL.h>

namespace kestravel {

std::optional<std::filesystem::path> executableDirectory() {
    char* base = SDL_GetBasePath();  // needs no SDL_Init; resolves links to the real file
    if (!base) return std::nullopt;
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir.parent_path();  // drops the trailing separator
}

}  // namespace kestravel
