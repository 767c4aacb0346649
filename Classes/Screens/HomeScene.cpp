/*
 * Shows the title page, sends the login request and leaves when the exchange is over. init builds
 * the page and posts the request, onHttpRequestCompleted handles the reply, and updateOnce, two
 * seconds later, opens the daily reward or the battle. A failed transfer takes the same path as an
 * ordinary reply, so the game starts without the server too. A reply that asks for an update calls
 * the host application instead and schedules no change of scene.
 */
#include "HomeScene.h"

#include <cstdio>
#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "DBManager.h"
#include "DailyReward.h"
#include "GameRecord.h"
#include "GameServer.h"
#include "GbkText.h"
#include "HostApp.h"
#include "MainScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/ClippingNode.h"
#include "draw/Label.h"
#include "platform/HostConfig.h"
#include "platform/HttpClient.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

eng::Scene* HomeScene::createScene() { return screen::sceneWith(create()); }

HomeScene* HomeScene::create() {
    auto* layer = new (std::nothrow) HomeScene();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

HomeScene::~HomeScene() = default;

bool HomeScene::init() {
    if (!eng::Layer::init()) return false;
    eng::log("HomeScene::init");
    Audio::getInstance()->playBGM();

    auto* director = eng::Director::getInstance();
    eng::Size visible = director->getVisibleSize();
    eng::Vec2 origin = director->getVisibleOrigin();
    auto* background = eng::Sprite::create(res::public_homeShow);
    background->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    addChild(background);
    // The title, notice and status label are children of the background, so they are placed by its
    // size and not by that of the screen.
    const eng::Size bg = background->getContentSize();

    auto* titleBase = eng::Sprite::create(res::public_titlewordBase);
    // Half its own height plus 210 puts the lower edge 210 above the background's bottom, whatever
    // the picture's height.
    titleBase->setPosition(bg.width / 2, titleBase->getContentSize().height / 2 + 210);
    background->addChild(titleBase);

    // The light runs over the title word only: the word is the stencil of
    // its own clipping node (alpha threshold 0) and is shown in it too.
    auto* word = eng::Sprite::create(res::public_titleWord);
    const float w = word->getContentSize().width;
    auto* shine = eng::ClippingNode::create(word);
    shine->setAlphaThreshold(0);
    shine->setContentSize(word->getContentSize());
    shine->setPosition(titleBase->getPosition());
    shine->addChild(word, 1);
    auto* spark = eng::Sprite::create(res::public_spark);
    // Positions count from the word's centre. For a word 600 wide the light runs from -600 to 600
    // and back in four seconds, while the word covers -300 to 300, so a light no wider than the
    // word is out of sight at both turns.
    spark->setPosition(-w, 0);
    shine->addChild(spark, 2);
    spark->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(2.0f, eng::Vec2(w, 0)), eng::MoveTo::create(2.0f, eng::Vec2(-w, 0)))));
    background->addChild(shine);

    auto* notice = eng::Label::createWithSystemFont(Tools::a2u(gbk::HOME_NOTICE), "黑体", 48);
    notice->setColor(eng::Color3B(255, 255, 255));
    notice->setPosition(bg.width / 2, notice->getContentSize().height / 2 + 70);
    background->addChild(notice);

    // Has to exist before the request is sent, because the reply handler sets its text.
    statusLabel = eng::Label::createWithTTF("HTTP Status Code", "fonts/arial.ttf", 30);
    statusLabel->setPosition(bg.width / 2, notice->getContentSize().height + 100);
    background->addChild(statusLabel);
    statusLabel->setVisible(false);

    std::string id = getInstalltionID();
    std::string device = getDeviceInf();
    // Sent last, when the page is complete. The callback uses this layer, and passing it as the
    // target keeps it alive until the reply arrives.
    gameserver::send(gameserver::kLoginPath, gameserver::kLoginTag,
                     gameserver::loginBody(eng::HostConfig::shared().serverPassword, id, device), this,
                     [this](eng::HttpClient* client, eng::HttpResponse* response) {
                         onHttpRequestCompleted(client, response);
                     });
    return true;
}

void HomeScene::onHttpRequestCompleted(eng::HttpClient*, eng::HttpResponse* response) {
    if (!response) return;
    char status[256];
    // snprintf cuts the text at 255 characters, so a long tag is shortened and cannot overrun the
    // buffer.
    std::snprintf(status, sizeof status, "HTTP Status Code: %ld, tag = %s", response->getResponseCode(),
                  response->getHttpRequest() ? response->getHttpRequest()->getTag().c_str() : "");
    statusLabel->setString(status);

    // The body is read after a successful transfer alone; a failed one goes straight on to the
    // scheduling below.
    if (gameserver::logReply(response, gameserver::Dump::AllBytesThenNewline)) {
        const std::vector<char>& body = *response->getResponseData();
        if (gameserver::readLoginReply(body.data(), body.size()).asksForUpdate()) {
            updateVersion();
            // Returning here skips scheduleOnce, so the home page stays up while the host
            // application handles the update.
            return;
        }
    }
    // Reached after a failed transfer, an unreadable reply and any id other than the update one
    // alike.
    scheduleOnce(&HomeScene::updateOnce, 2.0f);
}

void HomeScene::updateOnce(float) {
    std::string today = Tools::getcurrTime();
    std::string last = GameRecord::shared()->getLastLoginDate();
    // The dates are compared as texts for equality, not for order, so a clock set back to an
    // earlier day also opens the reward.
    if (last != today) {
        eng::Director::getInstance()->replaceScene(DailyReward::createScene());
        // The date is written when the reward opens, not when its button is pressed.
        DBManager::shareManager()->updateLastLoginTime(today);
        // Keeps the battle from replacing the reward scene that was just set.
        return;
    }
    eng::log("MainScene::onStart");
    eng::Director::getInstance()->replaceScene(MainScene::createScene());
}

void HomeScene::updateVersion() { hostapp::updateGameVersion(); }

std::string HomeScene::getInstalltionID() { return hostapp::getInstalltionID(); }

std::string HomeScene::getDeviceInf() { return hostapp::getDeviceInf(); }
