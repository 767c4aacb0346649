// Start-up and background handling: the first-start copy and its failures,
// the order of the start-up, the view set-up, the background save.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DBManager.h"
#include "HomeScene.h"
#include "SqliteHelper.h"
#include "StartupTestSupport.h"

using namespace eng;
using startuptest::endsWith;
using startuptest::setImmutable;
using startuptest::resetRecord;
using startuptest::StartupTest;

namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, the same as an empty file,
// so a test that compares two reads has to know that one of them holds something.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files a directory holds.
std::vector<std::string> listing(const std::string& dir) {
    // The names come without their path and in no particular order, and directories and FIFOs are
    // listed too. A caller that expects more than one name sorts them first.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// A start-up fixture with a fresh writable directory and, optionally, an
// asset directory of its own searched first.
class AppDelegateTest : public StartupTest {
protected:
    // Runs before each test. The base fixture is set up first, then its scene is dropped, and the
    // file paths are pointed at a fresh directory tree before the test can start the app.
    void SetUp() override {
        StartupTest::SetUp();
        // The start-up runs the first scene itself.
        Director::getInstance()->reset();
        // After the reset the base fixture's scene is no longer the running one, so the pointer is
        // cleared rather than left to be used by mistake.
        scene = nullptr;
        // mkdtemp writes the unique name over the six X characters in place, so this has to be a
        // modifiable array and not a pointer to a literal.
        char pattern[] = "/tmp/torvane-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The trailing slash matters: dbPath() and the tests append file names directly to these
        // two strings.
        writable = root + "/data/";
        assets = root + "/assets/";
        fs::create_directories(writable);
        fs::create_directories(assets);
        auto* files = FileUtils::getInstance();
        // FileUtils is a shared instance that outlives the test, so its paths are remembered
        // before they are changed and put back in TearDown().
        savedWritable = files->getWritablePath();
        savedSearch = files->getSearchPaths();
        files->setWritablePath(writable);
    }
    // Undoes SetUp() in an order that counts: the shared paths go back first, then the database
    // connection lets go of the test's files, then the files are deleted, and the base fixture is
    // torn down last.
    void TearDown() override {
        auto* files = FileUtils::getInstance();
        files->setWritablePath(savedWritable);
        files->setSearchPaths(savedSearch);
        // The game's connection is moved off the files that go now.
        SqliteHelper::shareDB()->createMemoryDb();
        // With an error code remove_all reports a failure instead of throwing, so the base
        // TearDown() still runs when something cannot be deleted.
        std::error_code ec;
        fs::remove_all(root, ec);
        StartupTest::TearDown();
    }
    // Only the test's asset directory is searched (the real assets are not).
    void useOnlyTestAssets() { FileUtils::getInstance()->setSearchPaths({assets}); }
    // Built anew on each call from the writable directory. Tests add a suffix such as "-journal"
    // or ".part" to reach the files that belong to the database.
    std::string dbPath() const { return writable + "KELVData.db"; }

    // Both directories lie under root, so removing root clears everything the test made.
    std::string root, writable, assets;
    std::string savedWritable;
    std::vector<std::string> savedSearch;
    // One delegate serves the whole test, also where a test starts several times. Such tests reset
    // the Director between the starts.
    AppDelegate app;
};

}  // namespace

