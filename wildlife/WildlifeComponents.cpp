#include "wildlife/WildlifeComponents.h"

#include <optional>
#include <string>

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/kits/ShootingKit.h"
#include "platform/physics/BoxCollider.h"
#include "wildlife/Movementpoints.h"

namespace {

// Called for every collider of each bullet cast, in query order, before the kit's own sorting:
// every target on the segment is hit, also one behind a nearer collider.
void handShotToTarget(BoxCollider& hit) {
    GameObject& animal = hit.gameObject();
    if (!animal.compareTag(Movementpoints::kTargetTag)) return;
    if (Movementpoints* mover = animal.getComponent<Movementpoints>()) mover->OnBullitHit();
    else Log::warn("shot hook: " + animal.path() + " is tagged \"wolf\" but has no Movementpoints");
}

std::optional<std::string> targetHasMover(const GameObject& object) {
    if (object.compareTag(Movementpoints::kTargetTag) && !object.getComponent<Movementpoints>())
        return "an object tagged \"wolf\" needs a Movementpoints component";
    return std::nullopt;
}

}  // namespace

void registerWildlifeComponents() {
    Registry& r = Registry::instance();
    if (r.find("Movementpoints")) return;
    r.add<Movementpoints>("Movementpoints");
    r.addObjectCheck(targetHasMover);
    ShootingKit::setShotHook(handShotToTarget);
}
