// The background-music holder: one per run. The first holder to wake becomes the instance and,
// with its Dontdestroyonload, outlives every scene; a copy that a later scene brings destroys
// its own object, so the music never doubles and the menu always drives the same source.
#pragma once
#include "platform/audio/Audio.h"
#include "platform/core/World.h"

namespace kestravel {

class Bgsoundscript : public Component {
public:
    static Bgsoundscript* Instance() { return instance.get(); }
    // The audio source on the current holder's object; null when there is no holder or it
    // carries no source.
    static AudioSource* music();

    void awake() override;

    static void describe(ClassInfo<Bgsoundscript>& c);

private:
    static inline Ref<Bgsoundscript> instance;
};

}  // namespace kestravel
