// The splash screen: shows for 3 s of scaled time, then loads the main menu (build index 1) in
// the background.
#pragma once
#include "platform/core/World.h"

namespace kestravel {

class splash : public Component {
public:
    void start() override;
    void nxtscene();

    static void describe(ClassInfo<splash>& c);
};

}  // namespace kestravel