// Each row makes one kind of entry at the database path, then checks the answer and, where the row
// names one, the log line that explains a refusal.
TEST_F(AppDelegateTest, IsFileExistTakesOnlyANonEmptyRegularFile) {
    EXPECT_FALSE(app.isFileExist(nullptr));
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool exists;
        // Null where no log text is checked: for a missing file and for a sound one.
        const char* log;
    } cases[] = {
        {"missing", [](const std::string&) {}, false, nullptr},
        {"a file", [](const std::string& p) { std::ofstream(p) << "x"; }, true, nullptr},
        {"empty", [](const std::string& p) { std::ofstream{p}; }, false, "is empty: taken as missing"},
        // Looked at with stat: a FIFO is never opened, so this returns.
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false,
         "is not a regular file"},
        {"a directory", [](const std::string& p) { fs::create_directory(p); }, false, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left, be it a file, a FIFO or a directory. A path that does
        // not exist is no error here.
        fs::remove_all(dbPath());
        c.make(dbPath());
        LogCapture log;
        // The bare name is passed while the entry was made at dbPath(), so this also checks that
        // the name is looked up in the writable directory.
        EXPECT_EQ(app.isFileExist("KELVData.db"), c.exists);
        if (c.log) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
}

// A save file that is empty, or that SQLite cannot read, is replaced by a
// copy of the shipped database; an unreadable one is first moved aside
// byte for byte. Journals left beside it go aside too.
TEST_F(AppDelegateTest, BrokenSaveFilesAreRecoveredWithAFreshCopy) {
    std::string randomBytes(8192, '\0');
    // A fixed formula gives the same bytes on every run: the first is 13, the second (7919 + 13) %
    // 251 = 151. A SQLite file starts with the text "SQLite format 3", so this can never pass for
    // one.
    for (std::size_t i = 0; i < randomBytes.size(); ++i) randomBytes[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char* name;
        std::string content;
        std::string journal;  // "" for none
        // False for the empty files: they hold nothing worth keeping and are replaced without a
        // moved-aside copy, though a journal beside them is still kept.
        bool setAside;
    } cases[] = {
        {"zero length", "", "", false},
        {"zero length with a stale journal", "", "stale journal", false},
        {"random bytes", randomBytes, "", true},
        {"a text file", "the player's notes\n", "", true},
        {"one byte (as \"echo > file\" leaves)", "\n", "", true},
    };
    const std::string shipped = readAll(startuptest::shippedDatabase());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is made anew for each row, because files moved aside in an earlier row
        // would upset the count of names below.
        fs::remove_all(writable);
        fs::create_directories(writable);
        std::ofstream(dbPath(), std::ios::binary) << c.content;
        if (!c.journal.empty()) std::ofstream(dbPath() + "-journal") << c.journal;
        Director::getInstance()->reset();
        // The record is shared between the rows, so it is reset to make sure that the levels
        // checked below were loaded by this start.
        resetRecord();
        LogCapture log;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // Equal bytes also mean that the start writes nothing to the database after copying it.
        EXPECT_EQ(readAll(dbPath()), shipped);
        EXPECT_EQ(GameRecord::shared()->allLevels.size(), 53u);
        // The size alone does not prove that rows were loaded: in the failed-copy test below,
        // allLevels has an entry 0 that is empty.
        EXPECT_FALSE(GameRecord::shared()->allLevels[0].empty());
        EXPECT_FALSE(log.contains("not saved"));

        // What is left beside the fresh copy: the moved-aside files.
        std::vector<std::string> names = listing(writable);
        // Sorting gives the order in which the expected prefixes are added. '-' sorts before '.',
        // so "KELVData.db-journal..." comes before "KELVData.db.unreadable-...", and the plain
        // name, being the shortest, comes first.
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected = {"KELVData.db"};
        if (!c.journal.empty()) expected.push_back("KELVData.db-journal.unreadable-");
        if (c.setAside) expected.push_back("KELVData.db.unreadable-");
        // Stops the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(names.size(), expected.size()) << ::testing::PrintToString(names);
        // The time of the move is not known to the test, so just the shape of the suffix is
        // checked: eight digits, a dash, six digits.
        const std::regex stamp("[0-9]{8}-[0-9]{6}");
        // Starts at 1 because entry 0 is the fresh database, whose bytes were compared above. With
        // nothing moved aside the loop does not run.
        for (std::size_t i = 1; i < names.size(); ++i) {
            EXPECT_EQ(names[i].substr(0, expected[i].size()), expected[i]);
            EXPECT_TRUE(std::regex_match(names[i].substr(expected[i].size()), stamp)) << names[i];
            const std::string aside = readAll(writable + names[i]);
            EXPECT_EQ(aside, names[i].find("-journal") != std::string::npos ? c.journal : c.content);
        }
        if (c.setAside) {
            // The text in brackets is SQLite's own message for a file that is not a database.
            // names.back() is the moved-aside database because its name sorts last.
            const std::string line = "cannot be read as a database (file is not a database): moved aside to " +
                                     writable + names.back() + ", a fresh copy is made";
            EXPECT_TRUE(log.contains(dbPath() + " " + line)) << ::testing::PrintToString(log.lines());
        }
    }
}

