// The file store: what survives a restart, when values reach SQLite, and that the frame loop
// never waits for the disk.
#include <climits>

#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace kestravel;

namespace {
using namespace prefs_test;

// One key and value for the restart test; PrefValue carries the type as well, so the comparison
// tells the string "12" from the number 12.
struct Stored {
    std::string key;
    PrefValue value;
};

const std::vector<Stored>& storedCases() {
    // Each entry guards something that could get lost on the way to SQLite and back: letter case
    // in keys, the ends of the int range, text that looks like a number, quotes, an empty key.
    // "nul" passes its length of 3, since a string built from the bare literal would stop at the
    // zero byte and hold just "a".
    static const std::vector<Stored> cases = {
        {"lvlslct", intValue(4)},
        {"Lvlslct", intValue(-4)},
        {"min", intValue(INT_MIN)},
        {"max", intValue(INT_MAX)},
        {"zero", intValue(0)},
        {"name", stringValue("Hunter")},
        {"empty", stringValue("")},
        {"digits", stringValue("12")},
        {"spaced", stringValue("  padded  ")},
        {"unicode", stringValue("Élan 狼 🐺")},
        {"quotes", stringValue("it's a \"test\"; DROP TABLE prefs; --")},
        {"nul", stringValue(std::string("a\0b", 3))},
        {"long", stringValue(std::string(100000, 'x'))},
        {"", intValue(5)},
        {"key with spaces/and:punctuation", stringValue("ok")},
    };
    return cases;
}

using PrefsFileTest = PrefsFileFixture;

TEST_F(PrefsFileTest, ValuesSurviveARestart) {
    {
        auto prefs = Prefs::openFile(dbFile());
        for (const Stored& c : storedCases()) write(*prefs, c.key, c.value);
    }  // closing alone must commit: no flush
    auto prefs = Prefs::openFile(dbFile());
    for (const Stored& c : storedCases()) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        EXPECT_EQ(prefs->get(c.key), c.value);
    }
    // Both "lvlslct" and "Lvlslct" are stored, so a lookup that ignored case would find one of
    // them.
    EXPECT_FALSE(prefs->hasKey("LVLSLCT"));
    EXPECT_TRUE(warnings().empty()) << warnings().front();
}

TEST_F(PrefsFileTest, ATypeChangeSurvivesARestart) {
    {
        auto prefs = Prefs::openFile(dbFile());
        prefs->setInt("music", 1);
        prefs->setString("player", "Ann");
    }
    {
        auto prefs = Prefs::openFile(dbFile());
        prefs->setString("music", "on");
        prefs->setInt("player", 3);
    }
    auto prefs = Prefs::openFile(dbFile());
    EXPECT_EQ(prefs->get("music"), stringValue("on"));
    // Reading a value as the other type gives the default, not a conversion; the same holds for
    // the string read of "player" below.
    EXPECT_EQ(prefs->getInt("music", -1), -1);
    EXPECT_EQ(prefs->get("player"), intValue(3));
    EXPECT_EQ(prefs->getString("player", "none"), "none");
}

TEST_F(PrefsFileTest, ValuesAccumulateOverManyRestarts) {
    for (int run = 0; run < 5; ++run) {
        auto prefs = Prefs::openFile(dbFile());
        // The first run finds no value and reads 0, then stores 1; the fifth reads 4 and stores 5.
        // Each pass closes its store at the end of the loop body, which is the restart.
        EXPECT_EQ(prefs->getInt("runs"), run);
        prefs->setInt("runs", prefs->getInt("runs") + 1);
        prefs->setString("run" + std::to_string(run), "done");
    }
    auto prefs = Prefs::openFile(dbFile());
    EXPECT_EQ(prefs->getInt("runs"), 5);
    for (int run = 0; run < 5; ++run) EXPECT_EQ(prefs->getString("run" + std::to_string(run)), "done");
}

