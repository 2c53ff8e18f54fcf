/*
 * Runs LinkOpener over a list of links it must accept and a list it must refuse, and judges it by
 * three things: the result of open(), the list in opened() and the lines left in the Log. The Log
 * is shared by the whole process, so the fixture empties it before each test and the loops empty
 * it again before each link. Refusals are tried in both windowed and headless mode, acceptance
 * only headless.
 */
#include "platform/app/LinkOpener.h"

#include <gtest/gtest.h>

#include "platform/app/Log.h"

using namespace kestravel;

namespace {
class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
};

TEST_F(LinkOpenerTest, AcceptsAbsoluteWebLinksAndRecordsThem) {
    const char* accepted[] = {
        "http://example.com",
        "https://example.com/games?id=12#top",
        "HTTPS://Example.com/Store",
        "HtTp://127.0.0.1:8787/board",
        "http://[::1]:8080/",
        "https://player@example.com/profile",
    };
    LinkOpener links(false);
    for (const char* url : accepted) {
        SCOPED_TRACE(url);
        Log::clear();
        EXPECT_TRUE(links.open(url));
        EXPECT_EQ(Log::lines(), std::vector<std::string>{std::string("open link: ") + url});
    }
    // The opener lives through the whole loop, so its list holds every link in the order opened,
    // with the case unchanged.
    EXPECT_EQ(links.opened(), std::vector<std::string>(std::begin(accepted), std::end(accepted)));
}

TEST_F(LinkOpenerTest, RefusesEverythingElseWithOneWarning) {
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "data:text/html,<b>hi</b>",
        "mailto:someone@example.com",
        "ftp://example.com/file",
        "/relative/path",
        "example.com",
        "http:/example.com",
        "httpx://example.com",
        "http://",
        "https://",
        "http:///path",
        "http://:80/",
        "http://user@/",
        "http://[]/",
        " http://example.com",
        "http://exa mple.com",
        "http://example.com/\nrm -rf ~",
        "http://example.com/\r\n",
        "http://example.com/\ttab",
        "http://example.com/\x7f",
        "http://example.com/ ; reboot",
    };
    for (bool windowed : {false, true}) {
        LinkOpener links(windowed);
        for (const char* url : refused) {
            SCOPED_TRACE(std::string(windowed ? "windowed " : "headless ") + "\"" + url + "\"");
            Log::clear();
            EXPECT_FALSE(links.open(url));
            // ASSERT rather than EXPECT, because the next lines index element 0.
            ASSERT_EQ(Log::lines().size(), 1u);
            EXPECT_EQ(Log::lines()[0].rfind("warning: ", 0), 0u);
            // Some refused links contain line breaks; the warning about them must still be a
            // single line.
            EXPECT_EQ(Log::lines()[0].find_first_of("\r\n"), std::string::npos);
        }
        EXPECT_TRUE(links.opened().empty());
    }
}
}  // namespace
