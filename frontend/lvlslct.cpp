#include "frontend/lvlslct.h"

#include "ads/AdsManager.h"
#include "platform/app/Log.h"
#include "platform/ui/Button.h"

namespace kestravel {

namespace {
// Frames, not seconds: the ad and the load come on time whatever the time scale.
constexpr int kAdFrames = 26;
constexpr int kLoadFrames = 151;
constexpr int kMainMenuIndex = 1;
const char* const kLevelScene = "Level1";
}  // namespace

void lvlslct::start() { refreshUnlocks(); }

// Every frame, so that a level unlocked while the screen shows (a rewarded video's reward)
// becomes pressable on the next frame.
void lvlslct::update() { refreshUnlocks(); }

void lvlslct::refreshUnlocks() {
    unlockedLevels = prefs().getInt("levels", 0);
    if (unlockedLevels < 0) return;
    for (size_t i = 0; i < LevelsToUnlock.size() && static_cast<int64_t>(i) <= unlockedLevels; ++i)
        LevelsToUnlock[i].with("level button", [&](GameObject& b) {
            if (Button* button = b.getComponent<Button>()) button->interactable = true;
            else warnNotAButton(b);
        });
}

// The scene check refuses such an entry; one set at run time is skipped, with one warning, not
// one per frame.
void lvlslct::warnNotAButton(GameObject& entry) {
    if (warnedNotAButton) return;
    warnedNotAButton = true;
    Log::warn("lvlslct " + gameObject().path() + ": level entry " + entry.path() + " has no Button; skipped");
}

void lvlslct::selection(int level) {
    setActive(loading, true);
    prefs().setInt("levelselect", level);
    startCoroutine("completedads");
    startCoroutine("failedads");
    AdsManager::withInstance("level chosen banners", [](AdsManager& ads) { ads.backLayout(); });
}

void lvlslct::backbtn() { gameObject().world().loadScene(kMainMenuIndex, LoadMode::Now); }

// Plays whatever "levelselect" holds from the last choice.
void lvlslct::Gameplayy() { gameObject().world().loadScene(kLevelScene, LoadMode::Background); }

Routine lvlslct::completedads() {
    int counter = 0;
    co_await nextFrame();
    while (++counter < kLoadFrames) co_await nextFrame();
    gameObject().world().loadScene(kLevelScene, LoadMode::Background);
}

Routine lvlslct::failedads() {
    int counter = 0;
    co_await nextFrame();
    while (++counter < kAdFrames) co_await nextFrame();
    AdsManager::withInstance("level chosen full-screen ad", [](AdsManager& ads) { ads.ShowAdmobVideoNet(); });
}

void lvlslct::describe(ClassInfo<lvlslct>& c) {
    c.field("loading", &lvlslct::loading).field("LevelsToUnlock", &lvlslct::LevelsToUnlock);
    c.op("selection", &lvlslct::selection)
        .op("backbtn", &lvlslct::backbtn)
        .op("Gameplayy", &lvlslct::Gameplayy);
    c.routine("completedads", &lvlslct::completedads).routine("failedads", &lvlslct::failedads);
    c.check([](const lvlslct& l) -> std::optional<std::string> {
        if (!l.loading) return std::string("lvlslct needs its \"loading\" overlay");
        for (size_t i = 0; i < l.LevelsToUnlock.size(); ++i)
            if (!l.LevelsToUnlock[i] || !l.LevelsToUnlock[i]->getComponent<Button>())
                return "LevelsToUnlock item " + std::to_string(i) + " must be an object with a Button";
        return std::nullopt;
    });
}

}  // namespace kestravel
