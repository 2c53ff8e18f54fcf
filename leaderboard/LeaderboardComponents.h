// Registers the online leaderboard's components with the reflection registry.
#pragma once

namespace kestravel {

void registerLeaderboardComponents();

}  // namespace kestravel
