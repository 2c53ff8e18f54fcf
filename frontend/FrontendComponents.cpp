/*
 * Puts the frontend components into the shared registry under their class names, once however
 * often it is called.
 */
#include "frontend/FrontendComponents.h"

#include "frontend/Bgsoundscript.h"
#include "frontend/Dontdestroyonload.h"
#include "frontend/LevelMarks.h"
#include "frontend/lvlslct.h"
#include "frontend/scripttt.h"
#include "frontend/splash.h"
#include "platform/core/Registry.h"

namespace kestravel {

void registerFrontendComponents() {
    Registry& r = Registry::instance();
    // One name stands for the group, so "scripttt" must stay among those added below.
    if (r.find("scripttt")) return;
    r.add<splash>("splash");
    r.add<scripttt>("scripttt");
    r.add<Bgsoundscript>("Bgsoundscript");
    r.add<Dontdestroyonload>("Dontdestroyonload");
    r.add<lvlslct>("lvlslct");
    r.add<LevelMarks>("LevelMarks");
}

}  // namespace kestravel
