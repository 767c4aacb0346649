// The torvane program: the desktop stand-in for the phone app. It sets up
// the platform services from its options and runs the application.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DemoApp.h"
#include "DesktopHost.h"
#include "StopSignals.h"
#include "base/Log.h"
#include "base/MainThreadQueue.h"
#include "director/Director.h"
#include "platform/AudioEngine.h"
#include "platform/DesktopJavaMethods.h"
#include "base/FileUtils.h"
#include "platform/HostConfig.h"
#include "platform/HttpClient.h"
#include "platform/TouchScript.h"
#include "platform/UserDefault.h"

namespace {

// Whether `dir` is a directory the program can use; one that is missing is
// made when `create` is set. Otherwise false, with the reason in `why`.
bool usableDirectory(const std::string& dir, bool create, std::string& why) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        why = "is not a directory";
        return false;
    }
    if (!create) {
        why = std::string("cannot be used: ") + std::strerror(errno);
        return false;
    }
    if (eng::FileUtils::getInstance()->createDirectories(dir)) return true;
    why = std::string("cannot be created: ") + std::strerror(errno);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    StopSignals stopSignals;  // before any other thread starts
    eng::HostConfig& config = eng::HostConfig::shared();
    std::string error;
    if (!eng::parseHostArguments(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
        std::fprintf(stderr, "torvane: %s\n%s", error.c_str(), eng::hostUsage().c_str());
        return 2;
    }
    if (config.help) {
        std::fputs(eng::hostUsage().c_str(), stdout);
        return 0;
    }

    // Directories that cannot be used stop the program before anything starts.
    if (!config.dataDir.empty() && !usableDirectory(config.dataDir, true, error)) {
        std::fprintf(stderr, "torvane: --data-dir %s %s\n", config.dataDir.c_str(), error.c_str());
        return 2;
    }
    if (!config.assetsDir.empty() && !usableDirectory(config.assetsDir, false, error)) {
        std::fprintf(stderr, "torvane: --assets %s %s\n", config.assetsDir.c_str(), error.c_str());
        return 2;
    }

    FILE* logFile = nullptr;
    auto closeLog = [&logFile] {
        if (!logFile) return;
        eng::setLogSink(nullptr);
        std::fclose(logFile);
        logFile = nullptr;
    };
    if (!config.logFile.empty()) {
        logFile = std::fopen(config.logFile.c_str(), "w");
        if (!logFile) {
            std::fprintf(stderr, "torvane: cannot write the log file %s\n", config.logFile.c_str());
            return 2;
        }
        eng::setLogSink([logFile](const std::string& line) {
            std::fputs(line.c_str(), logFile);
            if (line.empty() || line.back() != '\n') std::fputc('\n', logFile);
            std::fflush(logFile);
        });
    }

    if (!eng::loadServerPassword(config, error)) {
        std::fprintf(stderr, "torvane: %s\n", error.c_str());
        closeLog();
        return 2;
    }

    auto* files = eng::FileUtils::getInstance();
    if (!config.dataDir.empty()) files->setWritablePath(config.dataDir);
    files->getWritablePath();  // made now, so the first write finds it
    if (!config.assetsDir.empty()) files->setSearchPaths({config.assetsDir});

    std::unique_ptr<eng::TouchScript> script;
    if (!config.touchScript.empty()) {
        script = std::make_unique<eng::TouchScript>();
        int line = 0;
        if (!script->load(config.touchScript, error, line)) {
            if (line > 0)
                std::fprintf(stderr, "torvane: %s:%d: %s\n", config.touchScript.c_str(), line, error.c_str());
            else
                std::fprintf(stderr, "torvane: %s\n", error.c_str());
            closeLog();
            return 2;
        }
    }
    // Said once the run is sure to start, so a run refused above prints one line.
    if (config.serverPassword.empty()) eng::log("game server password not configured");

    int status;
    {
        DesktopHost host(config);
        host.open();
        if (!host.isHeadless()) eng::AudioEngine::getInstance()->setBackend(eng::createSdlMixerBackend());
        eng::registerDesktopJavaMethods([] { eng::Director::getInstance()->end(); });

        if (config.demo) {
            DemoApp demo;
            status = host.run(demo, script.get());
        } else {
            AppDelegate app;
            status = host.run(app, script.get());
        }

        eng::HttpClient::destroyInstance();
        eng::MainThreadQueue::getInstance()->discardPending();
        eng::Director::getInstance()->reset();
        eng::AudioEngine::getInstance()->end();
        eng::UserDefault::destroyInstance();
    }

    closeLog();
    return status;
}
