// The HUD's compass: the bearing of the level's guide arrow (the one shown among `arrows`), as
// a point of the compass and degrees from north (the world's +Z, clockwise), on this object's
// own label.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Compass : public Component {
public:
    Ref<GameObject> arrows;  // the parent of every level's arrow

    void update() override;

    static void describe(ClassInfo<Compass>& c);
};

// "N 0°", "NE 45°", ... "NW 315°": the nearest of eight points and the whole degrees.
std::string bearingText(float degrees);

}  // namespace kestravel
