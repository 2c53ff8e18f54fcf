// What a key reads as: the same rules for the in-memory store and the file store.
#include <climits>

#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace kestravel;

namespace {
using namespace prefs_test;

// The parameter that runs every test below once against each kind of store.
enum class Store { Memory, File };

class PrefsValueTest : public PrefsFileFixture, public ::testing::WithParamInterface<Store> {
protected:
    // The base set-up comes first, so that the log is cleared before openFile can write a warning
    // to it.
    void SetUp() override {
        PrefsFileFixture::SetUp();
        prefs_ = GetParam() == Store::Memory ? Prefs::inMemory() : Prefs::openFile(dbFile());
    }

    // As a member of the derived class it is destroyed before the base's dir_, so the store is
    // gone before its folder object.
    std::unique_ptr<Prefs> prefs_;
};

TEST_P(PrefsValueTest, MissingKeysReadAsTheCallersDefault) {
    EXPECT_EQ(prefs_->getInt("lvlslct"), 0);
    EXPECT_EQ(prefs_->getInt("lvlslct", -3), -3);
    EXPECT_EQ(prefs_->getString("name"), "");
    EXPECT_EQ(prefs_->getString("name", "Hunter"), "Hunter");
    EXPECT_FALSE(prefs_->hasKey("lvlslct"));
    EXPECT_EQ(prefs_->get("lvlslct"), std::nullopt);
    EXPECT_FALSE(prefs_->hasKey("lvlslct")) << "reading a missing key must not create it";
}

TEST_P(PrefsValueTest, KeysMatchExactly) {
    prefs_->setInt("Level1", 7);
    // The near misses differ by case, by a space at either end, by a missing or an extra
    // character, and by being empty. Trimming, case folding or prefix matching would each make one
    // of them hit.
    for (const char* other : {"level1", "LEVEL1", "Level1 ", " Level1", "Level", "Level10", ""}) {
        SCOPED_TRACE(std::string("\"") + other + "\"");
        EXPECT_FALSE(prefs_->hasKey(other));
        EXPECT_EQ(prefs_->getInt(other, -1), -1);
    }
    EXPECT_EQ(prefs_->getInt("Level1"), 7);
}

TEST_P(PrefsValueTest, KeysDifferingOnlyInCaseAreSeparate) {
    prefs_->setInt("score", 1);
    prefs_->setInt("Score", 2);
    prefs_->setString("SCORE", "three");
    EXPECT_EQ(prefs_->getInt("score"), 1);
    EXPECT_EQ(prefs_->getInt("Score"), 2);
    EXPECT_EQ(prefs_->getString("SCORE"), "three");
}

// Neither getter converts. The wrong getter returns the caller's default and leaves the stored
// value as it was, which get then confirms.
TEST_P(PrefsValueTest, AKeyReadAsTheOtherTypeGivesTheDefault) {
    prefs_->setInt("coins", 250);
    prefs_->setString("name", "250");
    EXPECT_EQ(prefs_->getString("coins", "none"), "none");
    EXPECT_EQ(prefs_->getInt("name", -1), -1) << "a string of digits is still a string";
    EXPECT_TRUE(prefs_->hasKey("coins"));
    EXPECT_EQ(prefs_->get("coins"), intValue(250));
    EXPECT_EQ(prefs_->get("name"), stringValue("250"));
}

// One pair of writes to the same key. The name ends up in the test's name, where GoogleTest
// accepts only letters, digits and underscores.
struct Overwrite {
    const char* name;
    PrefValue first;
    PrefValue second;
};

class PrefsOverwriteTest : public PrefsFileFixture,
                           public ::testing::WithParamInterface<std::tuple<Store, Overwrite>> {};

TEST_P(PrefsOverwriteTest, TheLastWriteSetsValueAndType) {
    const auto& [store, c] = GetParam();
    auto prefs = store == Store::Memory ? Prefs::inMemory() : Prefs::openFile(dbFile());
    write(*prefs, "k", c.first);
    write(*prefs, "k", c.second);
    EXPECT_EQ(prefs->get("k"), c.second);
    // The getter of the other type must fall back to its default. For IntThenString, getInt gives
    // -99 and getString gives "x". Neither -99 nor "default" occurs in kOverwrites, so a default
    // cannot pass for a stored value.
    bool isInt = c.second.type == PrefValue::Type::Int;
    EXPECT_EQ(prefs->getInt("k", -99), isInt ? c.second.intValue : -99);
    EXPECT_EQ(prefs->getString("k", "default"), isInt ? "default" : c.second.stringValue);
}

// The pairs cover a change of type in both directions, a change of value within one type, and both
// ends of the int range.
const Overwrite kOverwrites[] = {
    {"IntThenInt", intValue(1), intValue(2)},
    {"IntThenString", intValue(1), stringValue("x")},
    {"StringThenInt", stringValue("x"), intValue(0)},
    {"StringThenEmptyString", stringValue("x"), stringValue("")},
    // Zero and "" are what the other type's slot holds: the type alone must tell them apart.
    {"ZeroThenEmptyString", intValue(0), stringValue("")},
    {"EmptyStringThenZero", stringValue(""), intValue(0)},
    {"Extremes", intValue(INT_MAX), intValue(INT_MIN)},
};

INSTANTIATE_TEST_SUITE_P(Stores, PrefsValueTest, ::testing::Values(Store::Memory, Store::File),
                         [](const auto& info) { return info.param == Store::Memory ? "Memory" : "File"; });

// Two stores times seven pairs make fourteen tests, with names such as Memory_IntThenInt and
// File_Extremes.
INSTANTIATE_TEST_SUITE_P(Stores, PrefsOverwriteTest,
                         ::testing::Combine(::testing::Values(Store::Memory, Store::File),
                                            ::testing::ValuesIn(kOverwrites)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Store::Memory ? "Memory_" : "File_") +
                                    std::get<1>(info.param).name;
                         });
}  // namespace
