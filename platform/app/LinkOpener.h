// Opens web links for the game (store pages, the maker's other games, the leaderboard page).
// Only absolute http/https links with a host are accepted; every accepted link is recorded so
// headless runs and tests can see it, and in a window it is handed to SDL_OpenURL, which starts
// the desktop's browser without a shell.
#pragma once
#include <string>
#include <vector>

namespace kestravel {

class LinkOpener {
public:
    explicit LinkOpener(bool windowed);

    // False, with one warning, for a refused link or when the system could not open it.
    bool open(const std::string& url);
    const std::vector<std::string>& opened() const { return opened_; }

    static bool isAcceptable(const std::string& url);

private:
    bool windowed_;
    std::vector<std::string> opened_;
};

}  // namespace kestravel
