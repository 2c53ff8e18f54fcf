// Shows the stored progress score ("Completedscore") on a label, from scene start and every frame.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

namespace kestravel {

class ACHI : public Component {
public:
    Ref<Text> achii;

    void start() override { showScore(); }
    void update() override { showScore(); }

    static void describe(ClassInfo<ACHI>& c);

private:
    void showScore();
};

}  // namespace kestravel
