// The level controller: sets the level's countdown and target count from "levelselect", counts
// down and shows both on the HUD, ends the level as completed or failed, and answers the buttons
// of the HUD and of the pause, complete, failed and quit panels.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace kestravel {

class GUIManager : public Component {
public:
    static inline Ref<GUIManager> instance;
    static GUIManager* Instance() { return instance.get(); }

    Ref<GameObject> mainMenuObj, gameHUDObj, levelsObj;
    Ref<GameObject> pauseObj;
    Ref<GameObject> gameOverObj;
    Ref<GameObject> levelCompleteObj;
    Ref<GameObject> howToPlayObj, quitObj;
    Ref<GameObject> loadingScreenObj;
    Ref<GameObject> Splash;
    int target = 0;
    Ref<Text> targettext;
    float timermain = 0;
    Ref<Text> timermaintext;
    bool caron = false;
    bool caroff = false;
    Ref<GameObject> gass, brakee, rightt, leftt, pausee, timee, targett;
    Ref<GameObject> playernewgo;
    Ref<GameObject> qut;
    int scoreone = 0;

    // Where rate and share point, and where "more games" goes.
    std::string storePageLink = "https://play.google.com/store/apps/details?id=com.kestravel.hunting";
    std::string developerPageLink = "https://play.google.com/store/apps/dev?id=kestravel";

    static constexpr const char* kShareText = "Kestravel - Simulator Adventure Game : ";

    void awake() override { instance = this; }
    void start() override;
    void update() override;

    std::string GetTimeString(int timeTkn);

    void levelcompleteinvoke();
    void levelcomplete();
    void levelfail();
    void Onstoptimer();

    void OnPause();
    void OnResume();
    void OnPlay();
    void Onbacklevelbtn();
    void OnRestart();
    void OnNextLevel();
    void OnMenu();
    void MainMenu();
    void skip();
    void isload();
    void no();
    void OnQuit();
    void OnShare();
    void rateus();
    void OnMoreApps();
    void OnHowToPlay();
    void StartLevel() {}
    void OnCarOn() { caron = true; }
    void OnCaroff() { caron = false; }

    Routine levelcompleteads();
    Routine levelfailedads();

    static void describe(ClassInfo<GUIManager>& c);

private:
    void applyLevelStart(int level);
    void setHudControls(bool active);
    void activateVehicleControls();
    void setInLevelBanners();
    void setMenuLayoutWithAd();
    void showCountdownAndTarget();
    Routine menuAdsAfterFrames(int frames);

    std::string timeString;
};

}  // namespace kestravel