// The check may move a file aside when it is truly unreadable, not when it is merely busy. The
// file is tested first under another connection's lock and then free, and must keep its bytes and
// its name both times.
TEST_F(AppDelegateTest, ASoundOrLockedSaveFileIsKept) {
    fs::copy_file(startuptest::shippedDatabase(), dbPath());
    // The changed score makes this file differ from the shipped one, so a replacement by a fresh
    // copy would show in the byte comparison.
    gametest::Sql(dbPath()).exec("update user_info set higher_score = 777");
    const std::string before = readAll(dbPath());
    {
        // Locked by another program (beyond the busy timeout): kept as it is.
        gametest::Sql other(dbPath());
        // An exclusive transaction takes its lock at once, without waiting for a first write, so
        // the check below meets a locked file.
        other.exec("begin exclusive");
        LogCapture log;
        EXPECT_FALSE(app.setAsideIfUnreadable("KELVData.db"));
        EXPECT_TRUE(log.contains("is locked by another program"));
        // Frees the lock, so that the second call judges the content of the file.
        other.exec("rollback");
    }
    EXPECT_FALSE(app.setAsideIfUnreadable("KELVData.db"));
    EXPECT_EQ(readAll(dbPath()), before);
    // Shows that neither a moved-aside copy nor a journal was left by the two checks.
    EXPECT_EQ(listing(writable), std::vector<std::string>{"KELVData.db"});
}

