/*
 * Replaces the whole text with what was typed, cut at a character boundary if the limit is
 * positive.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Registry.h"

namespace kestravel {

namespace {
// Counts characters, not bytes, so a limit never splits a UTF-8 sequence.
std::string cutToCharacters(const std::string& s, size_t limit) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: with limit 1, "éa"
        // (3 bytes) is cut at index 2, leaving "é".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == limit) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}
}  // namespace

const std::string& InputField::type(const std::string& typed) {
    // A negative limit counts as none, which also keeps the cast from wrapping.
    text = characterLimit > 0 ? cutToCharacters(typed, static_cast<size_t>(characterLimit)) : typed;
    return text;
}

void InputField::describe(ClassInfo<InputField>& c) {
    c.field("text", &InputField::text).field("characterLimit", &InputField::characterLimit);
}

}  // namespace kestravel
