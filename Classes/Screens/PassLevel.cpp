/*
 * Shows the result of a won level and, on Continue, hands out its reward and moves the record on.
 * init reads the selected level, the seats and the heroes from GameRecord and lays them out on one
 * panel, much of it measured from the boss picture. menuGoOn then takes one of four branches:
 * those with a hero go through grantHero, the box reveal and OpenBoxHeroDetail on this same layer,
 * the others replace the scene. selectLevel and levelUid are fixed in init, so later changes to
 * the record do not disturb them. Sharing is separate: screenShoot writes a picture and a
 * scheduled call passes it on.
 */
#include "PassLevel.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "AssetNames.h"
#include "Audio.h"
#include "BoxReveal.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "GbkText.h"
#include "HeroDetail.h"
#include "MainScene.h"
#include "NoTouchLayer.h"
#include "RankingScene.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "UnlockRanking.h"
#include "WeiXinShare.h"
#include "actions/Actions.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/RenderTexture.h"
#include "draw/Scale9Sprite.h"
#include "platform/UserDefault.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Columns read here: level_uid and level_name of a level row, hero_id of a
// seat row, hero_image and hero_is_had of a hero row.
constexpr int kLevelUid = 0, kLevelName = 1;
constexpr int kSeatHero = 1;
constexpr int kHeroImage = 2, kHeroIsHad = 5;

// The levels with a reward of their own, and the last level.
constexpr int kHeroLevel17 = 5, kUnlockRankingLevel = 12, kHeroLevel18 = 52, kLastLevel = 53;
// From this level on the result offers the ranking.
constexpr int kRankingFromLevel = 13;

// Fractions of the bar's width also place the score caption and the ranking button, so a change
// here moves those too.
constexpr float kBestBarWidth = 525, kBestBarHeight = 92;
constexpr float kHeroSpacing = 320;
constexpr float kRevealTurn = -90;
const eng::Color3B kRed(255, 0, 0);
const eng::Color3B kWhite(255, 255, 255);

// The boss pictures shared by several levels; every other level has its own.
struct SharedPicture {
    // One picture number and the levels that show it; the number is itself the first level of its
    // list.
    int number;
    std::vector<int> levels;
};
// No level stands in two lists, so the order of the entries does not matter. A level entered twice
// would get the picture of the earlier entry.
const SharedPicture kSharedPictures[] = {
    {1, {1, 6, 12}},
    {2, {2, 8, 13, 18, 22, 24, 30, 47}},
    {3, {3, 9, 15, 19, 25, 31, 36, 41}},
    {4, {4, 10, 16, 20, 26, 32, 37, 43, 48}},
    {7, {7, 14, 21, 28, 35, 42, 49}},
    {27, {27, 33, 38, 44, 50}},
    {39, {39, 45, 51}},
};

// The pattern must hold exactly one %d. The longest one used here, the boss picture path, needs at
// most 26 + 11 + 4 = 41 characters, and a text beyond 63 would be cut off.
std::string formatted(const char* pattern, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

eng::Vec2 visibleCentre() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size size = director->getVisibleSize();
    // The visible area may start away from (0, 0), so its origin is added to half its size.
    return director->getVisibleOrigin() + eng::Vec2(size.width / 2, size.height / 2);
}

}  // namespace

eng::Scene* PassLevel::createScene() { return screen::sceneWith(create()); }

