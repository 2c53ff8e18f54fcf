// A creature that waits until the player comes within activationDist (or is alerted by isfire),
// then turns to face the player, walks 0.3 units per frame along its own forward axis and,
// within attackDist, attacks: plays its attack clip and freezes its rigid body for good.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class Animation;

class EnemyAI : public Component {
public:
    static inline Ref<EnemyAI> instance;

    Ref<GameObject> player;
    Ref<GameObject> enemy;  // what turns to face the player
    int activationDist = 0;
    int attackDist = 0;
    std::string attackAnim;  // clip names of the Animation on the own object
    std::string idleAnim;    // never played
    std::string runAnim;
    bool isDie = false;
    bool isfire = false;

    void start() override;
    void update() override;
    void Attack();

    static void describe(ClassInfo<EnemyAI>& c);

private:
    float distanceToPlayer() const;
    void faceThePlayer();
    void walk();

    Ref<Animation> anim;
};

}  // namespace kestravel
