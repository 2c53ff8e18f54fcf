// Where the game's leaderboard posts: the board service's address followed by the board's
// private code. Found once at launch, from the --board flag, else $KESTRAVEL_BOARD_URL, else the
// link file that kestravel-board writes into the data folder when it makes its default board,
// else a link that fails at once (the list then stays in its waiting form).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kestravel {

inline constexpr const char* kBoardUrlEnv = "KESTRAVEL_BOARD_URL";
inline constexpr const char* kBoardLinkFile = "board-link";
// No transfer follows this scheme: the web client refuses it without touching the network.
inline constexpr const char* kNoBoardLink = "noboard://unset";

std::string findBoardLink(const std::optional<std::string>& flagValue, const std::filesystem::path& dataDir);

// The link every new LeaderBoardSample starts with.
void setBoardLink(std::string link);
const std::string& boardLink();

// The private code: the link's last path segment, which must never reach a log.
std::string boardCode(const std::string& link);

}  // namespace kestravel