TEST_F(PrefsFileTest, TheFileIsInWalMode) {
    Prefs::openFile(dbFile())->setInt("a", 1);
    // WAL mode is recorded in the database file, so a new connection sees it after the store has
    // closed.
    RawDatabase raw(dbFile());
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsFileTest, FlushCommitsBeforeItReturns) {
    auto prefs = Prefs::openFile(dbFile());
    RawDatabase raw(dbFile());
    prefs->setInt("highscore", 120);
    prefs->setString("name", "Ann");
    EXPECT_EQ(raw.value("highscore"), std::nullopt) << "a write alone stays in memory until a save";
    prefs->flush();
    EXPECT_EQ(raw.value("highscore"), intValue(120));
    EXPECT_EQ(raw.value("name"), stringValue("Ann"));

    // Writing a key that already has a row: the commit must replace it and not fail on the primary
    // key.
    prefs->setInt("highscore", 130);
    prefs->flush();
    EXPECT_EQ(raw.value("highscore"), intValue(130));
}

TEST_F(PrefsFileTest, FlushWithNothingWrittenReturns) {
    auto prefs = Prefs::openFile(dbFile());
    // With nothing to commit, a flush must not wait for a commit that will never come.
    prefs->flush();
    prefs->flush();
    EXPECT_FALSE(prefs->hasKey("anything"));
}

TEST_F(PrefsFileTest, SaveReachesTheFileWithoutAFlush) {
    auto prefs = Prefs::openFile(dbFile());
    RawDatabase raw(dbFile());
    prefs->setInt("lvlslct", 3);
    prefs->save();
    // save() only hands the values over and returns, so the test polls until the commit shows up.
    EXPECT_TRUE(waitUntil([&] { return raw.value("lvlslct") == intValue(3); }));
}

// A second connection sees only what the writer committed, so it tells when save() ran.
TEST_F(PrefsFileTest, AutosaveSavesOnceASecondHasPassedSinceTheLastSave) {
    auto prefs = Prefs::openFile(dbFile());
    RawDatabase raw(dbFile());
    auto committed = [&](const std::string& key) { return raw.value(key).has_value(); };
    auto staysUncommitted = [&](const std::string& key) {
        // Gives a commit that should not have started time to land. autosave() takes its clock as
        // an argument, so this real pause does not move the store's second forward.
        std::this_thread::sleep_for(200ms);
        return !committed(key);
    };

    prefs->setInt("a", 1);
    // All three fall short of a full second from 0, even 0.999.
    for (double t : {0.0, 0.3, 0.999}) prefs->autosave(t);
    EXPECT_TRUE(staysUncommitted("a"));
    prefs->autosave(1.0);
    EXPECT_TRUE(waitUntil([&] { return committed("a"); }));

    // The next second counts from that save, not from the start.
    prefs->setInt("b", 2);
    // 0.5 and 0.99 seconds after the save at 1.0; counted from the start, 1.5 would already have
    // saved.
    prefs->autosave(1.5);
    prefs->autosave(1.99);
    EXPECT_TRUE(staysUncommitted("b"));
    prefs->autosave(2.0);
    EXPECT_TRUE(waitUntil([&] { return committed("b"); }));

    // So does a save() from a scene switch.
    prefs->autosave(2.5);
    // save() is given no time, so the count restarts from the last autosave() call, at 2.5. Then
    // 3.2 is 0.7 seconds on and must not save, although it is 1.2 after the previous autosave
    // commit at 2.0; 3.5 is the full second.
    prefs->save();
    prefs->setInt("c", 3);
    prefs->autosave(3.2);
    EXPECT_TRUE(staysUncommitted("c"));
    prefs->autosave(3.5);
    EXPECT_TRUE(waitUntil([&] { return committed("c"); }));

    // A clock that starts again from zero (a new world) does not stall saving.
    prefs->setInt("d", 4);
    // The clock drops from 3.5 to 0.5. Counting starts afresh there, so 1.5 saves; measured
    // against the old time, nothing would be saved until 4.5.
    prefs->autosave(0.5);
    EXPECT_TRUE(staysUncommitted("d"));
    prefs->autosave(1.5);
    EXPECT_TRUE(waitUntil([&] { return committed("d"); }));
}

