// Where the data folder is: the flag, else the environment variable, else SDL's per-user folder.
#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace kestravel;

namespace {
using namespace prefs_test;

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        // The old value is copied into a string because setenv or unsetenv may invalidate the
        // pointer getenv returned. A variable that was not set leaves old_ empty, so the
        // destructor unsets it again instead of setting it to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

enum class From { Flag, Env, Xdg };

struct Source {
    const char* name;
    // nullopt means the source is not given at all, while "" means it is given but empty; the
    // table has rows for both.
    std::optional<std::string> flag;  // relative to the scratch folder
    std::optional<std::string> env;
    From expected;
};

const Source kSources[] = {
    {"FlagWinsOverEnv", "flag/dir", "env/dir", From::Flag},
    {"FlagAlone", "flag/deep/dir", std::nullopt, From::Flag},
    {"EnvWithoutFlag", std::nullopt, "env/dir", From::Env},
    {"EmptyFlagFallsToEnv", "", "env/dir", From::Env},
    {"NeitherGivesXdg", std::nullopt, std::nullopt, From::Xdg},
    {"EmptyEnvGivesXdg", std::nullopt, "", From::Xdg},
};

class DataDirectoryTest : public PrefsFileFixture, public ::testing::WithParamInterface<Source> {};

TEST_P(DataDirectoryTest, ComesFromTheFirstSourceGivenAndExists) {
    const Source& s = GetParam();
    auto inScratch = [&](const std::optional<std::string>& rel) -> std::optional<std::string> {
        // Absent and empty values pass through unchanged. Joining "" to the scratch folder would
        // give a non-empty path, and the EmptyFlag and EmptyEnv rows would no longer test what
        // they name.
        if (!rel || rel->empty()) return rel;
        return (dir_.path() / *rel).string();
    };
    ScopedEnv env("KESTRAVEL_DATA_DIR", inScratch(s.env));
    // Set for every row, so that the per-user fallback lands in the scratch folder and not in the
    // real home of whoever runs the tests.
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").string());

    fs::path dir = dataDirectory(inScratch(s.flag));

    fs::path expected = s.expected == From::Flag  ? fs::path(*inScratch(s.flag))
                        : s.expected == From::Env ? fs::path(*inScratch(s.env))
                                                  : dir_ / "xdg" / "kestravel";
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    // Compares the folders themselves and not their spelling, so a trailing slash makes no
    // difference. Both must exist for this, hence the ASSERT before it.
    EXPECT_TRUE(fs::equivalent(dir, expected)) << dir << " vs " << expected;
    EXPECT_TRUE(warnings().empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, DataDirectoryTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

using DataDirectoryStoreTest = PrefsFileFixture;

TEST_F(DataDirectoryStoreTest, AStoreInTheDataDirectoryKeepsItsValues) {
    ScopedEnv env("KESTRAVEL_DATA_DIR", (dir_ / "data").string());
    fs::path file = dataDirectory(std::nullopt) / "prefs.db";
    // The temporary store is destroyed at the end of this statement, and that close commits the
    // value before the next line opens the file again.
    Prefs::openFile(file)->setString("name", "Ann");
    EXPECT_EQ(Prefs::openFile(dataDirectory(std::nullopt) / "prefs.db")->getString("name"), "Ann");
}
}  // namespace
