// Parsing outside JSON: nesting is bounded while reading, and every fault is one error that says
// where it is.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/JsonParse.h"

using namespace kestravel;

namespace {

// Builds text of a chosen nesting depth to probe the bound of parseJson from both sides, then
// feeds it broken texts and compares the full error message. Strings and streams are both used as
// input, and failures are expected as JsonParseError, whichever way the text is wrong.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonParse, NestingUpToTheBoundParsesAndOneLevelMoreIsRefused) {
    EXPECT_EQ(parseJson(nested(8), 8).dump(), nested(8));
    EXPECT_THROW(parseJson(nested(9), 8), JsonParseError);
    // No bound is passed here, so the default applies, the 600 named in the message.
    std::istringstream deep(R"({"a": )" + nested(1'000'000) + "}");
    try {
        parseJson(deep);
        FAIL() << "a million levels must be refused";
    } catch (const JsonParseError& e) {
        EXPECT_STREQ(e.what(), "JSON nested deeper than 600 levels");
    }
}

TEST(JsonParse, FaultsSayWhereTheyAre) {
    const struct {
        const char* text;
        // Compared in full, including the JSON library's own wording. Positions count from 1: in
        // "[1, 1e400]" the number ends at byte 9, and "[1," runs out at column 4.
        const char* message;
    } cases[] = {
        {"[1, 1e400]", "[json.exception.out_of_range.406] number overflow parsing '1e400' at byte 9"},
        {"[1,", "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing value - "
                "unexpected end of input; expected '[', '{', or a literal"},
        {"{} x", "[json.exception.parse_error.101] parse error at line 1, column 4: syntax error while parsing value - "
                 "invalid literal; last read: '{} x'; expected end of input"},
    };
    for (const auto& c : cases) {
        try {
            parseJson(std::string(c.text));
            // Does not leave the test as FAIL would, so the remaining cases still run.
            ADD_FAILURE() << c.text << " parsed";
        } catch (const JsonParseError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
    EXPECT_EQ(parseJson(std::string(R"({"a": [1, 2.5, "x", null, true]})"))["a"][2], "x");
}

}  // namespace
