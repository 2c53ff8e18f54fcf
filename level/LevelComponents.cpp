/*
 * Enters the level scene's component classes in the shared registry, each under the same text as
 * its class name.
 */
#include "level/LevelComponents.h"

#include "level/ACHI.h"
#include "level/Compass.h"
#include "level/GUIManager.h"
#include "level/GameManager.h"
#include "level/LevelManager.h"
#include "level/ScoreManagernew.h"
#include "level/TimeLeft.h"
#include "level/levelbaseobjects.h"
#include "level/score.h"
#include "level/terrainSwitch.h"
#include "platform/core/Registry.h"

namespace kestravel {

void registerLevelComponents() {
    Registry& r = Registry::instance();
    // One class stands for the whole batch: once GUIManager is found, a repeat call adds nothing.
    // Registering it elsewhere beforehand would therefore skip all the others.
    if (r.find("GUIManager")) return;
    r.add<ACHI>("ACHI");
    r.add<Compass>("Compass");
    r.add<terrainSwitch>("terrainSwitch");
    r.add<GUIManager>("GUIManager");
    r.add<GameManager>("GameManager");
    r.add<LevelManager>("LevelManager");
    r.add<score>("score");
    r.add<ScoreManagernew>("ScoreManagernew");
    r.add<TimeLeft>("TimeLeft");
    r.add<levelbaseobjects>("levelbaseobjects");
}

}  // namespace kestravel