PassLevel* PassLevel::create() {
    auto* layer = new (std::nothrow) PassLevel();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

int PassLevel::bossPictureNumber(int level) {
    // Level 22 is found in the list of picture 2. Level 5 is in no list and falls through to its
    // own number.
    for (const SharedPicture& shared : kSharedPictures)
        for (int l : shared.levels)
            if (l == level) return shared.number;
    return level;
}

bool PassLevel::init() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;
    eng::log("PassLevel::init");

    GameRecord* record = GameRecord::shared();
    const RowTable& levels = record->allLevels;
    const RowTable& seats = record->warHeros;
    const RowTable& heroes = record->allHeros;
    selectLevel = record->getSelectLevel();
    // Levels count from 1 and rows from 0, so level 13 reads row 12. The uid is copied into the
    // member because menuGoOn needs it later, while the name is used only inside init and stays a
    // reference.
    levelUid = screen::cellText(levels, static_cast<std::size_t>(selectLevel - 1), kLevelUid);
    const std::string& levelName = screen::cellText(levels, static_cast<std::size_t>(selectLevel - 1), kLevelName);
    // The flag changes the title and the boss picture here; menuGoOn reads it again to choose the
    // reward.
    const bool tutorial = record->getNewGuideFlag() == 0;

    eng::Scale9Sprite* panel = screen::addTallFrame(this, res::level_congratulationword);
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;

    eng::MenuItemImage* goOn =
        screen::decoratedButton(res::public_btngreenbg, res::public_btngreenbg_p, res::hero_continue_flag,
                                res::hero_continueword, [this](eng::Ref* sender) { menuGoOn(sender); });
    const float goOnHeight = goOn->getContentSize().height;
    goOn->setPosition(pw / 2, goOnHeight / 2 + 20);
    eng::MenuItemImage* share =
        screen::decoratedButton(res::public_btnyellowbg, res::public_btnyellowbg_p, res::level_noticeflag,
                                res::level_noticeword, [this](eng::Ref* sender) { menuShare(sender); }, 220);
    // Continue stands 20 above the panel's lower edge and Share 10 above Continue. With a Continue
    // button 100 high, it covers 20 to 120 and Share starts at 130.
    share->setPosition(pw / 2, share->getContentSize().height / 2 + goOnHeight + 30);
    auto* menu = eng::Menu::create(goOn, share);
    // A menu sits at the middle of the window by default; at (0, 0) its buttons use the panel's
    // own coordinates.
    menu->setPosition(0, 0);
    panel->addChild(menu, 10);

    // The fixed words and the level name are GBK and go through a2u, while the uid is joined in as
    // it is.
    const std::string title = tutorial ? Tools::a2u(gbk::MAOXIANKAISHI)
                                       : Tools::a2u(gbk::YITONGGUAN) + levelUid + ":" + Tools::a2u(levelName.c_str());
    eng::Label* titleText = screen::label(title, screen::kArial, 50, kRed);
    titleText->setPosition(pw / 2, ph - titleText->getContentSize().height / 2 - 30);
    panel->addChild(titleText, 2);

    const std::string bossPicture =
        tutorial ? std::string("level/hitQorven.png")
                 : formatted("level/enemyAnimationLevel_%d.png", bossPictureNumber(Tools::storedInt(levelUid)));
    bossSprite = eng::Sprite::create(bossPicture);
    // The content size leaves out the scale set below, so everything placed by bs counts the boss
    // at half its drawn size.
    const eng::Size bs = bossSprite->getContentSize();
    bossSprite->setPosition(pw / 2, share->getPositionY() + bs.height / 2);
    bossSprite->setScale(2.0f);
    // A duration of 0 makes this a fixed tilt of 30 degrees and not a movement to be seen.
    bossSprite->runAction(eng::RotateBy::create(0, 30));
    panel->addChild(bossSprite, 2);
    const eng::Vec2 boss = bossSprite->getPosition();

    auto* light = eng::Sprite::create(res::level_lightingeffect);
    light->setPosition(boss.x, boss.y + bs.height / 2);
    light->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, 360)));
    // Order 0 keeps the turning light behind the boss and the title, which are both at 2.
    panel->addChild(light, 0);
    auto* rightStar = eng::Sprite::create(res::level_star);
    rightStar->setPosition(boss.x + bs.width / 2 + 100, boss.y - 50);
    rightStar->setScale(0.75f);
    panel->addChild(rightStar);
    auto* leftStar = eng::Sprite::create(res::level_star);
    leftStar->setPosition(boss.x - bs.width / 2 - 100, boss.y + bs.height / 2);
    panel->addChild(leftStar);

    // The seated heroes by seat row, measured by the seat frame (not shown).
    const float frameHeight = eng::Sprite::create(res::hero_hero_bg)->getContentSize().height;
    for (int i = 0; i < GameRecord::kWarSeatCount; ++i) {
        const int heroId = Tools::storedInt(screen::cellText(seats, static_cast<std::size_t>(i), kSeatHero));
        // The range is tested before heroId - 1 becomes an unsigned row index, where id 0 would
        // wrap round to a huge number. A skipped seat leaves its gap, since the position goes by
        // i.
        if (heroId < 1 || heroId > GameRecord::kHeroCount) continue;  // an empty (or damaged) row
        auto* figure =
            eng::Sprite::create(screen::cellText(heroes, static_cast<std::size_t>(heroId - 1), kHeroImage));
        // Seat 0 stands 320 left of the middle, seat 1 in the middle and seat 2 320 right of it.
        figure->setPosition(pw / 2 + kHeroSpacing * static_cast<float>(i) - kHeroSpacing, ph - frameHeight / 2 - 50);
        figure->setScale(0.5f);
        panel->addChild(figure);
    }

    eng::Scale9Sprite* bestBar =
        screen::addNineSlice(panel, res::public_publicbg1, eng::Size(kBestBarWidth, kBestBarHeight),
                             eng::Vec2(pw / 2 - kBestBarWidth / 2 + 50, boss.y + bs.height));
    auto* bestIcon = eng::Sprite::create(res::main_highscoreflag);
    const float iconWidth = bestIcon->getContentSize().width;
    bestIcon->setPosition(iconWidth / 2, kBestBarHeight / 2);
    bestBar->addChild(bestIcon);
    eng::Label* best = screen::label(formatted("%d", record->getHighestScore()), screen::kArial, 40, kWhite);
    // The label is placed by its centre, so half its own width stays free between icon and number.
    // With an icon 80 wide and a number 100 wide, the centre is at 180 and the number starts at
    // 130.
    best->setPosition(iconWidth + best->getContentSize().width, kBestBarHeight / 2);
    bestBar->addChild(best);
    eng::Label* caption = screen::label(Tools::a2u(gbk::ZUIGAOFEN), screen::kArial, 40, kRed);
    // The caption is a child of the panel, not of the bar, so it has to be placed from the bar's
    // position.
    caption->setPosition(bestBar->getPositionX() - kBestBarWidth / 3,
                         bestBar->getPositionY() + kBestBarHeight / 2 + caption->getContentSize().height);
    panel->addChild(caption);

    if (selectLevel >= kRankingFromLevel) {
        auto* ranking = eng::MenuItemImage::create(res::public_btngreenbg, res::public_btngreenbg_p,
                                                   [this](eng::Ref* sender) { menuRankingShow(sender); });
        ranking->setPosition(pw - kBestBarWidth / 2, boss.y + bs.height);
        // The scale takes the word along, as a child of the button, and so the word can be centred
        // by the button's unscaled size.
        ranking->setScale(0.4f);
        auto* word = eng::Sprite::create(res::mainmenu_rankingMenu);
        word->setPosition(ranking->getContentSize().width / 2, ranking->getContentSize().height / 2);
        ranking->addChild(word);
        auto* rankingMenu = eng::Menu::create(ranking);
        rankingMenu->setPosition(0, 0);
        panel->addChild(rankingMenu);
    }

    Audio::getInstance()->playCongratulations();
    return true;
}

