// The main game state holder of the level scene. The state is written at level start, on resume
// and on how-to-play; nothing reads it back.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace kestravel {

enum class MainStates { MENU = 0, LEVELS = 1, GAME = 2, GAMEOVER = 3, LEVELCOMPLETE = 4, PAUSE = 5, HOWTOPLAY = 6, QUIT = 7, SPLASH = 8 };

class GameManager : public Component {
public:
    static inline Ref<GameManager> instance;
    static GameManager* Instance() { return instance.get(); }

    MainStates mainstate = MainStates::MENU;

    void awake() override { instance = this; }
    void start() override { mainstate = MainStates::MENU; }

    static void describe(ClassInfo<GameManager>& c);
};

}  // namespace kestravel
