// The save file's write-ahead log: the game's commits wait on no disk sync
// and the save at exit leaves the file alone holding them; a file system
// that cannot hold the log's shared memory keeps the save on the rollback
// journal, and a save in log mode that cannot be written is played as it is
// and not saved, as a save on the journal is.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "AppDelegate.h"
#include "DBManager.h"
#include "SqliteHelper.h"
#include "StartupTestSupport.h"

namespace fs = std::filesystem;

namespace {

// SQLite's own file system with the shared memory of its files taken away
// (missing: the methods are not there; failing: mapping it fails, as on a
// file system without shared mappings), the default while it lives. The
// connections opened through it must be closed before it goes.
class NoSharedMemory {
public:
    enum Kind { Missing, Failing };

    explicit NoSharedMemory(Kind kind) : kind(kind), base(sqlite3_vfs_find(nullptr)), vfs(*base) {
        vfs.zName = "torvane-test-no-shared-memory";
        vfs.pAppData = this;
        vfs.xOpen = &open;
        sqlite3_vfs_register(&vfs, 1);
    }
    ~NoSharedMemory() { sqlite3_vfs_unregister(&vfs); }
    NoSharedMemory(const NoSharedMemory&) = delete;
    NoSharedMemory& operator=(const NoSharedMemory&) = delete;

private:
    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<NoSharedMemory*>(vfs->pAppData);
        const int code = self->base->xOpen(self->base, name, file, flags, outFlags);
        if (code != SQLITE_OK || !file->pMethods) return code;
        auto [entry, added] = self->methods.try_emplace(file->pMethods, *file->pMethods);
        sqlite3_io_methods& methods = entry->second;
        if (added && self->kind == Missing) {
            methods.iVersion = 1;
            methods.xShmMap = nullptr;
            methods.xShmLock = nullptr;
            methods.xShmBarrier = nullptr;
            methods.xShmUnmap = nullptr;
        } else if (added) {
            methods.xShmMap = [](sqlite3_file*, int, int, int, void volatile**) { return SQLITE_IOERR_SHMMAP; };
        }
        file->pMethods = &methods;
        return code;
    }

    Kind kind;
    sqlite3_vfs* base;
    sqlite3_vfs vfs;
    std::map<const sqlite3_io_methods*, sqlite3_io_methods> methods;
};

// SQLite's own file system counting the syncs of its files, the default
// while `counting` is on. It is never unregistered: a connection made
// through it may outlive the test.
struct SyncCount {
    static void counting(bool on) {
        static bool made = false;
        if (!made) {
            made = true;
            base = sqlite3_vfs_find(nullptr);
            vfs = *base;
            vfs.zName = "torvane-test-sync-count";
            vfs.xOpen = &open;
        }
        sqlite3_vfs_register(on ? &vfs : base, 1);
    }
    static inline int syncs = 0;

private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        const int code = base->xOpen(base, name, file, flags, outFlags);
        if (code != SQLITE_OK || !file->pMethods) return code;
        auto [entry, added] = copies.try_emplace(file->pMethods, *file->pMethods);
        if (added) {
            entry->second.xSync = &sync;
            originals[&entry->second] = entry->first;
        }
        file->pMethods = &entry->second;
        return code;
    }
    static int sync(sqlite3_file* file, int flags) {
        ++syncs;
        return originals.at(file->pMethods)->xSync(file, flags);
    }
    static inline sqlite3_vfs* base = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline std::map<const sqlite3_io_methods*, sqlite3_io_methods> copies;  // by SQLite's own
    static inline std::map<const sqlite3_io_methods*, const sqlite3_io_methods*> originals;  // by copy
};

