// Registers the online leaderboard's components with the reflection registry.
#pragma once

void registerLeaderboardComponents();