TEST_F(AppDelegateTest, FirstStartCopiesTheShippedDatabaseByteForByteAndLoadsIt) {
    std::string shipped = readAll(startuptest::shippedDatabase());
    // Without this, a shipped file that could not be read would compare equal to a copy that was
    // never made, both being empty strings.
    ASSERT_FALSE(shipped.empty());
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(readAll(dbPath()), shipped);
    EXPECT_EQ(listing(writable), std::vector<std::string>{"KELVData.db"});  // no temporary left

    GameRecord* r = GameRecord::shared();
    EXPECT_EQ(r->allLevels.size(), 53u);
    EXPECT_EQ(r->allHeros.size(), 18u);
    EXPECT_EQ(r->cardsMatrix.size(), 56u);
    EXPECT_EQ(r->achieves.size(), 35u);
    EXPECT_GE(r->getNowLevel(), 1);
    EXPECT_EQ(r->getMapOffset(), 1.0f);
    EXPECT_EQ(r->getHeroListOffset(), 1.0f);
    EXPECT_EQ(r->getSelectLevel(), 0);
    // The expected value is read from the copied file, so the test holds whichever way the shipped
    // switch is set.
    EXPECT_EQ(std::to_string(r->getMusicSwitch()), gametest::queryOne(dbPath(), "select music_switch from user_info"));
    ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(AppDelegateTest, LaterStartUsesTheCopyAsItIsAndNeverReadsTheAsset) {
    fs::copy_file(startuptest::shippedDatabase(), dbPath());
    // A score the shipped database does not need to match: it marks the file as the player's, and
    // is looked for in the record after the start.
    gametest::Sql(dbPath()).exec("update user_info set higher_score = 4321");
    std::string before = readAll(dbPath());
    useOnlyTestAssets();  // no asset database anywhere: a read would fail and log
    LogCapture log;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // copyData puts its name in the message when it cannot read the asset, and here it could not,
    // so the absence of that name shows that no copy was tried.
    EXPECT_FALSE(log.contains("copyData"));
    EXPECT_EQ(readAll(dbPath()), before);
    EXPECT_EQ(GameRecord::shared()->getHighestScore(), 4321);
    EXPECT_EQ(GameRecord::shared()->allLevels.size(), 53u);
}

// A start killed between the copy's link into place and the removal of its
// temporary file leaves both; the next start uses the database and removes
// the leftover (a directory in its place is no copy's and stays).
TEST_F(AppDelegateTest, AStartRemovesTheTemporaryFileOfAnInterruptedCopy) {
    fs::copy_file(startuptest::shippedDatabase(), dbPath());
    gametest::Sql(dbPath()).exec("update user_info set higher_score = 4321");
    const std::string before = readAll(dbPath());
    // The leftover is a complete, valid database without the 4321 score. Had the start taken it in
    // place of the real file, the score check below would fail.
    fs::copy_file(startuptest::shippedDatabase(), dbPath() + ".part");
    {
        LogCapture log;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_TRUE(log.contains("KELVData.db.part was left by an interrupted copy: removed"));
        EXPECT_FALSE(log.contains("copyData"));
    }
    EXPECT_FALSE(fs::exists(dbPath() + ".part"));
    EXPECT_EQ(readAll(dbPath()), before);
    EXPECT_EQ(GameRecord::shared()->getHighestScore(), 4321);

    // Moves the connection off the file opened by the first start before the same delegate starts
    // a second time.
    SqliteHelper::shareDB()->createMemoryDb();
    fs::create_directory(dbPath() + ".part");
    Director::getInstance()->reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_TRUE(fs::is_directory(dbPath() + ".part"));
}

// Breaks the asset in three ways and checks that copyData and a full start both cope without
// leaving a file. The last part repairs the asset and shows that earlier failures do not stop a
// later copy.
TEST_F(AppDelegateTest, FailedCopyLeavesNoFileAndTheNextStartCopies) {
    useOnlyTestAssets();
    struct Case {
        const char* name;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"asset missing", [] {}},
        {"asset empty", [this] { std::ofstream(assets + "KELVData.db"); }},
        {"asset unreadable", [this] { fs::create_directory(assets + "KELVData.db"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the asset of the previous row, which may be a file or a directory.
        fs::remove_all(assets + "KELVData.db");
        c.breakIt();
        Director::getInstance()->reset();
        LogCapture log;
        EXPECT_FALSE(app.copyData("KELVData.db"));
        EXPECT_TRUE(log.contains("copyData: cannot read the asset KELVData.db"));
        // The whole start still runs, on empty tables (the asset cannot fill
        // them either), and makes no file.
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_TRUE(log.contains("this session is not saved"));
        // Entry 0 exists even with empty tables, but it has no fields.
        EXPECT_TRUE(GameRecord::shared()->allLevels[0].empty());
        EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
        // The background save runs against the in-memory database, so the writable directory has
        // to stay empty.
        app.applicationDidEnterBackground();
        EXPECT_TRUE(listing(writable).empty());
    }

    // A readable asset again: the next start copies it.
    fs::remove_all(assets + "KELVData.db");
    fs::copy_file(startuptest::shippedDatabase(), assets + "KELVData.db");
    Director::getInstance()->reset();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(readAll(dbPath()), readAll(startuptest::shippedDatabase()));
    EXPECT_EQ(GameRecord::shared()->allLevels.size(), 53u);
}

// When no copy can be made, the run is held in memory on the shipped rows
// and still says it is not saved.
TEST_F(AppDelegateTest, WithoutACopyTheRunHoldsTheShippedRowsInMemory) {
    const struct {
        const char* name;
        std::function<void()> block;
    } cases[] = {
        {"the copy cannot be written", [this] { fs::create_directory(writable + "KELVData.db.part"); }},
        {"a FIFO is the database file", [this] { ASSERT_EQ(::mkfifo(dbPath().c_str(), 0600), 0); }},
        {"a directory is the database file", [this] { fs::create_directory(dbPath()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(writable);
        fs::create_directories(writable);
        c.block();
        // The obstacle itself is the one entry here. Comparing the names again at the end shows
        // that the start neither removed it nor put a file beside it.
        const std::vector<std::string> before = listing(writable);
        Director::getInstance()->reset();
        resetRecord();
        LogCapture log;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_TRUE(log.contains("this session is not saved"));
        EXPECT_TRUE(log.contains("in-memory database: a copy of"));
        GameRecord* r = GameRecord::shared();
        // Stops the test if rows are missing, since the next line reads index 52.
        ASSERT_EQ(r->allLevels.size(), 53u);
        // The first field holds the row's number as text, counted from 1, so index 52 holds "53"
        // and, below, hero index 17 holds "18".
        EXPECT_EQ(r->allLevels[52][0], "53");
        EXPECT_EQ(r->allHeros[17][0], "18");
        EXPECT_EQ(r->cardsMatrix[55].size(), 6u);
        EXPECT_GE(r->getNowLevel(), 1);
        app.applicationDidEnterBackground();  // saves into memory only
        EXPECT_EQ(listing(writable), before);
    }
}

// A save file that can be read but not written is played as it is, and the
// log says once, as for a session in memory, that the session is not saved.
TEST_F(AppDelegateTest, ASaveThatCannotBeWrittenIsPlayedAndSaidToBeUnsaved) {
    // Root writes whatever the modes say: for root the file or directory is
    // made immutable instead.
    const bool root = ::geteuid() == 0;
    // Makes `path` read-only with `modes` (or as root immutable); why it
    // cannot, or empty.
    auto readOnly = [root](const std::string& path, fs::perms modes) {
        if (root) return setImmutable(path, true);
        // Replaces all the mode bits and throws if it cannot, so an empty string is returned just
        // when the change was made.
        fs::permissions(path, modes);
        return std::string();
    };
    auto writableAgain = [root](const std::string& path, fs::perms modes) {
        if (root)
            setImmutable(path, false);
        else
            fs::permissions(path, modes);
    };
    const struct {
        const char* name;
        std::function<std::string()> protect;  // why it cannot be made, or empty
        std::function<void()> undo;
    } cases[] = {
        {"a format SQLite may only read (write version 3)",
         [this] {
             // Opening for both reading and writing keeps the content, where writing alone would
             // cut the file to nothing. Byte 18 of a SQLite header is the write version, and with
             // a value above 2 there SQLite treats the file as read-only.
             std::fstream file(dbPath(), std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(18);
             file.put('\3');
             return std::string();
         },
         [] {}},
        {"a write-protected file", [&] { return readOnly(dbPath(), fs::perms::owner_read); },
         [&] { writableAgain(dbPath(), fs::perms::owner_read | fs::perms::owner_write); }},
        {"a directory that cannot be written",
         [&] { return readOnly(writable, fs::perms::owner_read | fs::perms::owner_exec); },
         [&] { writableAgain(writable, fs::perms::owner_all); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(writable);
        fs::create_directories(writable);
        fs::copy_file(startuptest::shippedDatabase(), dbPath());
        // The score has to be written before protect() runs, while the file can still be changed.
        gametest::Sql(dbPath()).exec("update user_info set higher_score = 4321");
        const std::string cannot = c.protect();
        // Skipping leaves the whole test, so the rows after this one are not tried either. It can
        // happen where the file system does not support the immutable mark.
        if (!cannot.empty()) GTEST_SKIP() << c.name << " cannot be made here (" << cannot << ")";
        // Lifts the protection when the row ends, also after a failed ASSERT. Otherwise the next
        // row or TearDown() could not delete the files.
        const startuptest::UndoOnExit undo{c.undo};
        const std::string before = readAll(dbPath());
        Director::getInstance()->reset();
        resetRecord();
        LogCapture log;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        const auto lines = log.lines();
        // Counts the matching lines, because contains() would also accept a message that is logged
        // twice.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("this session is not saved") != l.npos; }),
                  1)
            << ::testing::PrintToString(lines);
        EXPECT_TRUE(log.contains("KELVData.db cannot be written ("));
        // The score shows that the player's own rows were loaded and not the shipped ones.
        EXPECT_EQ(GameRecord::shared()->getHighestScore(), 4321);
        EXPECT_EQ(GameRecord::shared()->allLevels.size(), 53u);
        app.applicationDidEnterBackground();
        EXPECT_EQ(readAll(dbPath()), before);
        SqliteHelper::shareDB()->createMemoryDb();
    }
}

// Covers both ends of the write: first the temporary file cannot be created, then the final name
// is already taken. In both cases copyData returns false and what was there stays.
TEST_F(AppDelegateTest, CopyThatCannotBeWrittenLeavesNoFileAndNeverReplacesOne) {
    // The temporary file cannot be made (a directory is in its way).
    fs::create_directory(writable + "KELVData.db.part");
    {
        LogCapture log;
        EXPECT_FALSE(app.copyData("KELVData.db"));
        EXPECT_TRUE(log.contains("copyData: cannot create"));
        EXPECT_FALSE(fs::exists(dbPath()));
    }
    // The directory has to go, or the second call would fail for the same reason as the first and
    // never reach the existing file.
    fs::remove(writable + "KELVData.db.part");

    // A file already in place (say one the start could not read) is kept.
    std::ofstream(dbPath()) << "the player's file";
    LogCapture log;
    EXPECT_FALSE(app.copyData("KELVData.db"));
    EXPECT_EQ(readAll(dbPath()), "the player's file");
    // The failed copy has to clear its temporary file away as well.
    EXPECT_EQ(listing(writable), std::vector<std::string>{"KELVData.db"});
}

// Looks into the start-up from inside, through audio calls it makes on the way. State that is seen
// changed or unchanged at those two moments tells which steps came before them.
TEST_F(AppDelegateTest, StartUpRunsItsStepsInOrder) {
    // Snapshots of the state taken by the audio backend at the sound preload
    // (step 2) and when the first scene starts the music (step 10).
    struct Snapshot {
        bool dbCopied = false;
        float mapOffset = 0;
        std::size_t levels = 0;
        bool scene = false, view = false;
        Size design;
        double interval = 0;
        float scale = 0;
    };
    // Each override takes its snapshot and then passes the call on to the recording backend, so
    // the count of loaded effects below still works.
    struct Observer : RecordingAudioBackend {
        std::string db;
        Snapshot atPreload, atMusic;
        bool preloadSeen = false;
        Snapshot take() const {
            Snapshot s;
            s.dbCopied = std::ifstream(db).good();
            s.mapOffset = GameRecord::shared()->getMapOffset();
            s.levels = GameRecord::shared()->allLevels.size();
            auto* d = Director::getInstance();
            s.scene = d->getRunningScene() != nullptr;
            s.view = d->getOpenGLView() != nullptr;
            // Without a view there is no size to ask for, and the default stays.
            if (s.view) s.design = d->getOpenGLView()->getDesignResolutionSize();
            s.interval = d->getAnimationInterval();
            s.scale = d->getContentScaleFactor();
            return s;
        }
        bool loadMusic(const std::string& p) override {
            // Keeps the state at the first preload, even if more music is loaded later. atMusic
            // below is overwritten by each call instead.
            if (!preloadSeen) atPreload = take();
            preloadSeen = true;
            return RecordingAudioBackend::loadMusic(p);
        }
        bool playMusic(const std::string& p, bool loop) override {
            atMusic = take();
            return RecordingAudioBackend::playMusic(p, loop);
        }
    };
    auto observer = std::make_unique<Observer>();
    // The engine takes ownership of the observer, so a plain pointer is kept to read the
    // snapshots. It is valid as long as the observer stays the backend.
    Observer* obs = observer.get();
    obs->db = dbPath();
    AudioEngine::getInstance()->setBackend(std::move(observer));
    // These three values differ from what the start sets (1.0, 1/60 and 1.0), so a step that was
    // left out, or ran too early, shows up.
    GameRecord::shared()->setMapOffset(7.0f);
    Director::getInstance()->setAnimationInterval(0.5);
    Director::getInstance()->setContentScaleFactor(3.0f);

    LogCapture log;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // If no preload was seen, the snapshot would still hold its defaults, and checks such as "no
    // view" would pass without meaning anything.
    ASSERT_TRUE(obs->preloadSeen);
    // Sounds come after the copy and before the resets, the loads and the view.
    EXPECT_TRUE(obs->atPreload.dbCopied);
    EXPECT_EQ(obs->atPreload.mapOffset, 7.0f);
    EXPECT_EQ(obs->atPreload.levels, 0u);
    EXPECT_FALSE(obs->atPreload.view);
    EXPECT_FALSE(obs->atPreload.scene);
    // The first scene starts after everything else is in place.
    EXPECT_EQ(obs->atMusic.mapOffset, 1.0f);
    EXPECT_EQ(obs->atMusic.levels, 53u);
    EXPECT_TRUE(obs->atMusic.view);
    EXPECT_EQ(obs->atMusic.design.height, 1920);
    // An exact comparison works because the same division gives the same double.
    EXPECT_EQ(obs->atMusic.interval, 1.0 / 60);
    EXPECT_EQ(obs->atMusic.scale, 1.0f);
    EXPECT_TRUE(log.contains("HomeScene::init"));
    EXPECT_EQ(obs->count("loadEffect"), 27u);
    // Music follows the switch loaded from the database.
    EXPECT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(),
              GameRecord::shared()->getMusicSwitch() == 1 ? 1.0f : 0.0f);
}

TEST_F(AppDelegateTest, WithoutAViewTheStartMakesTheTorvaneWindow) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getTitle(), "Torvane");
    EXPECT_EQ(view->getFrameSize(), Size(640, 960));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(Director::getInstance()->getWinSize().height, 1920);
    EXPECT_EQ(Director::getInstance()->getWinSize().width, 1280);  // 640 / 960 of 1920
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1.0f);
}

// A view supplied by the host keeps its title and frame, while the design size, the scale and the
// frame interval are set as usual.
TEST_F(AppDelegateTest, AnExistingViewGetsNoTitleOrSizeButEverythingElse) {
    GLView* view = GLView::create("host window", Size(720, 1600));
    Director::getInstance()->setOpenGLView(view);
    Director::getInstance()->setAnimationInterval(0.25);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(Director::getInstance()->getOpenGLView(), view);
    EXPECT_EQ(view->getTitle(), "host window");
    EXPECT_EQ(view->getFrameSize(), Size(720, 1600));
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::FIXED_HEIGHT);
    // The height is fixed at 1920 and the width follows the frame: 720 * 1920 / 1600 = 864.
    EXPECT_EQ(view->getDesignResolutionSize(), Size(864, 1920));
    EXPECT_EQ(Director::getInstance()->getContentScaleFactor(), 1.0f);
    EXPECT_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60);
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
}

// Changes the record in memory, sends the app to the background and reads the database file back.
// The home screen is the running scene, so the save cannot depend on a level being open.
TEST_F(AppDelegateTest, BackgroundSavesTheRecordsValuesAndTheBoardEvenWithNoLevelRunning) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    GameRecord* r = GameRecord::shared();
    r->setHighestScore(98765);
    r->setReadCardsMatrixFlag(1);
    r->setNowLevelScore(42);
    r->setNowLevelTurn(13);
    ASSERT_EQ(r->cardsMatrix.size(), 56u);
    for (std::size_t i = 0; i < r->cardsMatrix.size(); ++i) {
        // A reference, so the edits go into the record that is saved and not into a copy.
        auto& row = r->cardsMatrix[i];
        ASSERT_GE(row.size(), 6u);
        // The types run 1, 2, 3, 4 and start again. Index 5 gets type 1 + 5 % 4 = 2 and number 6,
        // the pair looked up in the last query below.
        row[3] = std::to_string(1 + i % 4);  // type
        row[4] = std::to_string(i + 1);      // number
        row[5] = "0";
    }
    LogCapture log;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimationRunning());
    EXPECT_TRUE(log.contains("read_cards_matrix = 1, now_level_score = 42"));

    EXPECT_EQ(gametest::queryOne(dbPath(), "select higher_score from user_info"), "98765");
    EXPECT_EQ(gametest::queryOne(dbPath(), "select read_cards_matrix from user_info"), "1");
    EXPECT_EQ(gametest::queryOne(dbPath(), "select now_level_score from user_info"), "42");
    EXPECT_EQ(gametest::queryOne(dbPath(), "select now_level_turn from user_info"), "13");
    EXPECT_EQ(gametest::queryOne(dbPath(), "select count(*) from cards_matrix"), "56");
    // The numbers 1 to 56 add up to 1596. Together with the row count this shows up a card that
    // was saved twice in place of another.
    EXPECT_EQ(gametest::queryOne(dbPath(), "select sum(card_number) from cards_matrix"), std::to_string(56 * 57 / 2));
    EXPECT_EQ(gametest::queryOne(dbPath(), "select card_type from cards_matrix where card_number = 6"), "2");

    // Foreground restarts drawing only; the music keeps playing throughout.
    bool musicBefore = AudioEngine::getInstance()->isBackgroundMusicPlaying();
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimationRunning());
    EXPECT_EQ(AudioEngine::getInstance()->isBackgroundMusicPlaying(), musicBefore);
    EXPECT_EQ(audio->count("stopMusic"), 0u);
}

