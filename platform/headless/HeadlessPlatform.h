// The platform with no window: every system the game uses, with recording backends (a silent
// audio device that keeps a journal, links and shares recorded, the GUI recorder). Tests, the
// headless game and the driver build their worlds on it.
#pragma once
#include "platform/core/Platform.h"

namespace kestravel {

class HeadlessPlatform : public Platform {
public:
    void addSystems(World& world) override;
};

}  // namespace kestravel