void PassLevel::menuGoOn(eng::Ref*) {
    Audio::getInstance()->playMenuCansel();
    // The overlay goes up before any reward is given or the record is changed. If it cannot be
    // made, Continue still goes ahead.
    if (NoTouchLayer* guard = NoTouchLayer::create()) addChild(guard);

    GameRecord* record = GameRecord::shared();
    const int level = Tools::storedInt(levelUid);
    // Every branch but the tutorial's moves on to the next level, entered afresh.
    auto advance = [record, this] {
        record->setMapOffset(1.0f);
        record->setSelectLevel(selectLevel + 1);
        record->level_boss_tag = 1;
    };

    // The tutorial is tested before the level number, so it does not fall into a level's own
    // reward. Without advance the selected level stays as it is.
    if (record->getNewGuideFlag() == 0) {
        DBManager::shareManager()->updateNewGuideFlag(1);
        eng::log("get hero QORVEN");
        grantHero(1, "25");
        record->level_boss_tag = 1;  // the same level again, now for real
    } else if (level == kHeroLevel17 || level == kHeroLevel18) {
        // Winning level 5 gives hero 17 and winning level 52 gives hero 18. No scene is replaced
        // here: grantHero starts the reveal on this layer, and the record has already moved on
        // while it runs.
        const int hero = level == kHeroLevel17 ? 17 : 18;
        eng::log(hero == 17 ? "get hero EMBERHOOF" : "get hero VARGOTH");
        grantHero(hero, "0");
        advance();
    } else if (level == kUnlockRankingLevel) {
        // The record moves on before the next scene is built, so that scene already finds the new
        // level in it.
        advance();
        eng::Director::getInstance()->replaceScene(UnlockRanking::createScene());
    } else {
        // Level 53 has no next one, so the record is left alone and the battle starts with level
        // 53 still selected.
        if (selectLevel < kLastLevel) advance();
        eng::Director::getInstance()->replaceScene(MainScene::createScene());
    }
}

