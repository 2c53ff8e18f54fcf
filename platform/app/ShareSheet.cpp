/*
 * Records each share and, with a window, copies it to the clipboard.
 */
#include "platform/app/ShareSheet.h"

#include <SDL.h>

#include "platform/app/Log.h"

namespace kestravel {

ShareSheet::ShareSheet(bool windowed) : windowed_(windowed) {}

void ShareSheet::share(const std::string& text, const std::string& link) {
    shared_.push_back({text, link});
    if (!windowed_) return;
    // The space is added only between two non-empty parts, so a link alone is copied without a
    // leading blank.
    std::string message = text.empty() || link.empty() ? text + link : text + " " + link;
    if (SDL_SetClipboardText(message.c_str()) != 0) {
        Log::warn("could not share \"" + message + "\": " + SDL_GetError());
        return;
    }
    Log::info("shared to clipboard: " + message);
}

}  // namespace kestravel
