#include "AppDelegate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "AssetNames.h"
#include "Audio.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "HomeScene.h"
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

bool AppDelegate::isFileExist(const char* name) {
    if (!name) return false;
    std::string path = eng::FileUtils::getInstance()->getWritablePath() + name;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    std::fclose(f);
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
    // A hard link puts the whole file in place and, unlike a rename, never
    // replaces a file that is already there.
    bool placed = ::link(part.c_str(), target.c_str()) == 0;
    int error = placed ? 0 : errno;
    if (!placed && error != EEXIST && ::access(target.c_str(), F_OK) != 0) {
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
    // 1. The writable database, copied once from the assets.
    bool haveCopy = isFileExist(res::DB_FILE_NAME) || copyData(res::DB_FILE_NAME);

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
    // session runs on empty tables in memory: opening the file would create
    // it empty, and every later start would take that for the database.
    DBManager* db = DBManager::shareManager();
    if (haveCopy) {
        db->initAllDB();
    } else {
        eng::log("********** no database copy: this session is not saved **********");
        db->initMemoryDB();
    }

    // 5. Every table and user value into the game record, in this order.
    db->loadGameRecord();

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

    // 10. The first scene.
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
