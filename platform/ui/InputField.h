// A text input field; typed text is cut to the character limit (0 means no limit).
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/ClassInfoFwd.h"

namespace kestravel {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 0;

    // Sets the text as typing would, cut to the limit; returns the text kept.
    const std::string& type(const std::string& typed);

    static void describe(ClassInfo<InputField>& c);
};

}  // namespace kestravel
