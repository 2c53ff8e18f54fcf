// The file as others see it: two games on one data folder, a file busy at start-up, a disk that
// fails to read and a folder that cannot be written. None of them may throw good values away.
#include "tests/platform/prefs/FaultyVfs.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace kestravel;

namespace {
using namespace prefs_test;

std::vector<fs::path> besideTheFile(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    return found;
}

using PrefsSharedFileTest = PrefsFileFixture;

// B started before A stored its progress; B's own later progress is lower. Raised-only keys keep
// A's value, B's other keys still land, and keys B never wrote keep what A stored.
TEST_F(PrefsSharedFileTest, AnEarlierGameNeverLowersProgressAnotherStored) {
    const std::set<std::string> raised = {"levels", "score"};
    auto b = Prefs::openFile(dbFile(), raised);
    {
        auto a = Prefs::openFile(dbFile(), raised);
        a->setInt("levels", 5);
        a->setInt("score", 25);
        a->setInt("sound", 10);
        a->setInt("choice", 5);
    }
    b->setInt("levels", 1);
    b->setInt("score", 5);
    b->setInt("choice", 1);
    b->flush();
    b.reset();

    RawDatabase raw(dbFile());
    EXPECT_EQ(raw.value("levels"), intValue(5));
    EXPECT_EQ(raw.value("score"), intValue(25));
    EXPECT_EQ(raw.value("choice"), intValue(1)) << "a plain key takes the last write";
    EXPECT_EQ(raw.value("sound"), intValue(10)) << "B never wrote it";

    auto c = Prefs::openFile(dbFile(), raised);
    c->setInt("levels", 6);
    c->setString("score", "text");
    c.reset();
    EXPECT_EQ(raw.value("levels"), intValue(6)) << "a higher value still rises";
    EXPECT_EQ(raw.value("score"), stringValue("text")) << "a string write is a plain write";
}

// Another connection holds the file's lock for a moment while a game starts: the open waits and
// the game keeps its values, instead of running a whole session that saves nothing.
TEST_F(PrefsSharedFileTest, AFileBusyAtStartUpIsOpenedOnceItIsFree) {
    {
        RawDatabase setup(dbFile());
        setup.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
                   "INSERT INTO prefs VALUES ('levels', 3)");
    }
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        RawDatabase other(dbFile());
        other.exec("BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('other', 1)");  // the WAL switch fails at once on this
        locked = true;
        std::this_thread::sleep_for(300ms);
        other.exec("COMMIT");
    });
    while (!locked) std::this_thread::sleep_for(1ms);
    {
        auto prefs = Prefs::openFile(dbFile());
        EXPECT_EQ(prefs->getInt("levels"), 3);
        prefs->setInt("levels", 4);
    }
    holder.join();
    EXPECT_EQ(Prefs::openFile(dbFile())->getInt("levels"), 4);
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(PrefsSharedFileTest, ADiskThatFailsToReadLeavesTheFileWhereItIs) {
    Prefs::openFile(dbFile())->setInt("levels", 7);
    {
        FaultyVfs failing(FaultyVfs::Fault::FailingReads);
        auto prefs = Prefs::openFile(dbFile());
        EXPECT_FALSE(prefs->hasKey("levels"));
        prefs->setInt("levels", 1);
        prefs->flush();
        EXPECT_EQ(prefs->getInt("levels"), 1) << "the run goes on in memory";
    }
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("disk I/O error"), std::string::npos) << warnings()[0];
    EXPECT_TRUE(besideTheFile(dbFile()).empty()) << "nothing was moved aside";
    EXPECT_EQ(Prefs::openFile(dbFile())->getInt("levels"), 7) << "once the disk reads again, the values are back";
}

TEST_F(PrefsSharedFileTest, AReadOnlyFolderGivesTheStoredValuesWithoutSaving) {
    {
        auto prefs = Prefs::openFile(dbFile());
        prefs->setInt("levels", 7);
        prefs->setString("savename", "Ann");
    }
    {
        FaultyVfs readOnly(FaultyVfs::Fault::ReadOnlyFolder);
        auto prefs = Prefs::openFile(dbFile());
        EXPECT_EQ(prefs->getInt("levels"), 7);
        EXPECT_EQ(prefs->getString("savename"), "Ann");
        prefs->setInt("levels", 8);
        prefs->flush();
    }
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("using its values, and nothing is kept this run"), std::string::npos) << warnings()[0];
    EXPECT_TRUE(besideTheFile(dbFile()).empty());
    EXPECT_EQ(Prefs::openFile(dbFile())->getInt("levels"), 7);
}

}  // namespace