void PassLevel::grantHero(int n, const char* text) {
    // Removal from the panel can free the sprite, so the pointer is cleared with it. A second call
    // then skips this step, and getBossSprite returns null from here on.
    if (bossSprite) {
        bossSprite->removeFromParent();
        bossSprite = nullptr;
    }
    GameRecord* record = GameRecord::shared();
    const std::size_t row = static_cast<std::size_t>(n - 1);
    // A hero already owned is not unlocked again, but the reveal below still plays. The picture is
    // read only after getHeros, so no text taken from the table before that call is used after it.
    if (screen::cellText(record->allHeros, row, kHeroIsHad) == "0") {
        DBManager::shareManager()->unlockHero(n);
        DBManager::shareManager()->getHeros();
    }
    const std::string picture = screen::cellText(record->allHeros, row, kHeroImage);
    const eng::Vec2 centre = visibleCentre();
    // The reveal's end comes after this function has returned, so the call-back keeps its own copy
    // of the text instead of the pointer.
    const std::string price = text;
    boxReveal(picture, this, centre, centre + kBoxRevealEndOffset, kRevealTurn,
              [this, n, price](eng::Node* revealed) { OpenBoxHeroDetail(revealed, n, price, DETAIL_NEW_HERO); });
}

void PassLevel::OpenBoxHeroDetail(eng::Node* picture, int heroId, const std::string& text, int mode) {
    if (picture) picture->removeFromParent();
    HeroDetail* page = HeroDetail::create();
    if (!page) {
        eng::log("the hero detail page could not be built");
        return;
    }
    // The page is filled before it is added, so it does not appear without its content.
    page->initWithUI(heroId, text, mode);
    addChild(page, kHeroDetailZ);
}

void PassLevel::menuRankingShow(eng::Ref*) {
    eng::log("#####menuRanking#####");
    // RankingScene::closeFun looks for this 2 to come back to a level result; any other value
    // leads to the battle.
    GameRecord::shared()->setRankingFlag(2);
    eng::Director::getInstance()->replaceScene(RankingScene::createScene());
}

void PassLevel::menuShare(eng::Ref*) {
    Audio::getInstance()->playMenuTapCommon();
    // Without a newly written picture no share is scheduled.
    if (!screenShoot()) return;
    // Interval, repeat and delay of 0 give a single call on the scheduler's next round. The
    // setting is read only then, after screenShoot has raised it, so once passLevelImg3.jpg is
    // written the share receives 4.
    schedule(
        [](float) {
            eng::log("$$$$$passLevelImgSend$$$$$");
            WeiXinShare::passLevelSendToTimeLine(eng::UserDefault::getInstance()->getIntegerForKey(kIndexKey, 0));
        },
        kShareKey, 0, 0, 0);
}

bool PassLevel::screenShoot() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize();
    eng::RenderTexture* target = eng::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target) {
        eng::log("level-pass screenshot: no picture of %d x %d could be made", static_cast<int>(win.width),
                 static_cast<int>(win.height));
        return false;
    }
    target->begin();
    // The whole running scene is drawn, not just this layer, so whatever else the scene holds is
    // in the picture too.
    target->renderNode(director->getRunningScene());
    target->end();

    eng::UserDefault* settings = eng::UserDefault::getInstance();
    const int n = settings->getIntegerForKey(kIndexKey, 0);
    // An edited "index" at the largest int cannot move on to the next number.
    if (n == INT_MAX) {
        eng::log("level-pass screenshot not written: \"index\" is at its largest, %d", n);
        return false;
    }
    const std::string name = formatted(kShotPattern, n);
    std::string previous;
    // Picture 0 has none before it; the path then stays empty and the removal at the end is
    // skipped.
    if (n != 0) {
        previous = eng::FileUtils::getInstance()->getWritablePath() + formatted(kShotPattern, n - 1);
        eng::log("#####fullPath:%s####", previous.c_str());
    }
    eng::log("#####savetoFile:%s####", name.c_str());
    // The counter moves, and the previous picture goes, only once the new
    // one is on disk: "index" never names a picture that was not written.
    if (!target->saveToFile(name, eng::ImageFormat::JPEG, false)) {
        eng::log("level-pass screenshot %s not written: nothing is shared, \"index\" stays %d", name.c_str(), n);
        return false;
    }
    // With n = 4, passLevelImg4.jpg is on disk by now, 5 is stored and passLevelImg3.jpg is
    // deleted, so old pictures do not pile up.
    settings->setIntegerForKey(kIndexKey, n + 1);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!previous.empty() && files->isFileExist(previous)) files->removeFile(previous);
    return true;
}
