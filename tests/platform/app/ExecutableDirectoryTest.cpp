/*
 * Checks that executableDirectory() returns the build folder, comparing canonical paths so that
 * symlinks cannot make equal folders differ.
 */
#include <gtest/gtest.h>

#include "platform/app/ExecutableDirectory.h"

using namespace kestravel;

TEST(ExecutableDirectory, IsTheFolderOfThisTestProgram) {
    const auto dir = executableDirectory();
    ASSERT_TRUE(dir.has_value());
    EXPECT_EQ(std::filesystem::canonical(*dir), std::filesystem::canonical(KESTRAVEL_BINARY_DIR));
}
