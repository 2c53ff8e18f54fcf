// The board's page in a real headless Chromium: the rows render in a table, and a name that
// looks like markup stays text.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>

#include "tests/services/board/ServerProcess.h"

using namespace kestravel;

namespace {

// The page's DOM after Chromium has parsed and rendered it.
std::string renderedDom(const std::string& url) {
    // A missing browser makes requireProgram record a failure and throw, so the test fails instead
    // of being skipped.
    const std::string chromium = requireProgram("chromium");
    const ScratchDir profile;
    // The timeout ends a browser that hangs, which would otherwise block the read below. Dropping
    // stderr does not matter to the checks, since popen reads stdout, where --dump-dom prints.
    const std::string command = "timeout 60 " + chromium + " --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir=" +
                                profile.path().string() + " --dump-dom '" + url + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    std::string dom;
    char buffer[4096];
    // fread returns 0 at the end of the output. The buffer has no terminating zero, so exactly n
    // bytes are appended.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) dom.append(buffer, n);
    pclose(out);
    return dom;
}

TEST(BoardPage, RendersTheRowsInChromiumWithMarkupInNamesAsText) {
    BoardProcess board({"--rate", "0"});
    // The second name decodes to <b>x<b>, with two opening tags.
    for (const char* post : {"/add-pipe/Ann/35", "/add-pipe/%3Cb%3Ex%3Cb%3E/20", "/add-pipe/Tom%20%26%20Jo/5"})
        ASSERT_EQ(board.get("/" + board.privateCode() + post)->status, 200);

    const std::string dom = renderedDom("http://127.0.0.1:" + std::to_string(board.port()) + "/" + board.publicCode());
    ASSERT_NE(dom.find("<table>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>default · Kestravel leaderboard</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<meta name=\"viewport\""), std::string::npos);
    // Rows come by falling score, 35, 20, 5, so Ann has rank 1.
    EXPECT_NE(dom.find("<td class=\"n\">1</td><td class=\"name\">Ann</td><td class=\"n\">35</td>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<td class=\"n\">2</td><td class=\"name\">&lt;b&gt;x&lt;b&gt;</td><td class=\"n\">20</td>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<td class=\"name\">Tom &amp; Jo</td>"), std::string::npos) << dom;
    // Chromium writes a "<" inside text as &lt;, so a literal <b> here would mean that a name had
    // created an element.
    EXPECT_EQ(dom.find("<b>"), std::string::npos) << "a name became markup";
}

}  // namespace
