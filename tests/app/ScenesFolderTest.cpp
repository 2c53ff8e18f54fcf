// Where the game looks for its scenes: the flag, the environment, beside the binary (the build
// folder), then ../share/kestravel/scenes (an installed tree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/ScenesFolder.h"
#include "tests/support/ScratchDir.h"

using namespace kestravel;

namespace {
namespace fs = std::filesystem;

// Builds small folder trees in a scratch directory and checks which scenes folder the search
// picks, or that it picks none. The environment variable is saved and removed before each test and
// put back afterwards if it was set, so the machine's own setting cannot decide a result. The
// scratch directory is declared before the reference to its path, which depends on it.
class ScenesFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("KESTRAVEL_SCENES_DIR")) oldEnv_ = old;
        unsetenv("KESTRAVEL_SCENES_DIR");
    }
    void TearDown() override {
        if (oldEnv_) setenv("KESTRAVEL_SCENES_DIR", oldEnv_->c_str(), 1);
    }
    fs::path scenesAt(const fs::path& relative) {
        fs::create_directories(root_ / relative);
        std::ofstream(root_ / relative / "build.json") << "{}";
        return root_ / relative;
    }
    ScratchDir scratch_;
    const fs::path& root_ = scratch_.path();
    std::optional<std::string> oldEnv_;
};

TEST_F(ScenesFolderTest, InstalledTreeIsFoundFromItsBinFolder) {
    // The search starts from usr/bin and reaches this folder by way of its parent.
    const fs::path installed = scenesAt("usr/share/kestravel/scenes");
    fs::create_directories(root_ / "usr/bin");
    EXPECT_EQ(findScenesFolder(std::nullopt, root_ / "usr/bin"), installed);
}

// Both places hold a build.json here, so only their order decides.
TEST_F(ScenesFolderTest, ScenesBesideTheBinaryComeBeforeTheInstalledOnes) {
    scenesAt("usr/share/kestravel/scenes");
    const fs::path beside = scenesAt("usr/bin/scenes");
    EXPECT_EQ(findScenesFolder(std::nullopt, root_ / "usr/bin"), beside);
}

TEST_F(ScenesFolderTest, FlagThenEnvironmentOverrideTheBinarysPlace) {
    scenesAt("usr/bin/scenes");
    // This folder is never created: the variable and the flag are taken as given, without looking
    // for a build.json.
    setenv("KESTRAVEL_SCENES_DIR", (root_ / "from-env").c_str(), 1);
    EXPECT_EQ(findScenesFolder(std::nullopt, root_ / "usr/bin"), root_ / "from-env");
    // The variable is still set, so this also shows that the flag wins over it.
    EXPECT_EQ(findScenesFolder("/from/flag", root_ / "usr/bin"), fs::path("/from/flag"));
}

TEST_F(ScenesFolderTest, NothingFoundIsReportedNotGuessed) {
    fs::create_directories(root_ / "usr/bin/scenes");  // a folder without build.json does not count
    EXPECT_EQ(findScenesFolder(std::nullopt, root_ / "usr/bin"), std::nullopt);
    // With no folder known for the binary there is nowhere left to look.
    EXPECT_EQ(findScenesFolder(std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
