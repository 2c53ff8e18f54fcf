/*
 * Claims the shared instance in awake(); music() looks the source up through it on every call.
 */
#include "frontend/Bgsoundscript.h"

namespace kestravel {

AudioSource* Bgsoundscript::music() {
    Bgsoundscript* holder = Instance();
    return holder ? holder->getComponent<AudioSource>() : nullptr;
}

void Bgsoundscript::awake() {
    if (instance && instance.get() != this) {
        // Returns with `instance` untouched, so the first holder keeps its place.
        gameObject().world().destroy(gameObject());
        return;
    }
    instance = this;
}

void Bgsoundscript::describe(ClassInfo<Bgsoundscript>& c) {
    c.statics([] { instance = nullptr; });
}

}  // namespace kestravel