class SaveLogTest : public startuptest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        eng::Director::getInstance()->reset();
        scene = nullptr;
        char pattern[] = "/tmp/torvane-save-log-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        writable = root + "/data/";
        fs::create_directories(writable);
        savedWritable = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(writable);
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setWritablePath(savedWritable);
        SqliteHelper::shareDB()->createMemoryDb();
        std::error_code ec;
        fs::permissions(writable, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
        StartupTest::TearDown();
    }
    std::string dbPath() const { return writable + "KELVData.db"; }

    // A copy of the shipped database whose best score is 4321; in log mode
    // (`logMode`) that value is a commit of the log, left beside the file
    // with the log's index as a program that never closed its connection
    // leaves them.
    void makeSave(bool logMode) {
        fs::copy_file(startuptest::shippedDatabase(), dbPath(), fs::copy_options::overwrite_existing);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        const std::string sql = logMode ? "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; "
                                          "update user_info set higher_score = 4321"
                                        : "update user_info set higher_score = 4321";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
        if (logMode) {
            ASSERT_GT(fs::file_size(dbPath() + "-wal"), 0u);
        }
    }
    // Starts the game on the save; the lines the start logged.
    std::vector<std::string> start() {
        eng::Director::getInstance()->reset();
        startuptest::resetRecord();
        eng::LogCapture log;
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        return log.lines();
    }
    static std::size_t linesWith(const std::vector<std::string>& lines, const std::string& text) {
        return std::size_t(std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }

    std::string root, writable, savedWritable;
    AppDelegate app;
};

}  // namespace

