/*
 * Finds the link without storing it; the caller passes the result to setBoardLink, and this has to
 * happen before a LeaderBoardSample is built, because each one copies the link at construction.
 */
#include "leaderboard/BoardLink.h"

#include <cstdlib>
#include <fstream>

namespace kestravel {

namespace {
std::string& currentLink() {
    static std::string link = kNoBoardLink;
    return link;
}

std::string trimmed(std::string text) {
    // Text of blanks only is erased from position 0, and std::min then turns npos into a valid
    // start for substr.
    const auto end = text.find_last_not_of(" \t\r\n");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
}

// A trailing slash would make boardCode return an empty code and put a double slash into the
// posting address.
std::string withoutTrailingSlash(std::string link) {
    while (!link.empty() && link.back() == '/') link.pop_back();
    return link;
}
}  // namespace

std::string findBoardLink(const std::optional<std::string>& flagValue, const std::filesystem::path& dataDir) {
    if (flagValue && !flagValue->empty()) return withoutTrailingSlash(*flagValue);
    if (const char* env = std::getenv(kBoardUrlEnv); env && *env) return withoutTrailingSlash(env);
    std::ifstream file(dataDir / kBoardLinkFile);
    std::string line;
    if (file && std::getline(file, line) && !trimmed(line).empty()) return withoutTrailingSlash(trimmed(line));
    return kNoBoardLink;
}

void setBoardLink(std::string link) { currentLink() = std::move(link); }
const std::string& boardLink() { return currentLink(); }

std::string boardCode(const std::string& link) {
    const auto slash = link.find_last_of('/');
    const auto scheme = link.find("://");
    if (slash == std::string::npos || (scheme != std::string::npos && slash < scheme + 3)) return {};
    return link.substr(slash + 1);
}

}  // namespace kestravel
