// What the view follows when no camera is active: from behind and above the object, along its
// heading, looking a little ahead of it, catching up with its moves after a short lag.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class CameraTarget : public Component {
public:
    float distance = 9.0f;   // behind the object, in metres
    float height = 3.5f;     // above the point looked at
    float lookAhead = 0.0f;  // how far ahead of the object the view aims
    float lag = 0.0f;        // seconds the view takes to catch up most of a move; 0 follows at once

    static void describe(ClassInfo<CameraTarget>& c);
};

}  // namespace kestravel
