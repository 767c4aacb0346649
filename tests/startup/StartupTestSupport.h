// Shared helpers of the start-up tests: a clean director with a running
// scene, frame stepping on a manual clock, a recording audio backend, a
// game record put back to its first-use state, and the game server set to
// a loopback port where nothing listens (the home screen logs in).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DBManager.h"
#include "GameRecord.h"
#include "GameTestSupport.h"
#include "LoopbackServer.h"
#include "engine.h"
#include "base/FileUtils.h"
#include "platform/AudioEngine.h"
#include "platform/HostConfig.h"

namespace startuptest {

using gametest::resetRecord;
using gametest::shippedDatabase;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance()->reset();
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::getInstance()->setBackend(std::move(backend));
        resetRecord();
        eng::HostConfig::shared().serverHost = "127.0.0.1";
        eng::HostConfig::shared().serverPort = test::LoopbackServer::closedPort();
    }
    void TearDown() override {
        eng::HttpClient::destroyInstance();
        eng::MainThreadQueue::getInstance()->discardPending();
        eng::Director::getInstance()->reset();
        eng::AudioEngine::getInstance()->setBackgroundMusicVolume(1.0f);
        eng::AudioEngine::getInstance()->end();
        resetRecord();
    }

    // Steps `n` frames of `dt` seconds each.
    static void step(int n = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(dt);
    }
    // Steps whole frames until about `seconds` have passed.
    static void advance(float seconds, float dt = 1.0f / 60) { step(int(seconds / dt + 0.5f), dt); }
    static eng::EventDispatcher* input() { return eng::Director::getInstance()->getEventDispatcher(); }
    static void tap(const eng::Vec2& p) {
        input()->dispatchTouchBegan(p);
        input()->dispatchTouchEnded(p);
    }

    // The effects played since the last call, by file name. The boss's
    // entrance of a battle scene that a press built is left out: it is the
    // battle's sound, not the press's.
    std::vector<std::string> pressSounds() {
        std::vector<std::string> out;
        for (std::size_t i = soundsSeen; i < audio->calls.size(); ++i) {
            const auto& c = audio->calls[i];
            if (c.op != "playEffect") continue;
            std::size_t slash = c.path.rfind('/');
            std::string name = c.path.substr(slash == std::string::npos ? 0 : slash + 1);
            if (name != "e_appear.wav") out.push_back(name);
        }
        soundsSeen = audio->calls.size();
        return out;
    }

    eng::Scene* scene = nullptr;
    eng::RecordingAudioBackend* audio = nullptr;
    std::size_t soundsSeen = 0;
};

// The same with a copy of the shipped database in a temporary writable
// directory, opened and loaded into the game record as at start-up.
class ShippedDataTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        data = std::make_unique<gametest::ShippedData>();
        dir = data->dir();
    }
    void TearDown() override {
        data.reset();
        StartupTest::TearDown();
    }

    std::string dbPath() const { return data->db(); }

    std::unique_ptr<gametest::ShippedData> data;
    std::string dir;  // ends with "/"
};

// Runs `undo` when it goes out of scope, however the scope ends (an
// immutable file must not outlive its test).
struct UndoOnExit {
    const std::function<void()>& undo;
    ~UndoOnExit() { undo(); }
};

// Sets or clears the immutable attribute of a file or directory: nobody,
// root included, may then write it or create files in it. Empty, or why it
// cannot be done (no such privilege, a file system without the attribute).
inline std::string setImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    int flags = 0;
    std::string why;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        why = std::string("reading the file attributes: ") + std::strerror(errno);
    } else {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            why = std::string("setting the immutable attribute: ") + std::strerror(errno);
    }
    ::close(fd);
    return why;
}

// Whether `path` ends with `suffix` (the backend sees full paths).
inline bool endsWith(const std::string& path, const std::string& suffix) {
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace startuptest
