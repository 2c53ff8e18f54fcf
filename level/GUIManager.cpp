/*
 * Runs the clock, the HUD and the panels of one level. start() takes the countdown and target
 * count from the stored level number and then goes through OnResume, so a fresh level and a
 * resumed one share the same setup. update() lowers the clock and writes both labels, but ends
 * nothing at zero: the outcome comes through the completion and failure methods. These freeze the
 * game with time scale 0 and start a frame-counted ad routine, and the methods that resume or
 * leave the level set the scale back to 1.
 */
#include "level/GUIManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "ads/AdsManager.h"
#include "level/GameManager.h"
#include "level/TimeString.h"
#include "platform/app/LinkOpener.h"
#include "platform/app/Log.h"
#include "platform/app/ShareSheet.h"
#include "platform/audio/Audio.h"
#include "platform/core/World.h"
#include "player/Activedeactivecargun.h"
#include "player/TriggerEnter.h"

namespace kestravel {

namespace {

// What a level begins with: seconds on the clock and the number shown as its target count.
struct LevelStart {
    float countdown;
    int targets;
};

// Levels 1 to 15.
constexpr std::array<LevelStart, 15> kLevelStarts = {{
    {200, 1}, {200, 1}, {300, 2}, {300, 3}, {300, 3}, {300, 4}, {300, 4}, {300, 3},
    {300, 2}, {300, 4}, {600, 3}, {600, 4}, {600, 3}, {600, 3}, {600, 3},
}};

// The level with this number loads the main menu instead of playing.
constexpr int kBackToMenuLevel = 16;

// A completion adds 5, stopping at the largest stored integer instead of wrapping to a negative.
int raisedScore(int score) { return score > INT_MAX - 5 ? INT_MAX : score + 5; }

// Truncation toward zero, kept inside int for any float the scene or the game may hold.
int truncateSeconds(float seconds) {
    // The check comes first because converting NaN or infinity to int is undefined. The clamp
    // works in double because INT_MAX has no exact float: it would round up to 2147483648 and
    // overflow in the cast. An input of -2.7 gives -2.
    if (!std::isfinite(seconds)) return 0;
    return static_cast<int>(std::clamp<double>(seconds, INT_MIN, INT_MAX));
}

}  // namespace

void GUIManager::start() {
    // The time scale is global, and a level that ended or was paused has set it to 0.
    Time::setTimeScale(1);
    Prefs& stored = gameObject().world().prefs();
    // Inside a level, sound on means a volume of 0.2, against 1 in the menu. A value other than 10
    // or 5 leaves the volume as it was.
    if (stored.getInt("soundpre") == 10) Audio::setMasterVolume(0.2f);
    if (stored.getInt("soundpre") == 5) Audio::setMasterVolume(0);
    applyLevelStart(stored.getInt("levelselect"));
    OnResume();
    // OnResume has just done both of these; the start repeats them.
    activateVehicleControls();
    setInLevelBanners();
}

void GUIManager::applyLevelStart(int level) {
    // Level numbers start at 1 and entries at 0, so level 12 reads entry 11: 600 seconds and 4
    // targets. A number outside 1 to 16 keeps the countdown and target set in the scene.
    if (level >= 1 && level <= static_cast<int>(kLevelStarts.size())) {
        timermain = kLevelStarts[level - 1].countdown;
        target = kLevelStarts[level - 1].targets;
    } else if (level == kBackToMenuLevel) {
        gameObject().world().loadScene("MAINMENU", LoadMode::Background);
    }
}

void GUIManager::update() {
    // The clock depends on the pause panel's own active flag, so hiding that panel in OnResume is
    // what lets it run again.
    if (!activeSelf(pauseObj)) timermain -= Time::deltaTime();
    showCountdownAndTarget();
}

void GUIManager::showCountdownAndTarget() {
    targettext.with("GUIManager.targettext", [this](Text& t) { t.text = std::to_string(target); });
    // After the countdown runs out it goes on below zero until the level ends; the clock shows 00:00
    // rather than "00:0-2".
    const std::string time = GetTimeString(std::max(0, truncateSeconds(timermain)));
    timermaintext.with("GUIManager.timermaintext", [&time](Text& t) { t.text = time; });
}

std::string GUIManager::GetTimeString(int timeTkn) {
    timeString = makeTimeString(timeTkn);
    return timeString;
}

// Hides the controls and the player at once, while the panel follows after a delay of 3. The
// freeze is left to levelcomplete, because a delay in scaled time would not run out at scale 0.
void GUIManager::levelcompleteinvoke() {
    invoke("levelcomplete", 3);
    setHudControls(false);
    setActive(playernewgo, false);
}

void GUIManager::levelcomplete() {
    setActive(levelCompleteObj, true);
    startCoroutine("levelcompleteads");
    Prefs& stored = gameObject().world().prefs();
    // With "levels" at 4, finishing level 5 stores 5 and adds to the score, while replaying level
    // 2 changes neither. An equal number passes as well, so level 4 again adds to the score and
    // leaves "levels" at 4.
    if (stored.getInt("levelselect") >= stored.getInt("levels")) {
        stored.setInt("levels", stored.getInt("levelselect"));
        stored.setInt("Completedscore", raisedScore(stored.getInt("Completedscore")));
    }
    Time::setTimeScale(0);
}

void GUIManager::levelfail() {
    setActive(gameOverObj, true);
    startCoroutine("levelfailedads");
    setHudControls(false);
    setActive(playernewgo, false);
    Time::setTimeScale(0);
    // The labels are written by the next update, which still runs at time scale 0; its scaled
    // frame time is then 0, so the clock stays at 00:00.
    target = 0;
    timermain = 0;
}

// The movers call this after the controller's own update of the frame: the displays are
// refreshed here too, so both show zero in the same frame.
void GUIManager::Onstoptimer() {
    target = 0;
    timermain = 0;
    showCountdownAndTarget();
}

void GUIManager::OnPause() {
    setActive(pauseObj, true);
    setHudControls(false);
    // Pausing shares the completion routine, so it too brings up a full-screen ad and the menu
    // banners after the same frame count.
    startCoroutine("levelcompleteads");
    Time::setTimeScale(0);
}

// Undoes OnPause, and also serves as the second half of start(), so whatever is added here runs at
// every level start too.
void GUIManager::OnResume() {
    setActive(pauseObj, false);
    GameManager::instance.with("GameManager.mainstate", [](GameManager& g) { g.mainstate = MainStates::GAME; });
    Time::setTimeScale(1);
    activateVehicleControls();
    setHudControls(true);
    setInLevelBanners();
}

void GUIManager::OnPlay() { Time::setTimeScale(1); }

void GUIManager::Onbacklevelbtn() { Time::setTimeScale(1); }

// "levelselect" is left unchanged, so the reloaded scene picks the same countdown and target
// again.
void GUIManager::OnRestart() {
    Time::setTimeScale(1);
    gameObject().world().loadScene("Level1", LoadMode::Background);
}

void GUIManager::OnNextLevel() {
    // The menu's scripttt::openFirstPanel looks for this 10, opens on the level panel and then
    // overwrites it.
    gameObject().world().prefs().setInt("nextlvl", 10);
    gameObject().world().loadScene("MAINMENU", LoadMode::Background);
    Time::setTimeScale(1);
}

// Build index 0 is the splash, which goes on to the main menu.
void GUIManager::OnMenu() {
    gameObject().world().loadScene(0, LoadMode::Background);
    Time::setTimeScale(1);
}

void GUIManager::MainMenu() { OnMenu(); }

void GUIManager::skip() {
    AdsManager::withInstance("GUIManager.skip", [](AdsManager& ads) { ads.ShowRewardBasedVideo(); });
}

void GUIManager::isload() { setActive(loadingScreenObj, false); }

void GUIManager::no() { setActive(qut, false); }

void GUIManager::OnQuit() { gameObject().world().quit(); }

void GUIManager::OnShare() { gameObject().world().service<ShareSheet>().share(kShareText, storePageLink); }

void GUIManager::rateus() { gameObject().world().service<LinkOpener>().open(storePageLink); }

void GUIManager::OnMoreApps() { gameObject().world().service<LinkOpener>().open(developerPageLink); }

// Changes only the shared game state and shows no panel; OnResume sets the state back to GAME.
void GUIManager::OnHowToPlay() {
    GameManager::instance.with("GameManager.mainstate", [](GameManager& g) { g.mainstate = MainStates::HOWTOPLAY; });
}

// Hands back the helper's routine directly, so each start has its own frame counter.
Routine GUIManager::levelcompleteads() { return menuAdsAfterFrames(16); }

Routine GUIManager::levelfailedads() { return menuAdsAfterFrames(21); }

// Zero-second waits count frames and resume even at time scale 0, so the ad comes up behind
// the frozen panel.
Routine GUIManager::menuAdsAfterFrames(int limit) {
    // The waits add up to the limit: for 16, one wait comes before the loop and the counter values
    // 1 to 15 give fifteen more. A limit of 1 or less still waits one frame.
    int counter = 0;
    co_await nextFrame();
    while (++counter < limit) co_await nextFrame();
    setMenuLayoutWithAd();
}

// Hiding and showing go through the same list, so a control added here is covered by pause,
// resume, failure and completion alike.
void GUIManager::setHudControls(bool active) {
    for (const Ref<GameObject>* control : {&gass, &brakee, &rightt, &leftt, &pausee, &timee, &targett})
        setActive(*control, active);
}

void GUIManager::activateVehicleControls() {
    // The two objects are checked separately, so a scene that lacks one gets a warning and still
    // has the other's controls switched on.
    Activedeactivecargun* modes = Activedeactivecargun::Instance();
    TriggerEnter* trigger = TriggerEnter::Instance();
    if (!modes) Log::warn("GUIManager: no Activedeactivecargun in the scene; its vehicle controls skipped");
    if (!trigger) Log::warn("GUIManager: no TriggerEnter in the scene; the change button skipped");
    if (modes) setActive(modes->canvasVehicle, true);
    if (trigger) setActive(trigger->ChangeButton, true);
    if (modes)
        for (const Ref<GameObject>* o :
             {&modes->Racegasbtn, &modes->Brakebtn, &modes->MiniCanvastwo, &modes->canvasFour, &modes->canvasThree})
            setActive(*o, true);
}

void GUIManager::setInLevelBanners() {
    AdsManager::withInstance("GUIManager in-level banner layout", [](AdsManager& ads) { ads.inLevelLayout(); });
}

void GUIManager::setMenuLayoutWithAd() {
    AdsManager::withInstance("GUIManager full-screen ad and menu banner layout", [](AdsManager& ads) {
        ads.ShowAdmobVideoNet();
        ads.menuLayout();
    });
}

void GUIManager::describe(ClassInfo<GUIManager>& c) {
    c.field("mainMenuObj", &GUIManager::mainMenuObj).field("gameHUDObj", &GUIManager::gameHUDObj);
    c.field("levelsObj", &GUIManager::levelsObj).field("pauseObj", &GUIManager::pauseObj);
    c.field("gameOverObj", &GUIManager::gameOverObj).field("levelCompleteObj", &GUIManager::levelCompleteObj);
    c.field("howToPlayObj", &GUIManager::howToPlayObj).field("quitObj", &GUIManager::quitObj);
    c.field("loadingScreenObj", &GUIManager::loadingScreenObj).field("Splash", &GUIManager::Splash);
    c.field("target", &GUIManager::target).field("targettext", &GUIManager::targettext);
    c.field("timermain", &GUIManager::timermain).field("timermaintext", &GUIManager::timermaintext);
    c.field("caron", &GUIManager::caron).field("caroff", &GUIManager::caroff);
    c.field("gass", &GUIManager::gass).field("brakee", &GUIManager::brakee).field("rightt", &GUIManager::rightt);
    c.field("leftt", &GUIManager::leftt).field("pausee", &GUIManager::pausee).field("timee", &GUIManager::timee);
    c.field("targett", &GUIManager::targett).field("playernewgo", &GUIManager::playernewgo);
    c.field("qut", &GUIManager::qut).field("scoreone", &GUIManager::scoreone);
    c.field("storePageLink", &GUIManager::storePageLink).field("developerPageLink", &GUIManager::developerPageLink);

    c.op("levelcompleteinvoke", &GUIManager::levelcompleteinvoke).op("levelcomplete", &GUIManager::levelcomplete);
    c.op("levelfail", &GUIManager::levelfail).op("Onstoptimer", &GUIManager::Onstoptimer);
    c.op("OnPause", &GUIManager::OnPause).op("OnResume", &GUIManager::OnResume).op("OnPlay", &GUIManager::OnPlay);
    c.op("Onbacklevelbtn", &GUIManager::Onbacklevelbtn).op("OnRestart", &GUIManager::OnRestart);
    c.op("OnNextLevel", &GUIManager::OnNextLevel).op("OnMenu", &GUIManager::OnMenu).op("MainMenu", &GUIManager::MainMenu);
    c.op("skip", &GUIManager::skip).op("isload", &GUIManager::isload).op("no", &GUIManager::no);
    c.op("OnQuit", &GUIManager::OnQuit).op("OnShare", &GUIManager::OnShare).op("rateus", &GUIManager::rateus);
    c.op("OnMoreApps", &GUIManager::OnMoreApps).op("OnHowToPlay", &GUIManager::OnHowToPlay);
    c.op("StartLevel", &GUIManager::StartLevel).op("OnCarOn", &GUIManager::OnCarOn).op("OnCaroff", &GUIManager::OnCaroff);
    // startCoroutine uses these two names as strings, and invoke uses "levelcomplete" above in the
    // same way; renaming one means changing both places.
    c.routine("levelcompleteads", &GUIManager::levelcompleteads).routine("levelfailedads", &GUIManager::levelfailedads);

    // Clears the static pointer on a reset, so it doesn't go on pointing at a controller from an
    // earlier run.
    c.statics([] { instance = nullptr; });
    // The HUD labels are written every frame, so a scene without them is a scene fault.
    c.check([](const GUIManager& g) -> std::optional<std::string> {
        if (!g.targettext) return "GUIManager needs its label \"targettext\"";
        if (!g.timermaintext) return "GUIManager needs its label \"timermaintext\"";
        return std::nullopt;
    });
}

}  // namespace kestravel