// Without the log's shared memory the save is opened on the rollback
// journal, said once: a save in log mode goes back to it with the commits
// of its log (never moved aside as unreadable), a save on the rollback
// journal stays on it; the background save then reaches the file itself.
TEST_F(SaveLogTest, WithoutSharedMemoryTheSaveIsKeptOnTheRollbackJournal) {
    const struct {
        const char* name;
        NoSharedMemory::Kind kind;
        bool logMode;
    } cases[] = {
        {"no shared memory, a save on the rollback journal", NoSharedMemory::Missing, false},
        {"no shared memory, a save in log mode", NoSharedMemory::Missing, true},
        {"shared mappings fail, a save on the rollback journal", NoSharedMemory::Failing, false},
        {"shared mappings fail, a save in log mode", NoSharedMemory::Failing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeSave(c.logMode);
        std::vector<std::string> lines;
        {
            NoSharedMemory fileSystem(c.kind);
            lines = start();
            EXPECT_EQ(GameRecord::shared()->getHighestScore(), 4321);
            GameRecord::shared()->setHighestScore(5555);
            eng::LogCapture log;
            app.applicationDidEnterBackground();
            const std::vector<std::string> saved = log.lines();
            lines.insert(lines.end(), saved.begin(), saved.end());
            EXPECT_FALSE(SqliteHelper::shareDB()->usesWriteAheadLog());
            // The game holds the file no more than between its statements.
            EXPECT_EQ(gametest::queryOne(dbPath(), "select higher_score from user_info"), "5555")
                << "another program reads the save while the game runs";
            SqliteHelper::shareDB()->createMemoryDb();
        }
        EXPECT_EQ(linesWith(lines, "KELVData.db: its file system cannot hold the write-ahead log's shared memory ("),
                  1u)
            << ::testing::PrintToString(lines);
        EXPECT_EQ(linesWith(lines, "moved aside"), 0u) << ::testing::PrintToString(lines);
        EXPECT_EQ(linesWith(lines, "not saved"), 0u) << ::testing::PrintToString(lines);
        EXPECT_EQ(linesWith(lines, "failed"), 0u) << ::testing::PrintToString(lines);
        EXPECT_FALSE(fs::exists(dbPath() + "-wal"));
        // The file alone, on the rollback journal, holds the save.
        gametest::Sql sql(dbPath());
        EXPECT_EQ(sql.value("pragma journal_mode"), "delete");
        EXPECT_EQ(sql.value("select higher_score from user_info"), "5555");
        EXPECT_EQ(sql.value("pragma integrity_check"), "ok");
    }
}

// The game's writes commit into the log without waiting on the disk, on
// the save's first session (the log turned on at its first write) as on
// any later one (a save already in log mode); the save at exit then copies
// them into the file and empties the log, so that the file alone holds them.
TEST_F(SaveLogTest, WritesCommitWithoutASyncAndTheSaveAtExitLeavesThemInTheFileAlone) {
    for (const bool logMode : {false, true}) {
        SCOPED_TRACE(logMode ? "a save in log mode" : "a save on the rollback journal");
        makeSave(logMode);
        SyncCount::counting(true);
        start();
        DBManager* db = DBManager::shareManager();
        db->updateOtherLightningNum(100);  // turns the log on, or starts it anew
        SyncCount::syncs = 0;
        for (int n = 101; n <= 110; ++n) db->updateOtherLightningNum(n);
        EXPECT_EQ(SyncCount::syncs, 0) << "ten commits";
        EXPECT_TRUE(SqliteHelper::shareDB()->usesWriteAheadLog());
        app.applicationDidEnterBackground();
        EXPECT_EQ(fs::file_size(dbPath() + "-wal"), 0u);
        const std::string alone = root + "/alone.db";
        fs::copy_file(dbPath(), alone, fs::copy_options::overwrite_existing);
        EXPECT_EQ(gametest::queryOne(alone, "select other_lightning from lightning"), "110");
        EXPECT_EQ(gametest::queryOne(alone, "select higher_score from user_info"), "4321");
        SqliteHelper::shareDB()->createMemoryDb();
        SyncCount::counting(false);
        fs::remove(alone);
    }
}

// A save in log mode that cannot be written is played as it is and said,
// once, not to be saved; no write reaches the save. Beside it may stand its
// log files (as a program leaves them) or nothing (a copy of the file
// alone), which a directory that cannot be written cannot make: the file is
// then read as it stands. Root writes whatever the modes say: for root the
// file or directory is made immutable instead.
TEST_F(SaveLogTest, ASaveInLogModeThatCannotBeWrittenIsPlayedAndSaidToBeUnsaved) {
    const bool root = ::geteuid() == 0;
    // Makes `path` read-only with `modes` (as root immutable): why it
    // cannot, or empty; and undoes it.
    auto readOnly = [root](const std::string& path, fs::perms modes) {
        if (root) return startuptest::setImmutable(path, true);
        fs::permissions(path, modes);
        return std::string();
    };
    auto writableAgain = [root](const std::string& path, fs::perms modes) {
        if (root)
            startuptest::setImmutable(path, false);
        else
            fs::permissions(path, modes);
    };
    const auto fileModes = fs::perms::owner_read, dirModes = fs::perms::owner_read | fs::perms::owner_exec;
    const std::string db = dbPath(), dir = writable;
    const struct {
        const char* name;
        bool logFilesBeside;
        std::function<std::string()> protect;  // why it cannot be made, or empty
        std::function<void()> undo;
        int highestScore;  // as read: the log's commit, or the file as it stands
    } cases[] = {
        {"a write-protected file with its log files", true, [&] { return readOnly(db, fileModes); },
         [&] { writableAgain(db, fileModes | fs::perms::owner_write); }, 4321},
        {"a write-protected file alone", false, [&] { return readOnly(db, fileModes); },
         [&] { writableAgain(db, fileModes | fs::perms::owner_write); }, 0},
        {"a directory that cannot be written, with the log files", true, [&] { return readOnly(dir, dirModes); },
         [&] { writableAgain(dir, fs::perms::owner_all); }, 4321},
        {"a directory that cannot be written, the file alone", false, [&] { return readOnly(dir, dirModes); },
         [&] { writableAgain(dir, fs::perms::owner_all); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(writable);
        fs::create_directories(writable);
        makeSave(true);
        if (!c.logFilesBeside) {
            // The file alone as a copy of it after a normal exit: the commit
            // is not in it.
            fs::remove(dbPath() + "-wal");
            fs::remove(dbPath() + "-shm");
        }
        const std::string cannot = c.protect();
        if (!cannot.empty()) GTEST_SKIP() << c.name << " cannot be made here (" << cannot << ")";
        {
            const startuptest::UndoOnExit undo{c.undo};
            const std::vector<std::string> lines = start();
            EXPECT_EQ(linesWith(lines, "this session is not saved"), 1u) << ::testing::PrintToString(lines);
            EXPECT_EQ(linesWith(lines, "KELVData.db cannot be written ("), 1u) << ::testing::PrintToString(lines);
            EXPECT_EQ(linesWith(lines, "moved aside"), 0u) << ::testing::PrintToString(lines);
            EXPECT_EQ(GameRecord::shared()->getHighestScore(), c.highestScore);
            EXPECT_EQ(GameRecord::shared()->allLevels.size(), 53u);
            GameRecord::shared()->setHighestScore(5555);
            app.applicationDidEnterBackground();
            SqliteHelper::shareDB()->createMemoryDb();
        }
        // The save, the file with its log, holds what it held.
        EXPECT_EQ(gametest::queryOne(dbPath(), "select higher_score from user_info"),
                  std::to_string(c.highestScore));
    }
}