TEST_F(AppDelegateTest, AsksForTheGameContextAttributes) {
    // The attributes are static and may hold values from an earlier start, so they are set to 1
    // first: the numbers below can then come from this call alone.
    Application::setGLContextAttrs(GLContextAttrs{1, 1, 1, 1, 1, 1});
    app.initGLContextAttrs();
    GLContextAttrs a = Application::getGLContextAttrs();
    EXPECT_EQ(a.redBits, 8);
    EXPECT_EQ(a.greenBits, 8);
    EXPECT_EQ(a.blueBits, 8);
    EXPECT_EQ(a.alphaBits, 8);
    EXPECT_EQ(a.depthBits, 24);
    EXPECT_EQ(a.stencilBits, 8);
    // Constructing the fixture's delegate is enough to make it the application's shared instance.
    EXPECT_EQ(Application::getInstance(), &app);
}

TEST_F(AppDelegateTest, FirstSceneIsTheHomeScreenWithItsArtworkAndMusic) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    // The dynamic cast proves the type of the scene's single child. The cast to Sprite further
    // down is unchecked and relies on the artwork being the home screen's one child.
    auto* home = dynamic_cast<HomeScene*>(running->getChildren().at(0));
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->getChildrenCount(), 1u);
    auto* art = static_cast<Sprite*>(home->getChildren().at(0));
    EXPECT_EQ(art->getTexture()->getName(), "public/homeShow.png");
    // The name alone is not enough, since a texture can also be a placeholder.
    EXPECT_FALSE(art->getTexture()->isPlaceholder());
    EXPECT_EQ(audio->count("playMusic"), 1u);
}
