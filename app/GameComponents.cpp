/*
 * Fills the reflection registry by handing over to one registration function per module, those
 * under platform first, then the ads and the game's own, and the models last. It keeps no state
 * and looks at no result, so a new module's components take part in this pass only once its
 * function is called here.
 */
#include "app/GameComponents.h"

#include "ads/AdsComponents.h"
#include "content/Models.h"
#include "frontend/FrontendComponents.h"
#include "leaderboard/LeaderboardComponents.h"
#include "level/LevelComponents.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/EngineComponents.h"
#include "platform/kits/KitComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/terrain/Terrain.h"
#include "player/PlayerComponents.h"
#include "wildlife/WildlifeComponents.h"

namespace kestravel {

void registerAllComponents() {
    registerEngineComponents();
    registerPhysicsComponents();
    registerRenderComponents();
    registerAnimComponents();
    registerTerrainComponents();
    registerAudioComponents();
    registerKitComponents();
    registerAdsComponents();
    registerPlayerComponents();
    registerLevelComponents();
    registerWildlifeComponents();
    registerFrontendComponents();
    registerLeaderboardComponents();
    registerModels();  // plain data: headless runs may name the kinds too
}

}  // namespace kestravel
