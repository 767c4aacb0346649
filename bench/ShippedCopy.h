// A copy of the shipped database in a fresh writable directory, opened as
// the game opens it, with the log lines dropped while it lives; the
// directory goes when it is destroyed.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DBManager.h"
#include "base/FileUtils.h"
#include "base/Log.h"

class ShippedCopy {
public:
    ShippedCopy() {
        char pattern[] = "/tmp/torvane-bench-XXXXXX";
        if (mkdtemp(pattern)) dir = pattern;
        const std::string shipped = std::string(TORVANE_RESOURCES_DIR) + "/KELVData.db";
        std::error_code ec;
        std::filesystem::copy_file(shipped, dir + "/KELVData.db", ec);
        ok = !dir.empty() && !ec;
        if (!ok) return;
        eng::setLogSink([](const std::string&) {});
        eng::FileUtils::getInstance()->setWritablePath(dir);
        DBManager::shareManager()->initAllDB();
    }
    ~ShippedCopy() {
        eng::setLogSink({});
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    ShippedCopy(const ShippedCopy&) = delete;
    ShippedCopy& operator=(const ShippedCopy&) = delete;

    std::string dir;
    bool ok = false;
};
