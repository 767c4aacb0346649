#include "AppDelegate.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "AssetNames.h"
#include "Audio.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "HomeScene.h"
#include "HostApp.h"
#include "SqliteHelper.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "base/FileUtils.h"
#include "scene/Scene.h"

void AppDelegate::initGLContextAttrs() {
    eng::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

namespace {

// The files SQLite keeps beside a database while it writes it.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// Local date and time as YYYYMMDD-HHMMSS.
std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves `path` to `path`.unreadable-STAMP (with "-2", "-3"... when that name
// is taken), never over an existing file. Returns the new path, or "" with
// errno set.
std::string moveAside(const std::string& path, const std::string& stamp) {
    const std::string base = path + ".unreadable-" + stamp;
    for (int n = 1; n < 100; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) == 0) return aside;
            const int error = errno;
            ::unlink(aside.c_str());
            errno = error;
            return "";
        }
        if (errno == EEXIST) continue;
        // No hard links on this file system: a rename onto a free name.
        if (::access(aside.c_str(), F_OK) == 0) continue;
        if (std::rename(path.c_str(), aside.c_str()) == 0) return aside;
        return "";
    }
    errno = EEXIST;
    return "";
}

// Moves aside the journal files beside the database `path`, logging each.
void moveJournalsAside(const std::string& path, const std::string& stamp) {
    for (const char* suffix : kJournalSuffixes) {
        const std::string journal = path + suffix;
        if (::access(journal.c_str(), F_OK) != 0) continue;
        const std::string aside = moveAside(journal, stamp);
        if (aside.empty())
            eng::log("%s could not be moved aside: %s", journal.c_str(), std::strerror(errno));
        else
            eng::log("%s moved aside to %s", journal.c_str(), aside.c_str());
    }
}

// Removes the copy's temporary file `part` when a start was stopped after
// making it (between the link into place and its removal, the database is
// there and no later start would copy again). It only ever holds a copy of
// the shipped database; anything but a regular file is left alone.
void removeLeftoverCopy(const std::string& part) {
    struct stat st;
    if (::lstat(part.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (::unlink(part.c_str()) == 0)
        eng::log("%s was left by an interrupted copy: removed", part.c_str());
    else
        eng::log("%s was left by an interrupted copy and cannot be removed: %s", part.c_str(), std::strerror(errno));
}

// Seeds lrand48 for the whole run. A random board reseeds it from the time
// when it is dealt, but a start that resumes its board deals none, and the
// draws of such a start (the login's head number, the box rewards) must not
// repeat from one start to the next. The time alone is the same for two
// starts within a second; the process id and a nanosecond clock are not.
// TORVANE_RANDOM_SEED, when it holds a number, is the seed instead, so that
// a run can be repeated draw for draw (the tests set it).
void seedRandomNumbers() {
    if (const char* fixed = std::getenv("TORVANE_RANDOM_SEED"); fixed && *fixed) {
        char* end = nullptr;
        errno = 0;
        const long seed = std::strtol(fixed, &end, 10);
        if (errno == 0 && *end == '\0') {
            srand48(seed);
            eng::log("random numbers seeded with %ld (TORVANE_RANDOM_SEED)", seed);
            return;
        }
        eng::log("TORVANE_RANDOM_SEED is not a number: ignored");
    }
    std::uint64_t x = static_cast<std::uint64_t>(std::time(nullptr));
    x ^= static_cast<std::uint64_t>(::getpid()) << 32;
    x ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Mixed so that every input bit reaches the low 32 bits, the only ones
    // srand48 keeps.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    const long seed = static_cast<long>(x & 0xffffffffULL);
    srand48(seed);
    eng::log("random numbers seeded with %ld", seed);
}

}  // namespace

bool AppDelegate::isFileExist(const char* name) {
    if (!name) return false;
    std::string path = eng::FileUtils::getInstance()->getWritablePath() + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        eng::log("%s is not a regular file (a FIFO, a device or a directory): not used as the database",
                 path.c_str());
        return false;
    }
    if (st.st_size == 0) {
        eng::log("%s is empty: taken as missing", path.c_str());
        return false;
    }
    return true;
}

bool AppDelegate::setAsideIfUnreadable(const char* name) {
    if (!name) return false;
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + name;
    std::string why;
    const SqliteHelper::FileCheck check = SqliteHelper::checkDatabaseFile(path, why);
    if (check == SqliteHelper::FileCheck::Busy) {
        eng::log("%s is locked by another program; used as it is", path.c_str());
        return false;
    }
    if (check == SqliteHelper::FileCheck::Readable) return false;
    const std::string stamp = timeStamp();
    const std::string aside = moveAside(path, stamp);
    if (aside.empty()) {
        eng::log("%s cannot be read as a database (%s) and cannot be moved aside (%s)",
                 path.c_str(), why.c_str(), std::strerror(errno));
        return true;
    }
    eng::log("%s cannot be read as a database (%s): moved aside to %s, a fresh copy is made",
             path.c_str(), why.c_str(), aside.c_str());
    moveJournalsAside(path, stamp);
    return true;
}

