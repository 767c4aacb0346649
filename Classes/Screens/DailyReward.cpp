/*
 * Builds the reward page and, when its button is pressed, grants the free knives and moves on to
 * the battle. init puts the greeting, a row of knives and a hero picture on the frame's inner
 * panel. Nothing is granted until closeFun runs.
 */
#include "DailyReward.h"

#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "DBManager.h"
#include "GbkText.h"
#include "MainScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {
// Both the number of knives drawn and the value written to the pool.
constexpr int kFreeKnives = 5;
}

eng::Scene* DailyReward::createScene() { return screen::sceneWith(create()); }

DailyReward* DailyReward::create() {
    auto* layer = new (std::nothrow) DailyReward();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

DailyReward::~DailyReward() = default;

bool DailyReward::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    screen::NoticeFrame frame =
        screen::addNoticeFrame(this, res::mainmenu_everyday_award, [this](eng::Ref* sender) { closeFun(sender); });
    panel = frame.panel;
    eng::Scale9Sprite* inner = frame.inner;

    screen::addNoticeLines(inner, Tools::a2u(gbk::HUANYINGLAIWAN), Tools::a2u(gbk::FEIDAOHUIFU));
    const float iw = inner->getContentSize().width, ih = inner->getContentSize().height;
    for (int i = 0; i < kFreeKnives; ++i) {
        auto* knife = eng::Sprite::create(res::dart);
        // The offsets run from -200 for i = 0 to 200 for i = 4, which centres five knives; another
        // count needs another start offset.
        knife->setPosition(iw / 2 + 100 * i - 200, ih / 2 - 250);
        inner->addChild(knife);
    }
    auto* hero = eng::Sprite::create("hero/hero11.png");
    const eng::Size hs = hero->getContentSize();
    hero->setPosition(iw - hs.width / 2 - 50, ih - hs.height / 2 - 50);
    inner->addChild(hero);

    Audio::getInstance()->playKnifeJump();
    return true;
}

void DailyReward::closeFun(eng::Ref*) {
    // Written before MainScene is created, so the new battle can already find the refilled pool.
    DBManager::shareManager()->updateFixedLightningNum(kFreeKnives);
    Audio::getInstance()->playMenuCansel();
    Audio::getInstance()->playKnifeJump();
    eng::Director::getInstance()->replaceScene(MainScene::createScene());
}
