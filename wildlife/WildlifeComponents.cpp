/*
 * Adds the wildlife component classes to the shared registry by name, along with a check that
 * applies to whole objects rather than to one class.
 */
#include "wildlife/WildlifeComponents.h"

#include <optional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "wildlife/Enemy.h"
#include "wildlife/EnemyAI.h"
#include "wildlife/Movement.h"
#include "wildlife/Movementpoints.h"
#include "wildlife/deermovementpoints.h"
#include "wildlife/TargetDown.h"

namespace kestravel {

namespace {

// Returns a message for a faulty object and nullopt for one that passes; handShot relies on this
// pairing when it looks up the mover of a tagged animal.
std::optional<std::string> targetHasMover(const GameObject& object) {
    if (object.compareTag(Movementpoints::kTargetTag) && !object.getComponent<Movementpoints>())
        return "an object tagged \"wolf\" needs a Movementpoints component";
    return std::nullopt;
}

}  // namespace

void registerWildlifeComponents() {
    Registry& r = Registry::instance();
    // The first name stands for the whole batch: once it is found, neither the classes nor the
    // object check are added again.
    if (r.find("Movementpoints")) return;
    r.add<Movementpoints>("Movementpoints");
    r.add<deermovementpoints>("deermovementpoints");
    r.add<rabbitmovementpoints>("rabbitmovementpoints");
    r.add<Enemy>("Enemy");
    r.add<active_enemy>("active_enemy");
    r.add<EnemyAI>("EnemyAI");
    r.add<Movement>("Movement");
    r.add<TargetDown>("TargetDown");
    r.addObjectCheck(targetHasMover);
}

}  // namespace kestravel
