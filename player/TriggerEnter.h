// The trigger volume that shows the mode-change button while the player is inside it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

class TriggerEnter : public Component {
public:
    static inline Ref<TriggerEnter> instance;
    static TriggerEnter* Instance() { return instance.get(); }

    Ref<GameObject> ChangeButton;

    static constexpr const char* kPlayerTag = "Player";

    void awake() override { instance = this; }
    // Stay comes every physics step, so the button comes back at once if something hid it.
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(ClassInfo<TriggerEnter>& c);
};

}  // namespace kestravel
