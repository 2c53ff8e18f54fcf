// A database the store cannot use is moved aside with one warning, and the game starts on
// defaults with a fresh file that keeps what is written next.
#include <fstream>
#include <iterator>

#include "tests/platform/prefs/PrefsTestSupport.h"

using namespace kestravel;

namespace {
using namespace prefs_test;

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream truncates what was there and closes at the end of the statement, so the
// bytes can be read back as soon as this returns.
void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A real store file with a few values, closed cleanly.
void writeGoodDatabase(const fs::path& file) {
    auto prefs = Prefs::openFile(file);
    for (int i = 0; i < 200; ++i) prefs->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// Lists what lies beside the file whose name starts with the file's own name plus ".corrupt-"; for
// prefs.db that is prefs.db.corrupt- and any ending. The order is whatever the directory gives.
std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(file.filename().string() + ".corrupt-", 0) == 0)
            found.push_back(entry.path());
    return found;
}

struct BadFile {
    const char* name;
    // Has to close whatever it opens, since the test reads the result's bytes straight afterwards.
    std::function<void(const fs::path&)> make;
};

const BadFile kBadFiles[] = {
    {"GarbageBytes", [](const fs::path& f) { writeFile(f, std::string(4096, '\x5a') + "not a database at all"); }},
    {"TextFile", [](const fs::path& f) { writeFile(f, "lvlslct=3\nname=Ann\n"); }},
    {"TruncatedHeader", [](const fs::path& f) { writeFile(f, std::string("SQLite format 3\0", 16) + "\x10"); }},
    {"PagesOverwritten",
     [](const fs::path& f) {
         writeGoodDatabase(f);
         // The store has closed by now, so its WAL has been folded into the main file and these
         // bytes hold all 200 values.
         std::string bytes = readFile(f);
         // The first 4096 bytes, with SQLite's header, stay intact, so the damage shows only when
         // later data is read. 200 values of 200 characters make at least 40000 bytes, so there is
         // plenty behind them. The pattern is the low byte of i * 7: offset 4096 gives 0, 4097
         // gives 7.
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         writeFile(f, bytes);
     }},
    {"HeaderOverwritten",
     [](const fs::path& f) {
         writeGoodDatabase(f);
         std::string bytes = readFile(f);
         // 100 bytes is the length of SQLite's file header; the data behind it is left whole.
         for (size_t i = 0; i < 100; ++i) bytes[i] = '\xff';
         writeFile(f, bytes);
     }},
    {"ADirectory", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    {"OtherSchema",
     [](const fs::path& f) {
         RawDatabase raw(f);
         raw.exec("CREATE TABLE prefs (name TEXT, score REAL)");
     }},
    {"AnotherProgramsDatabase",
     [](const fs::path& f) {
         RawDatabase raw(f);
         // A valid database without a prefs table. It has to be moved aside rather than given one,
         // unlike the empty file further down.
         raw.exec("CREATE TABLE scores (name TEXT, score INT); INSERT INTO scores VALUES ('Ann', 10)");
     }},
    // Same column names, but each would change what reads back after a restart.
    {"IntegerValueColumn",
     [](const fs::path& f) { RawDatabase(f).exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER)"); }},
    {"CaseBlindKeys",
     [](const fs::path& f) {
         // With NOCASE, keys such as "lvlslct" and "Lvlslct" would collide, while the store treats
         // them as two.
         RawDatabase(f).exec("CREATE TABLE prefs (key TEXT PRIMARY KEY COLLATE NOCASE, value NOT NULL)");
     }},
    {"NoPrimaryKey", [](const fs::path& f) { RawDatabase(f).exec("CREATE TABLE prefs (key, value)"); }},
    {"OursWithAnExtraTable",
     [](const fs::path& f) {
         // Stores key0 so that the test's hasKey check can tell a fresh file from one whose values
         // were carried over.
         Prefs::openFile(f)->setInt("key0", 1);
         RawDatabase(f).exec("CREATE TABLE extra (x)");
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

class PrefsCorruptFileTest : public PrefsFileFixture, public ::testing::WithParamInterface<BadFile> {};

TEST_P(PrefsCorruptFileTest, IsMovedAsideWithOneWarningAndAFreshFileTakesItsPlace) {
    GetParam().make(dbFile());
    bool wasDirectory = fs::is_directory(dbFile());
    // Taken before the store opens the path, because opening is what moves the file away.
    std::string original = wasDirectory ? "" : readFile(dbFile());

    {
        auto prefs = Prefs::openFile(dbFile());
        // Nothing is salvaged: key0 was stored in several of the bad files, and TextFile even
        // contains lvlslct=3, yet both read as unset.
        EXPECT_FALSE(prefs->hasKey("key0"));
        EXPECT_EQ(prefs->getInt("lvlslct", 1), 1);
        prefs->setInt("lvlslct", 2);
    }

    ASSERT_EQ(warnings().size(), 1u);
    std::vector<fs::path> moved = movedAside(dbFile());
    ASSERT_EQ(moved.size(), 1u);
    // The warning has to name the new place, so that a player can find the old file.
    EXPECT_NE(warnings()[0].find(moved[0].string()), std::string::npos) << warnings()[0];
    if (wasDirectory)
        EXPECT_TRUE(fs::exists(moved[0] / "inside"));
    else
        EXPECT_TRUE(readFile(moved[0]) == original) << "the bad file is kept as it was, for a look later";

    auto reopened = Prefs::openFile(dbFile());
    EXPECT_EQ(reopened->getInt("lvlslct"), 2);
    EXPECT_EQ(warnings().size(), 1u) << "the fresh file opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsCorruptFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

using PrefsBadFileTest = PrefsFileFixture;

TEST_F(PrefsBadFileTest, EachBadFileKeepsItsOwnCopy) {
    for (int round = 0; round < 3; ++round) {
        // Overwrites the fresh database that the previous round left at this path. The rounds run
        // back to back, so the names of the copies must differ even then.
        writeFile(dbFile(), "garbage " + std::to_string(round) + std::string(1000, '#'));
        Prefs::openFile(dbFile());
    }
    std::vector<fs::path> moved = movedAside(dbFile());
    EXPECT_EQ(moved.size(), 3u) << "moving a second bad file must not replace the first copy";
    EXPECT_EQ(warnings().size(), 3u);
}

// An empty file is what an interrupted first start can leave; SQLite reads it as an empty
// database, so it is simply used.
TEST_F(PrefsBadFileTest, AnEmptyFileIsUsedAsItIs) {
    writeFile(dbFile(), "");
    Prefs::openFile(dbFile())->setInt("lvlslct", 2);
    EXPECT_EQ(Prefs::openFile(dbFile())->getInt("lvlslct"), 2);
    EXPECT_TRUE(movedAside(dbFile()).empty());
    EXPECT_TRUE(warnings().empty());
}

// Rows only a hand edit could make are skipped one by one; the rest of the file is good.
TEST_F(PrefsBadFileTest, UnexpectedRowsAreSkippedAndTheFileKept) {
    Prefs::openFile(dbFile())->setInt("good", 1);
    {
        RawDatabase raw(dbFile());
        // 4294967296 is 2^32 and would become 0 if cut to 32 bits; -2147483649 is one below the
        // smallest int. 'edge' is exactly the largest int and must be accepted.
        raw.exec(
            "INSERT INTO prefs VALUES ('real', 2.5), ('huge', 4294967296), ('tiny', -2147483649), "
            "('blob', x'0102'), ('edge', 2147483647)");
    }
    auto prefs = Prefs::openFile(dbFile());
    EXPECT_EQ(prefs->getInt("good"), 1);
    EXPECT_EQ(prefs->getInt("edge"), 2147483647);
    for (const char* key : {"real", "huge", "tiny", "blob"}) {
        EXPECT_FALSE(prefs->hasKey(key)) << key;
        bool warned = false;
        // Searches for the key with its quotes, so that the bare word elsewhere in a message does
        // not count.
        for (const std::string& w : warnings()) warned |= w.find(std::string("\"") + key + "\"") != std::string::npos;
        EXPECT_TRUE(warned) << key;
    }
    EXPECT_EQ(warnings().size(), 4u);
    EXPECT_TRUE(movedAside(dbFile()).empty());

    prefs->setInt("real", 3);  // the game's own write replaces the odd row
    prefs.reset();
    EXPECT_EQ(Prefs::openFile(dbFile())->getInt("real"), 3);
}

// When no file at all can be made, the game still runs on defaults.
TEST_F(PrefsBadFileTest, AnImpossiblePathGivesAWorkingStoreThatKeepsNothing) {
    // A regular file standing where a folder is needed makes the path fail for every user, root
    // included, which permission bits would not.
    writeFile(dir_ / "plainfile", "x");
    fs::path impossible = dir_ / "plainfile" / "prefs.db";
    auto prefs = Prefs::openFile(impossible);
    prefs->setInt("a", 1);
    // Must return even though there is no file to commit to.
    prefs->flush();
    EXPECT_EQ(prefs->getInt("a"), 1);
    EXPECT_EQ(warnings().size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(dir_ / "plainfile")) << "nothing that was there is moved";
}
}  // namespace
