#include "HelpScene.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "Audio.h"
#include "GameRecord.h"
#include "MainScene.h"
#include "ScreenFrame.h"
#include "actions/Actions.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "scene/Sprite.h"

namespace {

// The page numbers of a mode, in strip order; mode 0 shows pages 1 to N,
// N growing with the frontier level.
std::vector<int> pagesOf(int mode) {
    switch (mode) {
        case 0: {
            int level = GameRecord::shared()->getNowLevel();
            int n = level >= 12 ? 13 : level >= 6 ? 11 : level >= 4 ? 10 : level == 3 ? 7 : level == 2 ? 6 : level == 1 ? 4 : 0;
            std::vector<int> pages;
            for (int k = 1; k <= n; ++k) pages.push_back(k);
            return pages;
        }
        case 1: return {1, 2, 3, 4};
        case 2: return {6};
        case 3: return {7};
        case 4: return {8, 9, 10};
        case 6: return {11};
        case 12: return {12, 13};
        case 100: return {6};
        case 101: return {0};  // the stacking tip's own picture
        default: return {};
    }
}

}  // namespace

HelpScene* HelpScene::create() {
    auto* layer = new (std::nothrow) HelpScene();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

bool HelpScene::init() {
    winSize = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), winSize.width, winSize.height)) return false;
    auto* background = eng::Sprite::create("public/background.png");
    background->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(background);
    eng::Sprite* title = screen::addTitleBar(this, "mainmenu/introduce.png");
    screen::addNoticePanel(this, title->getContentSize().height);
    screen::addOkButton(this, [this](eng::Ref* sender) { menuNext(sender); });
    return true;
}

void HelpScene::scrollViewDidScroll(eng::ScrollView*) {}

void HelpScene::initWithUI(int mode) { initScroll(mode); }

void HelpScene::initScroll(int mode) {
    currentPage = 1;
    pageStrip = eng::Layer::create();
    pageStrip->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(pageStrip);
    std::vector<int> pages = pagesOf(mode);
    pageCount = int(pages.size());
    for (std::size_t k = 0; k < pages.size(); ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "help/helpTip%d.png", pages[k]);
        auto* page = eng::Sprite::create(mode == 101 ? std::string("help/helpTipPower.png") : std::string(name));
        page->setPosition(winSize.width * float(k), 0);
        pageStrip->addChild(page);
    }
}

void HelpScene::menuNext(eng::Ref*) {
    Audio::getInstance()->playMenuCansel();
    if (currentPage >= pageCount) {
        // The new battle reads level_boss_tag before it is cleared.
        eng::Director::getInstance()->replaceScene(MainScene::createScene());
        GameRecord::shared()->level_boss_tag = 0;
        return;
    }
    if (pageStrip->getNumberOfRunningActions() > 0) return;
    ++currentPage;
    pageStrip->runAction(eng::MoveTo::create(
        0.5f, eng::Vec2(winSize.width / 2 - winSize.width * float(currentPage - 1), winSize.height / 2)));
}
