// Fields with accessors: a property's writes reach its setter only with a value its codec takes,
// and a read-only field answers reads and refuses writes, through the one registry call that the
// scene loader and the driver share.
#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

using namespace kestravel;

namespace {

// A test component holding one integer is registered with read-write and read-only properties, and
// the tests then reach it by field name through readField and writeField. Its setter counts the
// calls it gets, which lets a test tell a refused write from one that arrived. The fixture
// registers the type, builds a world and puts a new dial at level 3 in it for each test.
class Dial : public Component {
public:
    int level() const { return level_; }
    void setLevel(int level) {
        // A negative level is stored as 0 and still counts as a write: -5 leaves level_ at 0 and
        // adds one to writes.
        level_ = level < 0 ? 0 : level;
        ++writes;
    }
    std::string label() const { return "level " + std::to_string(level_); }
    int writes = 0;

    static void describe(ClassInfo<Dial>& c) {
        // The writer of "half" goes through setLevel, so it shares the clamp and the count:
        // writing 4 stores 8.
        c.property("level", &Dial::level, &Dial::setLevel)
            .property("half", [](const Dial& d) { return d.level_ / 2; }, [](Dial& d, int half) { d.setLevel(half * 2); })
            .readOnly("label", &Dial::label, "is read-only: it follows the level")
            .readOnly("plain", &Dial::label);
    }

private:
    int level_ = 3;
};

struct NoPaths : PathResolver {
    GameObject* resolve(const std::string&) const override { return nullptr; }
};

class Properties : public ::testing::Test {
protected:
    // Registered before the world, whose members make the dial.
    static WorldOptions options() {
        // The registry outlives the fixture, which is built anew for each test, so the type is
        // added once and found afterwards.
        if (!Registry::instance().find("Dial")) Registry::instance().add<Dial>("Dial");
        return {};
    }
    // Members initialise in declaration order: options() registers Dial, then the world is made,
    // then the dial in it.
    World world{options()};
    Dial& dial = *world.createObject("dial").addComponent<Dial>();
};

TEST_F(Properties, ReadsGoThroughTheGetterAndWritesThroughTheSetter) {
    EXPECT_EQ(readField(dial, "level"), 3);
    EXPECT_EQ(readField(dial, "label"), "level 3");
    writeField(dial, "level", -5, NoPaths());
    EXPECT_EQ(dial.writes, 1);
    EXPECT_EQ(readField(dial, "level"), 0) << "the setter's own rule holds";
    writeField(dial, "half", 4, NoPaths());
    EXPECT_EQ(readField(dial, "level"), 8);
    EXPECT_EQ(readField(dial, "half"), 4);
}

TEST_F(Properties, RefusedWritesNameTheFieldAndLeaveTheComponentAlone) {
    struct Case {
        const char* field;
        Json value;
        const char* error;
    };
    const Case cases[] = {
        {"level", "high", "field \"level\" of Dial: expects an integer, got a string"},
        {"label", "x", "field \"label\" of Dial: is read-only: it follows the level"},
        {"plain", "x", "field \"plain\" of Dial: is read-only"},
        {"volume", 1, "Dial has no field \"volume\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            writeField(dial, c.field, c.value, NoPaths());
            ADD_FAILURE() << "the write went through";
        } catch (const FieldError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // The count matters beside the level: a setter called with 3 would leave the level looking
    // untouched.
    EXPECT_EQ(dial.writes, 0);
    EXPECT_EQ(readField(dial, "level"), 3);
    EXPECT_THROW(readField(dial, "volume"), FieldError);
}

}  // namespace
