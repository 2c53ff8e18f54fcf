#include "wildlife/deermovementpoints.h"

#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

namespace kestravel {

// As Movementpoints: only pA is set, other flags from the scene stay until the first arrival.
void deermovementpoints::start() {
    anim = getComponent<Animator>();
    pA = true;
}

void deermovementpoints::update() {
    walkTowardsCurrent();
    testArrivals();
}

void deermovementpoints::OnBullitHit() {
    Log::info("Deer Method Bullit Hit Working");
    if (!anim) anim = getComponent<Animator>();  // a hit can come before this mover has started
    anim.with("deermovementpoints.anim", [](Animator& a) { a.SetInteger("stagdeer", 3); });
    stopForGood();
    if (BoxCollider* collider = getComponent<BoxCollider>()) collider->setEnabled(false);
}

void deermovementpoints::describe(ClassInfo<deermovementpoints>& c) {
    describeWalk(c);
    c.field<bool>("movement", &deermovementpoints::movement);
    c.op("OnBullitHit", &deermovementpoints::OnBullitHit);
    c.statics([] { instance = nullptr; });
    c.check([](const deermovementpoints& d) { return checkWalk(d, "deermovementpoints"); });
}

}  // namespace kestravel