bool AppDelegate::copyData(const char* name) {
    if (!name) return false;
    auto* files = eng::FileUtils::getInstance();
    std::string source = files->fullPathForFilename(name);
    std::vector<unsigned char> data;
    if (source.empty() || !files->getDataFromFile(source, data) || data.empty()) {
        eng::log("copyData: cannot read the asset %s", name);
        return false;
    }

    std::string target = files->getWritablePath() + name;
    std::string part = target + ".part";
    FILE* f = std::fopen(part.c_str(), "w+");
    if (!f) {
        eng::log("copyData: cannot create %s: %s", part.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        eng::log("copyData: cannot write %s: %s", part.c_str(), std::strerror(errno));
        std::remove(part.c_str());
        return false;
    }
    // Where no database is (or an empty file), journals left beside it
    // belong to no file SQLite could pair them with but the copy.
    struct stat st;
    const bool present = ::lstat(target.c_str(), &st) == 0;
    const bool empty = present && S_ISREG(st.st_mode) && st.st_size == 0;
    if (!present || empty) moveJournalsAside(target, timeStamp());
    // A hard link puts the whole file in place and, unlike a rename, never
    // replaces a file that is already there.
    bool placed = ::link(part.c_str(), target.c_str()) == 0;
    int error = placed ? 0 : errno;
    if (!placed && error == EEXIST && empty) {
        // An empty file counts as missing: the copy replaces it whole.
        placed = std::rename(part.c_str(), target.c_str()) == 0;
        if (!placed) error = errno;
    } else if (!placed && error != EEXIST && ::access(target.c_str(), F_OK) != 0) {
        // No hard links on this file system: a rename is the next best.
        placed = std::rename(part.c_str(), target.c_str()) == 0;
        if (!placed) error = errno;
    }
    std::remove(part.c_str());
    if (!placed) {
        eng::log("copyData: cannot place %s: %s", target.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // 1. The writable database, copied once from the assets; an empty file
    // counts as missing, an unreadable one is moved aside and copied anew.
    removeLeftoverCopy(eng::FileUtils::getInstance()->getWritablePath() + res::DB_FILE_NAME + ".part");
    bool haveCopy = (isFileExist(res::DB_FILE_NAME) && !setAsideIfUnreadable(res::DB_FILE_NAME)) ||
                    copyData(res::DB_FILE_NAME);

    // 2. Sounds (the database is not open yet; the switches play no part).
    Audio::getInstance();
    Audio::getInstance()->prepare();

    // 3. Values the loads below do not set, or set again.
    GameRecord* record = GameRecord::shared();
    record->setHeroListOffset(1.0f);
    record->setMapOffset(1.0f);
    record->setNowLevel(0);
    record->setSelectLevel(0);
    record->setAchieveNum(0);

    // 4. Open the database, creating missing tables. Without a copy the
    // session runs in memory on the shipped rows: opening the file would
    // create it empty, and every later start would take that for the
    // database.
    DBManager* db = DBManager::shareManager();
    if (haveCopy) {
        db->initAllDB();
    } else {
        eng::log("********** no database copy: this session is not saved **********");
        db->initMemoryDB();
    }

    // 5. Every table and user value into the game record, in this order.
    db->loadGameRecord();
    // A copy that can be read but not written is played as it is; said once,
    // as for a session in memory (each failed write logs as well).
    std::string why;
    if (haveCopy && !SqliteHelper::shareDB()->canWrite(why))
        eng::log("********** %s cannot be written (%s): this session is not saved **********", res::DB_FILE_NAME,
                 why.c_str());

    // 6. A view where the program has not made one.
    eng::Director* director = eng::Director::getInstance();
    eng::GLView* view = director->getOpenGLView();
    if (!view) {
        view = eng::GLView::create("Torvane");
        view->setFrameSize(eng::Size(640, 960));
        director->setOpenGLView(view);
    }
    // 7-9. Geometry and frame rate.
    view->setDesignResolutionSize(1080, 1920, eng::ResolutionPolicy::FIXED_HEIGHT);
    director->setContentScaleFactor(1920.0f / director->getWinSize().height);
    director->setAnimationInterval(1.0 / 60);

    // The host app's call-backs take effect on the main thread from now on.
    hostapp::registerNativeCallbacks();

    // 10. The first scene, whose login is the first to draw a random number.
    seedRandomNumbers();
    director->runWithScene(HomeScene::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();

    GameRecord* record = GameRecord::shared();
    eng::log("********** background save: read_cards_matrix = %d, now_level_score = %d **********",
             record->getReadCardsMatrixFlag(), record->getNowLevelScore());
    DBManager::shareManager()->saveLevelState();
}

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }
