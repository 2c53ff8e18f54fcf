// The mode-change button: each press switches between driving the car and standing beside it
// on foot with the rifle, the car frozen in place meanwhile.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Buttonchange : public Component {
public:
    Ref<GameObject> caar;

    void btnclick();

    static void describe(ClassInfo<Buttonchange>& c);

private:
    void leaveCar();
    void enterCar();
    void setCarKinematic(bool kinematic);

    bool isclick = false;  // true while on foot
};

}  // namespace kestravel
