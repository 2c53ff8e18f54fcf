/*
 * Looks the name up before adding it, so a second call returns early and adds no duplicate.
 */
#include "leaderboard/LeaderboardComponents.h"

#include "leaderboard/LeaderBoardSample.h"
#include "platform/core/Registry.h"

namespace kestravel {

void registerLeaderboardComponents() {
    Registry& r = Registry::instance();
    if (r.find("LeaderBoardSample")) return;
    r.add<LeaderBoardSample>("LeaderBoardSample");
}

}  // namespace kestravel
