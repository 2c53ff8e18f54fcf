// The driver's command table in the process: what "hello" and --help list is what answers, and
// field errors read the same through the driver as through a scene file.
#include <gtest/gtest.h>

#include <set>

#include "app/Driver.h"
#include "platform/ui/Text.h"
#include "tests/support/GameWorld.h"

using namespace kestravel;

namespace {

// Compares three views of the driver's commands: the list in the answer to "hello", the help text
// and what the driver really answers. Each listed name is sent back as a bare request, so a
// command that is listed but not handled shows up. The second test sends field requests that must
// fail and checks their exact messages. Both call the driver directly, with a fresh game world for
// each.
TEST(DriverTable, HelloAndHelpListEveryCommandOnceAndEachAnswers) {
    GameWorld game;
    Driver driver(game.world);
    const nlohmann::json hello = driver.handle({{"cmd", "hello"}});
    ASSERT_TRUE(hello["ok"]);
    std::set<std::string> seen;
    const std::string help = Driver::help();
    for (const auto& name : hello["commands"]) {
        const std::string command = name.get<std::string>();
        EXPECT_TRUE(seen.insert(command).second) << command << " listed twice";
        // The spaces on both sides keep a short name from being found inside a longer one.
        EXPECT_NE(help.find("  " + command + " "), std::string::npos) << command << " missing from --help";
        // Checked in the lists only and not sent, since the loop still needs the driver.
        if (command == "quit") continue;
        // Without arguments many commands may refuse, which is fine; only the answer for an
        // unknown command fails the test.
        const nlohmann::json answer = driver.handle({{"cmd", command}});
        if (!answer["ok"]) {
            EXPECT_EQ(answer["error"].get<std::string>().find("unknown command"), std::string::npos) << command;
        }
    }
    // The set holds each name once, so equal sizes mean that "hello" leaves no command out.
    EXPECT_EQ(seen.size(), Driver::commands().size());
    EXPECT_EQ(driver.handle({{"cmd", "dance"}})["error"], "unknown command \"dance\"");
}

// Errors are compared in full, because the text has to tell a user which field of which class was
// wrong.
TEST(DriverTable, FieldErrorsNameTheFieldAndTheClass) {
    GameWorld game;
    Driver driver(game.world);
    GameObject& o = game.world.createObject("label");
    o.addComponent<Text>();
    struct Case {
        nlohmann::json request;
        std::string error;
    };
    // An unknown field gives the same message for reading and writing; the last case has a known
    // field but a value of the wrong type.
    const std::vector<Case> cases = {
        {{{"cmd", "get"}, {"path", "/label"}, {"component", "Text"}, {"field", "colour"}}, "Text has no field \"colour\""},
        {{{"cmd", "set"}, {"path", "/label"}, {"component", "Text"}, {"field", "colour"}, {"value", 1}},
         "Text has no field \"colour\""},
        {{{"cmd", "set"}, {"path", "/label"}, {"component", "Text"}, {"field", "text"}, {"value", 1}},
         "field \"text\" of Text: expects a string, got an integer"},
    };
    for (const Case& c : cases) {
        const nlohmann::json answer = driver.handle(c.request);
        EXPECT_FALSE(answer["ok"]) << c.request;
        EXPECT_EQ(answer["error"], c.error) << c.request;
    }
    // A correct write to the same field still works after the refusals.
    ASSERT_TRUE(driver.handle({{"cmd", "set"}, {"path", "/label"}, {"component", "Text"}, {"field", "text"}, {"value", "hi"}})["ok"]);
    EXPECT_EQ(driver.handle({{"cmd", "get"}, {"path", "/label"}, {"component", "Text"}, {"field", "text"}})["value"], "hi");
}

}  // namespace
