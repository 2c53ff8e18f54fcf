/*
 * Checks a link, hands it to the desktop when there is a window, and records it. open refuses
 * whatever isAcceptable refuses, before anything is logged as opened or passed to SDL. Without a
 * window, acceptance alone counts as success.
 */
#include "platform/app/LinkOpener.h"

#include <SDL.h>

#include <cstdio>

#include "platform/app/Log.h"

namespace kestravel {

namespace {
bool isControlOrSpace(unsigned char c) { return c <= 0x20 || c == 0x7f; }

bool startsWithNoCase(const std::string& text, const std::string& lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

// The host of "scheme://[userinfo@]host[:port][/...]", which must not be empty.
bool hasHost(const std::string& url, size_t authorityStart) {
    size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = url.size();
    std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        // An IPv6 host stands in brackets: "[::1]" has its "]" at 4 and passes, "[]" has it at 1
        // and is refused.
        return close != std::string::npos && close > 1;
    }
    return !authority.empty() && authority[0] != ':';
}

// A refused link may hold newlines; escaping keeps the warning on one line.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // Backslash and quote are escaped as well, so that an escape can be told from the link's
        // own text inside the quotes.
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '"') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out;
}
}  // namespace

LinkOpener::LinkOpener(bool windowed) : windowed_(windowed) {}

bool LinkOpener::isAcceptable(const std::string& url) {
    for (unsigned char c : url)
        if (isControlOrSpace(c)) return false;
    if (startsWithNoCase(url, "https://")) return hasHost(url, 8);
    if (startsWithNoCase(url, "http://")) return hasHost(url, 7);
    return false;
}

bool LinkOpener::open(const std::string& url) {
    if (!isAcceptable(url)) {
        Log::warn("refused link \"" + printable(url) + "\": only http and https links with a host are opened");
        return false;
    }
    Log::info("open link: " + url);
    // A link the system fails to open returns here and is not recorded in opened_.
    if (windowed_ && SDL_OpenURL(url.c_str()) != 0) {
        Log::warn("could not open link " + url + ": " + SDL_GetError());
        return false;
    }
    opened_.push_back(url);
    return true;
}

}  // namespace kestravel
