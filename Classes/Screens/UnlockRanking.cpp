/*
 * Shows a two-line notice in the shared notice frame and leads on to the ranking. init builds the
 * frame with closeFun behind its OK button, and closeFun records the return flag before it opens
 * the next screen.
 */
#include "UnlockRanking.h"

#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "GameRecord.h"
#include "GbkText.h"
#include "RankingScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Scale9Sprite.h"

eng::Scene* UnlockRanking::createScene() { return screen::sceneWith(create()); }

UnlockRanking* UnlockRanking::create() {
    auto* layer = new (std::nothrow) UnlockRanking();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

UnlockRanking::~UnlockRanking() = default;

bool UnlockRanking::init() {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    screen::NoticeFrame frame =
        screen::addNoticeFrame(this, res::level_congratulationword, [this](eng::Ref* sender) { closeFun(sender); });
    panel = frame.panel;
    // The texts are stored in GBK and the labels take UTF-8, hence the conversion.
    screen::addNoticeLines(frame.inner, Tools::a2u(gbk::JIESUOPAIHANGBANG), Tools::a2u(gbk::QUANSHIJIEBISHI));
    return true;
}

void UnlockRanking::closeFun(eng::Ref*) {
    Audio::getInstance()->playMenuCansel();
    Audio::getInstance()->playKnifeJump();
    // Set before the ranking exists, so that its close button finds 1 and not a 2 left from an
    // earlier visit.
    GameRecord::shared()->setRankingFlag(1);
    eng::Director::getInstance()->replaceScene(RankingScene::createScene());
}
