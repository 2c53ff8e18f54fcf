/*
 * Uses the first active arrow in child order and ignores its vertical tilt; without a label, a
 * parent or an active arrow, the last text stays.
 */
#include "level/Compass.h"

#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "platform/ui/Text.h"

namespace kestravel {

std::string bearingText(float degrees) {
    static constexpr std::array<const char*, 8> kPoints = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // The double modulo brings negatives into 0 to 359: -45 becomes 315, and (315 + 22) / 45 = 7
    // picks NW. For 350 the division gives 8, which wraps to N.
    const int whole = (int(std::lround(degrees)) % 360 + 360) % 360;
    return std::string(kPoints[std::size_t((whole + 22) / 45 % 8)]) + " " + std::to_string(whole) + "\u00b0";
}

void Compass::update() {
    Text* shown = getComponent<Text>();
    GameObject* all = arrows.get();
    if (!shown || !all) return;
    for (GameObject* arrow : all->children()) {
        if (!arrow->activeInHierarchy()) continue;
        const glm::vec3 f = arrow->transform().forward();
        shown->text = bearingText(glm::degrees(std::atan2(f.x, f.z)));
        return;
    }
}

void Compass::describe(ClassInfo<Compass>& c) { c.field("arrows", &Compass::arrows); }

}  // namespace kestravel
