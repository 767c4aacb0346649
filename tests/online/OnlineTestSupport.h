// Shared fixture of the online tests: the start-up fixture with a copy of
// the shipped database loaded into the game record, the host app's methods
// missing (tests register fakes), a local game server that expects a
// made-up password, and every logged line captured. At the end of every
// test the password must not appear anywhere in the log.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "../startup/StartupTestSupport.h"
#include "DBManager.h"
#include "LocalGameServer.h"
#include "platform/JavaBridge.h"

namespace onlinetest {

// A made-up password; no real one is ever used in tests.
constexpr const char* kPassword = "753159m";

// One element of a ranking reply's "jsonArray", its texts as given.
inline std::string rankingEntry(int rank, const std::string& head, const std::string& name, const std::string& score,
                                const std::string& id) {
    return "{\"ranking\":" + std::to_string(rank) + ",\"headNum\":\"" + head + "\",\"nickName\":\"" + name +
           "\",\"topScore\":\"" + score + "\",\"installUUID\":\"" + id + "\"}";
}

class OnlineTest : public startuptest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        game = std::make_unique<gametest::ShippedData>();
        dir = game->dir();
        GameRecord::shared()->setSoundSwitch(1);
        eng::JavaBridge::getInstance()->clear();

        server = std::make_unique<test::LocalGameServer>(kPassword);
        eng::HostConfig::shared().serverPort = server->port();
        eng::HostConfig::shared().serverPassword = kPassword;
        log = std::make_unique<eng::LogCapture>();
    }

    void TearDown() override {
        std::string all;
        for (const auto& line : log->lines()) all += line;
        EXPECT_EQ(all.find(kPassword), std::string::npos) << "the password reached the log";
        log.reset();
        eng::HttpClient::destroyInstance();  // before the server it may be talking to
        server.reset();
        eng::HostConfig::shared().serverPassword.clear();
        eng::JavaBridge::getInstance()->clear();
        for (auto which : {eng::NativeCallback::ShareSuccess, eng::NativeCallback::SharePassLevelSuccess,
                           eng::NativeCallback::PaySuccess})
            eng::setNativeCallbackHandler(which, nullptr);
        game.reset();
        StartupTest::TearDown();
    }

    std::string dbPath() const { return game->db(); }
    std::string dbValue(const std::string& sql) const { return gametest::queryOne(dbPath(), sql); }

    // Steps frames, pausing a moment after each, until `done` or 10 s.
    static bool pumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The first layer of the running scene when it is a T, else null.
    template <class T>
    static T* runningLayer() {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        if (!s || s->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(s->getChildren().at(0));
    }

    // Makes `scene` the running scene at the next frame.
    static void show(eng::Scene* next) {
        eng::Director::getInstance()->replaceScene(next);
        step();
    }

    // Registers stand-ins for the two host methods the requests read.
    void registerIdentity(const std::string& id, const std::string& device) {
        auto* bridge = eng::JavaBridge::getInstance();
        bridge->registerStringMethod(eng::kHostActivityClass, "getAndroidInstalltionID",
                                     [this, id](const std::string& arg) {
                                         idArguments.push_back(arg);
                                         return std::optional<std::string>(id);
                                     });
        bridge->registerStringMethod(eng::kHostActivityClass, "getAndroidDeviceInf",
                                     [this, device](const std::string& arg) {
                                         deviceArguments.push_back(arg);
                                         return std::optional<std::string>(device);
                                     });
    }

    std::unique_ptr<gametest::ShippedData> game;
    std::string dir;
    std::unique_ptr<test::LocalGameServer> server;
    std::unique_ptr<eng::LogCapture> log;
    std::vector<std::string> idArguments, deviceArguments;
};

}  // namespace onlinetest
