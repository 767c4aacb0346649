// The torvane program: the desktop stand-in for the phone app. It sets up
// the platform services from its options and runs the application.
#include <cstdio>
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
    if (config.serverPassword.empty()) eng::log("game server password not configured");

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
