// Static solid boxes for the children of an object that stand still for good (a wall of many
// stretches, say): each child is a box of its own scale (a unit cube scaled, as a plain mesh
// draws it). A child moved afterwards leaves its box behind.
#pragma once
#include "platform/core/ClassInfoFwd.h"
#include "platform/physics/StaticSolids.h"

namespace kestravel {

class SolidChildren : public StaticSolids {
public:
    static void describe(ClassInfo<SolidChildren>& c);

protected:
    void describeSolids(std::vector<BodyDesc>& out) const override;
};

}  // namespace kestravel
