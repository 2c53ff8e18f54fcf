// The main-menu controller: applies the stored sound setting ("soundpre": 10 on, 5 off) to the
// sound buttons, the music and the master volume; opens on the main panel, or on the level
// panel once after a finished level ("nextlvl" = 10); arranges the menu banners; runs the
// back-key quit confirmation; and holds the rate, share and more-games links.
#pragma once
#include <string>

#include "platform/core/World.h"

namespace kestravel {

class scripttt : public Component {
public:
    Ref<GameObject> soundonn;   // shown while the sound is on; pressing it switches the sound off
    Ref<GameObject> soundofff;  // shown while the sound is off; pressing it switches the sound on
    Ref<GameObject> mainmenu;
    Ref<GameObject> levelGO;
    Ref<GameObject> quitz;
    std::string storePage = "https://play.google.com/store/apps/details?id=com.kestravel.hunting";
    std::string developerPage = "https://play.google.com/store/apps/dev?id=kestravel";

    // Back-key presses over the whole run; only its parity matters.
    static inline int onetime = 1;
    // Whether the next even count opens the quit confirmation; set anew with each menu scene.
    bool onetimed = true;

    void start() override;
    void update() override;

    void playbtn();
    void Backbtn();
    void quiet();
    void no();
    void yes();
    void soundon();
    void soundoff();
    void rateus();
    void share();
    void more();

    static void describe(ClassInfo<scripttt>& c);

private:
    void applySoundSetting();
    void openFirstPanel();
    void watchBackKey();
};

}  // namespace kestravel
