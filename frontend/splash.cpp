/*
 * start() schedules nxtscene by name, so the string there and the one registered in describe()
 * must stay the same.
 */
#include "frontend/splash.h"

namespace kestravel {

namespace {
constexpr float kSplashSeconds = 3;
constexpr int kMainMenuIndex = 1;
}  // namespace

void splash::start() { invoke("nxtscene", kSplashSeconds); }

void splash::nxtscene() { gameObject().world().loadScene(kMainMenuIndex, LoadMode::Background); }

void splash::describe(ClassInfo<splash>& c) { c.op("nxtscene", &splash::nxtscene); }

}  // namespace kestravel
