// Retained on-screen controls: a text label, an image/panel, a button with its interactable
// flag and bound operations, and an input field with a character limit.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    // Shown before the text, smaller, to say what a bare value means ("Time" before "03:19");
    // never part of the text itself, which game code writes and reads.
    std::string caption;
    // A picture a window draws in place of the caption's word: "clock" or "animal".
    std::string icon;
    static void describe(ClassInfo<Text>& c);
};

// A plain panel or picture; its colour is all a headless run keeps of it.
class Image : public Component {
public:
    glm::vec3 color{1.0f};
    float alpha = 1.0f;
    static void describe(ClassInfo<Image>& c);
};

}  // namespace kestravel
