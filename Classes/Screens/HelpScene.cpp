#include "HelpScene.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "Audio.h"
#include "GameRecord.h"
#include "MainScene.h"
#include "ScreenFrame.h"
#include "actions/Actions.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

const char* const kNextPageKey = "the next help page";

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
        default: return {};
    }
}

// The pictures of a mode, in strip order: its numbered pages, or the
// stacking tip's own picture for mode 101.
std::vector<std::string> picturesOf(int mode) {
    if (mode == 101) return {res::help_helpTipPower};
    std::vector<std::string> pictures;
    for (int page : pagesOf(mode)) {
        char name[32];
        std::snprintf(name, sizeof name, res::help_helpTip.c_str(), page);
        pictures.push_back(name);
    }
    return pictures;
}

}  // namespace

HelpScene* HelpScene::create() {
    auto* layer = new (std::nothrow) HelpScene();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

bool HelpScene::init() {
    winSize = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), winSize.width, winSize.height)) return false;
    screen::addNoticeFrame(this, res::mainmenu_introduce, [this](eng::Ref* sender) { menuNext(sender); });
    return true;
}

void HelpScene::scrollViewDidScroll(eng::ScrollView*) {}

void HelpScene::initWithUI(int mode) { initScroll(mode); }

void HelpScene::initScroll(int mode) {
    currentPage = 1;
    pageStrip = eng::Layer::create();
    pageStrip->setPosition(winSize.width / 2, winSize.height / 2);
    addChild(pageStrip);
    const std::vector<std::string> pictures = picturesOf(mode);
    pageCount = int(pictures.size());
    // A page's picture is decoded when it is about to come into view: the
    // strip holds them all at their size, undecoded. The first frame draws
    // (and decodes) the first page; the next one is decoded in the frame
    // after that.
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        auto* page = eng::Sprite::create(pictures[k]);
        page->setPosition(winSize.width * float(k), 0);
        pageStrip->addChild(page);
    }
    schedule(
        [this](float) {
            eng::Texture2D* first = pagePicture(currentPage);
            if (first && !first->hasPixels()) return;  // not drawn yet
            unschedule(kNextPageKey);
            keepPagesNearCurrent();
        },
        kNextPageKey);
}

eng::Texture2D* HelpScene::pagePicture(int page) const {
    if (!pageStrip || page < 1 || page > int(pageStrip->getChildrenCount())) return nullptr;
    return static_cast<eng::Sprite*>(pageStrip->getChildren().at(std::size_t(page - 1)))->getTexture();
}

void HelpScene::keepPagesNearCurrent() {
    for (int page = 1; page <= int(pageStrip->getChildrenCount()); ++page) {
        eng::Texture2D* picture = pagePicture(page);
        if (!picture) continue;
        if (page == currentPage || page == currentPage + 1)
            picture->loadPixels();
        else
            picture->releasePixels();
    }
}

void HelpScene::menuNext(eng::Ref*) {
    Audio::getInstance()->playMenuCansel();
    // A press during a slide changes nothing, also while the last page
    // slides in: it is shown before the help can be left.
    if (pageStrip && pageStrip->getNumberOfRunningActions() > 0) return;
    if (currentPage >= pageCount) {
        // The new battle reads level_boss_tag before it is cleared.
        eng::Director::getInstance()->replaceScene(MainScene::createScene());
        GameRecord::shared()->level_boss_tag = 0;
        return;
    }
    ++currentPage;
    // The page after the one coming in is decoded now, before the slide;
    // the page going out lets go of its pixels when the slide ends.
    if (eng::Texture2D* next = pagePicture(currentPage + 1)) next->loadPixels();
    pageStrip->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(winSize.width / 2 - winSize.width * float(currentPage - 1), winSize.height / 2)),
        eng::CallFunc::create([this] { keepPagesNearCurrent(); })));
}
