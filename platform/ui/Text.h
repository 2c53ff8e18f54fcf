// Retained on-screen controls: a text label, an image/panel, a button with its interactable
// flag and bound operations, and an input field with a character limit.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Text : public Component {
public:
    std::string text;
    int fontSize = 24;
    static void describe(ClassInfo<Text>& c) { c.field("text", &Text::text).field("fontSize", &Text::fontSize); }
};

// A plain panel or picture; its colour is all a headless run keeps of it.
class Image : public Component {
public:
    glm::vec3 color{1.0f};
    float alpha = 1.0f;
    static void describe(ClassInfo<Image>& c) { c.field("color", &Image::color).field("alpha", &Image::alpha); }
};
