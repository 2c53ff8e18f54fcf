/*
 * Runs the menu from two sources, the stored settings and the back key. At start the sound setting
 * is applied first and then one of two panels is opened; after that each frame only checks the
 * back key, and the button methods do the rest. Each method that changes panels sets the main and
 * level panels explicitly, so it doesn't depend on which was showing before. The sound choice
 * lives in the stored preferences, while the quit confirmation depends on the static counter and
 * the per-scene flag together.
 */
#include "frontend/scripttt.h"

#include "ads/AdsManager.h"
#include "frontend/Bgsoundscript.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/ShareSheet.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"

namespace kestravel {

namespace {
// GUIManager::start compares "soundpre" with the same 10 and 5 as plain numbers, so a change here
// has to be made there too.
constexpr int kSoundOn = 10;
constexpr int kSoundOff = 5;
// GUIManager::OnNextLevel writes this 10 into "nextlvl" before it loads the menu; the two values
// must stay equal.
constexpr int kOpenLevelPanel = 10;
constexpr int kLevelPanelOpened = 1;
const char* const kShareText = "Kestravel 3D - Simulator Viro Game : ";

void playMusic() {
    // A null music source is an accepted case: it gives a warning, and the buttons and volume are
    // still set by the caller.
    if (AudioSource* music = Bgsoundscript::music()) music->play();
    else Log::warn("main menu: no music holder, music not played");
}

void pauseMusic() {
    if (AudioSource* music = Bgsoundscript::music()) music->pause();
    else Log::warn("main menu: no music holder, music not paused");
}
}  // namespace

void scripttt::start() {
    applySoundSetting();
    openFirstPanel();
}

void scripttt::update() { watchBackKey(); }

// "soundpre" is read twice on purpose: a value other than 10 or 5 leaves the buttons, the
// music and the volume as the scene has them.
void scripttt::applySoundSetting() {
    Prefs& p = prefs();
    // With nothing stored, 10 is written before the checks below read it, so a first start takes
    // the sound-on branch in the same call.
    if (!p.hasKey("soundpre")) {
        p.setInt("soundpre", kSoundOn);
        Audio::setMasterVolume(1);
    }
    if (p.getInt("soundpre") == kSoundOn) {
        setActive(soundonn, true);
        setActive(soundofff, false);
        playMusic();
        Audio::setMasterVolume(1);
    }
    if (p.getInt("soundpre") == kSoundOff) {
        setActive(soundonn, false);
        setActive(soundofff, true);
        pauseMusic();
        Audio::setMasterVolume(0);
    }
}

// A finished level asks, through "nextlvl" = 10, for one start on the level panel; writing 1
// back makes the next menu start open on the main panel again.
void scripttt::openFirstPanel() {
    if (prefs().getInt("nextlvl") == kOpenLevelPanel) {
        setActive(mainmenu, false);
        setActive(levelGO, true);
        prefs().setInt("nextlvl", kLevelPanelOpened);
        AdsManager::withInstance("main menu selection layout", [](AdsManager& ads) { ads.selectionLayout(); });
        // Leaving here keeps the lines below from showing the main panel over the level panel.
        return;
    }
    setActive(mainmenu, true);
    setActive(levelGO, false);
    AdsManager::withInstance("main menu layout", [](AdsManager& ads) { ads.menuLayout(); });
}

// The phone's back button: one press opens the quit confirmation, the next closes it. The
// counter outlives the scene, so a menu loaded with an even count opens the confirmation at once.
void scripttt::watchBackKey() {
    if (Input::getKeyDown("Escape")) ++onetime;
    // The flag lets each branch run once per change of parity. At start the count is 1 and the
    // flag true, so nothing happens; a press makes it 2, which calls quiet() and clears the flag;
    // the next makes it 3, which calls no() and sets the flag again.
    const bool even = onetime % 2 == 0;
    if (even && onetimed) {
        quiet();
        onetimed = false;
    } else if (!even && !onetimed) {
        no();
        // Must follow no(), which clears the flag; in the other order this branch would run again
        // every frame.
        onetimed = true;
    }
}

void scripttt::playbtn() {
    setActive(mainmenu, false);
    setActive(levelGO, true);
    AdsManager::withInstance("play button banners", [](AdsManager& ads) { ads.playLayout(); });
}

void scripttt::Backbtn() {
    setActive(mainmenu, true);
    setActive(levelGO, false);
    AdsManager::withInstance("back button banners", [](AdsManager& ads) { ads.backLayout(); });
}

// Leaves onetimed alone; watchBackKey clears it after the call.
void scripttt::quiet() {
    setActive(mainmenu, false);
    setActive(levelGO, false);
    setActive(quitz, true);
}

void scripttt::no() {
    setActive(mainmenu, true);
    setActive(levelGO, false);
    setActive(quitz, false);
    // While the count is even, the cleared flag stops watchBackKey from opening the confirmation
    // again on the next frame. At an odd count the next update calls no() once more and sets the
    // flag.
    onetimed = false;
}

void scripttt::yes() { gameObject().world().quit(); }

// Switches the sound off. The stored 5 is what the next menu start and level start read, and the
// other lines make the change take effect now.
void scripttt::soundon() {
    prefs().setInt("soundpre", kSoundOff);
    setActive(soundonn, false);
    setActive(soundofff, true);
    Audio::setMasterVolume(0);
    pauseMusic();
}

void scripttt::soundoff() {
    prefs().setInt("soundpre", kSoundOn);
    setActive(soundonn, true);
    setActive(soundofff, false);
    playMusic();
    Audio::setMasterVolume(1);
}

void scripttt::rateus() { gameObject().world().service<LinkOpener>().open(storePage); }

void scripttt::share() { gameObject().world().service<ShareSheet>().share(kShareText, storePage); }

void scripttt::more() { gameObject().world().service<LinkOpener>().open(developerPage); }

void scripttt::describe(ClassInfo<scripttt>& c) {
    c.field("soundonn", &scripttt::soundonn)
        .field("soundofff", &scripttt::soundofff)
        .field("mainmenu", &scripttt::mainmenu)
        .field("levelGO", &scripttt::levelGO)
        .field("quitz", &scripttt::quitz)
        .field("storePage", &scripttt::storePage)
        .field("developerPage", &scripttt::developerPage)
        .field("onetimed", &scripttt::onetimed);
    c.readOnly("onetime", [](const scripttt&) { return onetime; }, "is the run's back-key counter and read-only");
    c.op("playbtn", &scripttt::playbtn)
        .op("Backbtn", &scripttt::Backbtn)
        .op("quiet", &scripttt::quiet)
        .op("no", &scripttt::no)
        .op("yes", &scripttt::yes)
        .op("soundon", &scripttt::soundon)
        .op("soundoff", &scripttt::soundoff)
        .op("rateus", &scripttt::rateus)
        .op("share", &scripttt::share)
        .op("more", &scripttt::more);
    // The reset value has to be odd like the initial one: an even count with onetimed true would
    // open the quit confirmation on the first update.
    c.statics([] { onetime = 1; });
    // Names the first unbound object in table order and stops there; a complete set gives nullopt.
    c.check([](const scripttt& s) -> std::optional<std::string> {
        const std::pair<const char*, const Ref<GameObject>*> panels[] = {
            {"soundonn", &s.soundonn}, {"soundofff", &s.soundofff}, {"mainmenu", &s.mainmenu},
            {"levelGO", &s.levelGO},   {"quitz", &s.quitz}};
        for (const auto& [name, ref] : panels)
            if (!*ref) return std::string("scripttt needs its \"") + name + "\" object";
        return std::nullopt;
    });
}

}  // namespace kestravel
