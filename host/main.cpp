// The torvane program: the desktop stand-in for the phone app. It sets up
// the platform services from its options and runs the application.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

// `word` as the shell reads it back: as it is when it holds only plain
// characters, else in single quotes.
std::string shellWord(const std::string& word) {
    const char* plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./:=@%+,-";
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// This run's command with --headless and a frame limit added. The launcher
// is $TORVANE_LAUNCHER when set (tools/play.sh names itself there), else
// the program's own path.
std::string headlessCommand(int argc, char** argv) {
    const char* launcher = std::getenv("TORVANE_LAUNCHER");
    std::string command = launcher && *launcher ? launcher : shellWord(argv[0]);
    for (int i = 1; i < argc; ++i) command += " " + shellWord(argv[i]);
    return command + " --headless --frames 600";
}

}  // namespace

int main(int argc, char** argv) {
    StopSignals stopSignals;  // before any other thread starts
    eng::HostConfig& config = eng::HostConfig::shared();
    std::string error;
    if (!eng::parseHostArguments(std::vector<std::string>(argv + 1, argv + argc), config, error)) {
        // The reason, and where the options are told: not the whole --help.
        std::fprintf(stderr, "torvane: %s\nusage: torvane [options] (torvane --help lists them)\n", error.c_str());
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
    if (config.dataDir.empty()) {
        std::string dir = eng::FileUtils::defaultWritablePath();
        dir.pop_back();  // without the "/": a file of that name is then "not a directory"
        if (!usableDirectory(dir, true, error)) {
            std::fprintf(stderr, "torvane: the data directory %s %s (--data-dir DIR names another)\n", dir.c_str(),
                         error.c_str());
            return 2;
        }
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

    FILE* frameTimes = nullptr;
    if (!config.frameTimesFile.empty()) {
        frameTimes = std::fopen(config.frameTimesFile.c_str(), "w");
        if (!frameTimes) {
            std::fprintf(stderr, "torvane: cannot write the frame times file %s\n", config.frameTimesFile.c_str());
            closeLog();
            return 2;
        }
    }
    auto closeFrameTimes = [&frameTimes] {
        if (frameTimes) std::fclose(frameTimes);
        frameTimes = nullptr;
    };

    if (!eng::loadServerPassword(config, error)) {
        std::fprintf(stderr, "torvane: %s\n", error.c_str());
        closeFrameTimes();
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
            closeFrameTimes();
            closeLog();
            return 2;
        }
    }
    int status;
    {
        DesktopHost host(config);
        host.setFrameTimes(frameTimes);
        host.open();
        if (!host.noDisplay().empty()) {
            // Without a display and a frame limit the run would go on unseen
            // for ever: the command that runs it without a window instead.
            if (config.frames < 0) {
                std::fprintf(stderr, "torvane: no display to open a window on (%s); without one, run: %s\n",
                             host.noDisplay().c_str(), headlessCommand(argc, argv).c_str());
                closeFrameTimes();
                closeLog();
                return 2;
            }
            eng::log("torvane: no display (%s); running headless", host.noDisplay().c_str());
        }
        // Said once the run is sure to start, so a run refused above prints one line.
        if (config.serverPassword.empty()) eng::log("game server password not configured");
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

    closeFrameTimes();
    closeLog();
    return status;
}
