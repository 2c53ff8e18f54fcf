/*
 * Lists the members of the label and of the panel by name as fields; there is no other logic here.
 */
#include "platform/ui/Text.h"

#include "platform/core/Registry.h"

namespace kestravel {

void Text::describe(ClassInfo<Text>& c) {
    c.field("text", &Text::text).field("fontSize", &Text::fontSize).field("caption", &Text::caption).field("icon", &Text::icon);
}

void Image::describe(ClassInfo<Image>& c) { c.field("color", &Image::color).field("alpha", &Image::alpha); }

}  // namespace kestravel
