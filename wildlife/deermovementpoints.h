// The deer's patrol mover: the same eight-waypoint walk as Movementpoints, without a countdown
// watch; a hit only stops the deer and switches its animation (no count, no removal, no level
// end). rabbitmovementpoints is declared for the family and does nothing.
#pragma once
#include "platform/anim/Animator.h"
#include "platform/core/Registry.h"
#include "wildlife/PatrolWalker.h"

namespace kestravel {

class deermovementpoints : public PatrolWalker {
public:
    static inline Ref<deermovementpoints> instance;
    static deermovementpoints* Instance() { return instance.get(); }

    void awake() override { instance = this; }
    void start() override;
    void update() override;

    void OnBullitHit();

    static void describe(ClassInfo<deermovementpoints>& c);

private:
    Ref<Animator> anim;
};

class rabbitmovementpoints : public Component {
public:
    static void describe(ClassInfo<rabbitmovementpoints>&) {}
};

}  // namespace kestravel