// Another process holding the write lock stands in for a slow disk: the writer thread waits
// on it, the main thread must not.
TEST_F(PrefsFileTest, WritesAndSavesDoNotWaitForTheDisk) {
    auto prefs = Prefs::openFile(dbFile());
    prefs->setInt("frame", -1);
    // Gets the first commit done before the lock is taken, so the loop below meets a store that is
    // already running.
    prefs->flush();
    RawDatabase blocker(dbFile());
    // IMMEDIATE takes the write lock now; a plain BEGIN would wait until the first write and block
    // nobody.
    blocker.exec("BEGIN IMMEDIATE");

    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{0};
    // The time limit ends the loop early if a call does block, so the test fails at the assert
    // below without sitting through all 300 frames.
    for (int frame = 0; frame < 300 && elapsed < 1s; ++frame) {
        prefs->setInt("frame", frame);
        prefs->setString("frame" + std::to_string(frame % 10), "seen");
        prefs->save();
        // Runs up to 299 / 60, about 4.98 seconds, so autosave's own saves come due several times
        // while the lock is held.
        prefs->autosave(frame / 60.0);
        elapsed = std::chrono::steady_clock::now() - start;
    }
    ASSERT_LT(elapsed, 1s) << "the writer waits seconds for the lock; the main thread must not";
    EXPECT_EQ(prefs->getInt("frame"), 299) << "reads come from memory while the disk is busy";

    // Must come before the flush, which waits for the writer and so for this lock.
    blocker.exec("ROLLBACK");
    prefs->flush();
    RawDatabase raw(dbFile());
    EXPECT_EQ(raw.value("frame"), intValue(299));
    // The ten keys frame0 to frame9 are rewritten in turn; frame9 was last set in frame 299.
    EXPECT_EQ(raw.value("frame9"), stringValue("seen"));
}

TEST_F(PrefsFileTest, AFailedCommitIsLoggedOnceAndRetried) {
    auto prefs = Prefs::openFile(dbFile());
    prefs->setInt("ready", 1);
    prefs->flush();
    RawDatabase raw(dbFile());
    // ABORT undoes just the failing statement and leaves the transaction open, so keeping the rest
    // of the batch out is up to the store.
    raw.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'blocked' "
        "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");

    prefs->setInt("blocked", 7);
    prefs->setInt("alongside", 8);
    prefs->flush();  // returns although nothing could be written
    prefs->flush();
    EXPECT_EQ(raw.value("blocked"), std::nullopt);
    EXPECT_EQ(raw.value("alongside"), std::nullopt) << "a batch is committed whole or not at all";
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("refused by test"), std::string::npos) << warnings()[0];
    EXPECT_EQ(prefs->getInt("blocked"), 7);

    raw.exec("DROP TRIGGER refuse");
    prefs->setInt("blocked", 9);  // the newer value wins over the one still waiting
    prefs->flush();
    EXPECT_EQ(raw.value("blocked"), intValue(9));
    // "alongside" was not set again: it stayed queued from the failed batch.
    EXPECT_EQ(raw.value("alongside"), intValue(8));
}

TEST_F(PrefsFileTest, AFailedCommitIsRetriedWithoutNewWrites) {
    auto prefs = Prefs::openFile(dbFile());
    prefs->flush();
    RawDatabase raw(dbFile());
    // Without a WHEN clause this refuses every insert, whatever the key.
    raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END");
    prefs->setInt("score", 50);
    prefs->save();
    // Waits until a commit has been tried and refused, so the check below does not pass merely
    // because the writer was slow.
    prefs->flush();
    EXPECT_EQ(raw.value("score"), std::nullopt);
    raw.exec("DROP TRIGGER refuse");
    // Nothing is set, saved or flushed after the trigger is gone, so only the writer's own retry
    // can bring the value in.
    EXPECT_TRUE(waitUntil([&] { return raw.value("score") == intValue(50); }, 5s));
}

TEST_F(PrefsFileTest, ClosingCommitsWhatIsStillDirty) {
    auto prefs = Prefs::openFile(dbFile());
    prefs->setInt("a", 1);
    prefs->save();
    prefs->setInt("a", 2);  // dirty again after the save
    prefs->setString("b", "late");
    // The save of 1 may still be under way here; closing must finish with 2 in the file, whichever
    // the writer had reached.
    prefs.reset();
    RawDatabase raw(dbFile());
    EXPECT_EQ(raw.value("a"), intValue(2));
    EXPECT_EQ(raw.value("b"), stringValue("late"));
}

TEST_F(PrefsFileTest, CreatesMissingFolders) {
    // Neither "a" nor "b" is created by the test, so opening has to make both levels.
    fs::path nested = dir_ / "a" / "b" / "prefs.db";
    Prefs::openFile(nested)->setInt("x", 1);
    EXPECT_EQ(Prefs::openFile(nested)->getInt("x"), 1);
    EXPECT_TRUE(warnings().empty());
}
}  // namespace
