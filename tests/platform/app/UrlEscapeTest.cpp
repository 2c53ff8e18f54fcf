/*
 * Checks escapeUrl() and unescapeUrl() against one table, in both directions, then feeds
 * unescapeUrl() malformed input, for which it must return no value.
 */
#include <gtest/gtest.h>

#include "platform/app/UrlEscape.h"

using namespace kestravel;

namespace {

TEST(UrlEscape, EscapesEveryByteOutsideTheUnreservedSet) {
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"Ann", "Ann"},
        {"A-Z_a.z~09", "A-Z_a.z~09"},
        {"Ann Lee", "Ann%20Lee"},
        {"a/b|c", "a%2Fb%7Cc"},
        {"100%", "100%25"},
        {"x+y?&=#", "x%2By%3F%26%3D%23"},
        {"Jürgen", "J%C3%BCrgen"},
        {"名前", "%E5%90%8D%E5%89%8D"},
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeUrl(c.text), c.escaped) << c.text;
        EXPECT_EQ(unescapeUrl(c.escaped), c.text) << c.escaped;
    }
}

TEST(UrlEscape, UnescapeRefusesBrokenPercentSequences) {
    // In "a%%20" the first percent sign is followed by "%2", which is not a pair of hex digits.
    for (const char* bad : {"%", "%4", "abc%", "%G0", "%0g", "a%%20"}) EXPECT_FALSE(unescapeUrl(bad).has_value()) << bad;
    // Hex digits may be in either case, and a plus sign stays a plus sign instead of becoming a
    // space.
    EXPECT_EQ(unescapeUrl("%7c%7C+"), "||+");
}

}  // namespace
