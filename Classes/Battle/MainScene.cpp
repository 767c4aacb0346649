// The battle scene as a whole: construction and destruction, the entry
// gates of a level (boss warning, first-visit help), the screen build, the
// per-frame step and the key release that saves and leaves.
#include "MainScene.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "AnimationManager.h"
#include "Audio.h"
#include "BgTile.h"
#include "BottomMenu.h"
#include "DBManager.h"
#include "EnemyBase.h"
#include "HelpScene.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "PlayCard.h"
#include "ScreenFrame.h"
#include "Tools.h"
#include "TopMenu.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/ClippingNode.h"
#include "draw/Scale9Sprite.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "platform/JavaBridge.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Level row columns.
constexpr int kLevelEnemyImage = 6;
constexpr int kLevelAddBlood = 7;
constexpr int kLevelIsBoss = 8;
constexpr int kLevelTipImage = 9;

// The last level, played when no frontier level is left.
constexpr int kLastLevel = 53;

}  // namespace

eng::Scene* MainScene::createScene() {
    auto* scene = eng::Scene::create();
    // When the layer cannot be made the caller still gets a scene, an empty one, and not null.
    if (auto* layer = MainScene::create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new (std::nothrow) MainScene();
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

MainScene::~MainScene() {
    // Null when the battle ended at a boss warning or a help page, because `registerListeners`
    // runs only from `initUI`. The listeners' lambdas capture this layer, so they must be off the
    // dispatcher before the layer goes.
    if (keyListener) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(keyListener);
        eng::safeRelease(keyListener);
    }
    overlay::unregister(touchListener);
    eng::safeRelease(noTouchLightningLayer);
    // The resume flag is raised only when the battle was neither won nor in a turn-loss clear; in
    // those two cases it stays as it stands. No copy of the board is taken here, so what
    // `dealBoard` resumes is the board last stored in GameRecord.
    if (turnClear) {
        // Left while a lost board was cleared: the next battle deals a new one.
        eng::log("********** battle left during a turn-loss clear: a new board is dealt next time **********");
    } else if (!isWin) {
        eng::log("********** battle left unwon: its board is resumed next time **********");
        GameRecord::shared()->setReadCardsMatrixFlag(1);
    }
    emptyFlyingLists();
    // The scene owns the tiles and the mask holders and deletes them outright, so nothing else may
    // keep a pointer to one past this point. A hole in the board is a null entry, which delete
    // accepts.
    for (PlayCard*& card : playCardMatrix) {
        delete card;
        card = nullptr;
    }
    for (BgTile*& holder : bgTiles) {
        delete holder;
        holder = nullptr;
    }
}

void MainScene::emptyFlyingLists() {
    Manager* registry = Manager::getInstance();
    // The loops walk the registry's own lists, so taking a sprite off its parent must not change
    // them. Clearing comes last and drops pointers whose sprites may be gone by then.
    auto& swords = registry->getSwordAttackVector();
    for (SwordAttack* sword : swords) sword->removeFromParentAndCleanup(true);
    swords.clear();
    auto& orbs = registry->getshadowExpVector();
    for (shadowExp* orb : orbs) orb->removeFromParentAndCleanup(true);
    orbs.clear();
}

bool MainScene::init() {
    if (!eng::Layer::init()) return false;
    DBManager* db = DBManager::shareManager();
    db->getHeros();
    db->getWarHeros();

    GameRecord* record = GameRecord::shared();
    const bool tutorial = record->getNewGuideFlag() == 0;
    guideStep1 = tutorial;
    guideStep2 = false;
    emptyFlyingLists();

    curLevel = record->getSelectLevel();
    // Level 0 stands for no choice made; the other branch then plays the frontier level and stores
    // it as the choice.
    if (curLevel != 0) {
        // A level chosen on the map or by the level result.
        eng::log("$$$$$NowLevel = %d, level_boss_tag = %d $$$$$", record->getNowLevel(), record->level_boss_tag);
        // Levels count from 1 and table rows from 0, so level 5 is row 4.
        const int row = curLevel - 1;
        const int* help = std::find(std::begin(kHelpLevels), std::end(kHelpLevels), record->getNowLevel());
        // Both gates need the tag at 1, and the warning is tested first, so a boss level that is
        // also due for a help page shows the warning alone. The warning looks at the chosen level,
        // the help at the frontier level. With frontier level 4, tag 1 and no boss, help page 4
        // opens; with tag 0 the screen is built at once.
        if (tableCell(levelsInfo, row, kLevelIsBoss) == "1" && record->level_boss_tag == 1) {
            isBossTip(tableCell(levelsInfo, row, kLevelTipImage));
        } else if (record->level_boss_tag == 1 && help != std::end(kHelpLevels)) {
            // The help's last page opens a new battle; this one is never built.
            addHelpLayer(*help, kHelpZOrder);
        } else {
            initUI();
        }
    } else {
        curLevel = record->getNowLevel();
        if (curLevel == 0) {
            curLevel = kLastLevel;
            record->setNowLevel(kLastLevel);
        }
        record->setSelectLevel(curLevel);
        initUI();
    }
    // The tag works once: it is cleared after the gates have read it, so the next battle skips
    // them unless it is set again.
    record->level_boss_tag = 0;

    // These two are set after `initUI` may already have run, so the screen build must not rely on
    // them. A cell that gives 0 leaves the boss without recovery, and so does the tutorial
    // whatever the cell holds.
    resumeBloodNum = Tools::storedInt(tableCell(record->allLevels, curLevel - 1, kLevelAddBlood));
    resumeBloodFlag = resumeBloodNum >= 1 && record->getNewGuideFlag() == 1;
    return true;
}

void MainScene::addHelpLayer(int mode, int zOrder) {
    // This layer gets the default z-order, so a help page with a higher one is drawn above it.
    addChild(NoTouchLayer::create());
    if (HelpScene* help = HelpScene::create()) {
        help->initWithUI(mode);
        addChild(help, zOrder);
    }
}

// While the panel is up the battle has no board, timers or listeners of its own, because `initUI`
// waits for the OK button.
void MainScene::isBossTip(std::string tipPicture) {
    eng::Size win = eng::Director::getInstance()->getWinSize();
    bossTipPanel = eng::Sprite::create("public/background.png");
    bossTipPanel->setPosition(win.width / 2, win.height / 2);
    addChild(bossTipPanel);
    eng::Sprite* title = screen::addTitleBar(bossTipPanel, "mainmenu/warning.png");
    eng::Scale9Sprite* inner = screen::addNoticePanel(bossTipPanel, title->getContentSize().height).inner;
    auto* tip = eng::Sprite::create(tipPicture);
    tip->setPosition(inner->getContentSize().width / 2, inner->getContentSize().height / 2);
    inner->addChild(tip, 1000);
    screen::addOkButton(bossTipPanel, [this](eng::Ref* sender) { removeTip(sender); });
}

void MainScene::removeTip(eng::Ref*) {
    if (bossTipPanel) bossTipPanel->removeFromParentAndCleanup(true);
    bossTipPanel = nullptr;
    initUI();
}

void MainScene::buildHeroSeat(int seat) {
    eng::Sprite** const fields[3][5] = {{&heroBg1, &heroLevelBg1, &heroAttackBg1, &atcLogo1, &progressBg1},
                                        {&heroBg2, &heroLevelBg2, &heroAttackBg2, &atcLogo2, &progressBg2},
                                        {&heroBg3, &heroLevelBg3, &heroAttackBg3, &atcLogo3, &progressBg3}};
    // The table holds the addresses of the scene's fields, which lets one body fill all three
    // seats. `seat` must be 1, 2 or 3, as nothing here checks it.
    eng::Sprite** const* f = fields[seat - 1];
    auto add = [](eng::Sprite** field, const char* file, eng::Node* parent) {
        *field = eng::Sprite::create(file);
        parent->addChild(*field);
        return *field;
    };
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();

    // Seats 1 and 3 stand 3/5 of a seat in from the bar's ends, seat 2 in its middle.
    eng::Sprite* heroBg = add(f[0], "hero_bg.png", bottomBg);
    eng::Size bg = heroBg->getContentSize();
    float barWidth = bottomBg->getContentSize().width;
    // On a 1080-wide bar with 200-wide seats this gives 120, 540 and 960.
    float x = seat == 1 ? 3 * bg.width / 5 : seat == 2 ? barWidth / 2 : barWidth - 3 * bg.width / 5;
    heroBg->setPosition(x + origin.x, 4 * bg.height / 5 + origin.y);

    eng::Sprite* level = add(f[1], "hero_level_bg.png", heroBg);
    level->setPosition(2 * level->getContentSize().width / 3, bg.height - level->getContentSize().height / 2);
    eng::Sprite* attack = add(f[2], "hero_Attack_bg.png", heroBg);
    attack->setPosition(bg.width / 2, attack->getContentSize().height);
    eng::Sprite* logo = add(f[3], "atcLogo.png", attack);
    logo->setPosition(2 * logo->getContentSize().width, attack->getContentSize().height / 2);
    eng::Sprite* progress = add(f[4], "progress_bg.png", heroBg);
    progress->setPosition(bg.width / 2, 4 * progress->getContentSize().height / 5);
}

// Meant to run once per battle, from `init` or from `removeTip`: it removes nothing first, so a
// second call would lay another screen over this one. Most parts share the default z-order, so the
// order in which they are added decides what covers what; the board frame, for one, is drawn over
// the boss.
void MainScene::initUI() {
    scheduleUpdate();
    auto* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const float W = visible.width, H = visible.height, X0 = origin.x, Y0 = origin.y;
    GameRecord* record = GameRecord::shared();
    const bool tutorial = record->getNewGuideFlag() == 0;

    // Bars and hero seats.
    auto* background = eng::Sprite::create("main_bg.png");
    background->setPosition(W / 2 + X0, H / 2 + Y0);
    addChild(background);
    topMenu = TopMenu::create();
    topMenu->setPosition(0, 0);
    background->addChild(topMenu);
    bottomBg = eng::Sprite::create("bottom_bg.png");
    bottomBg->setPosition(W / 2 + X0, bottomBg->getContentSize().height / 2 + Y0);
    addChild(bottomBg);
    // The seats are added to the bottom bar and fill the fields that the registry receives next,
    // so this has to stand between the two.
    for (int seat = 1; seat <= 3; ++seat) buildHeroSeat(seat);

    // The registry is shared by successive battles, so its pointers are renewed here to this
    // battle's sprites.
    Manager* registry = Manager::getInstance();
    registry->setT_m_firstHeroExperience_bg(progressBg1);
    registry->setT_m_secondHeroExperience_bg(progressBg2);
    registry->setT_m_thirdHeroExperience_bg(progressBg3);
    registry->setT_m_firstHero_bg(heroBg1);
    registry->setT_m_secondHero_bg(heroBg2);
    registry->setT_m_thirdHero_bg(heroBg3);

    // This is a copy, unlike the level rows, which are a reference: a change to a hero has to be
    // written to both the scene's rows and the record's. It must be in place before `initHero`,
    // since the table is empty until then.
    herosInfo = record->allHeros;
    skillProgressList.assign(3, nullptr);
    expProgressList.assign(3, nullptr);
    initHero();

    // The boss of the frontier level (or of the level played when no
    // frontier is left), swaying to the left and back.
    std::string bossPicture = "hero/hero1.png";
    if (!tutorial) {
        bossPicture = tableCell(record->allLevels, record->getNowLevel() - 1, kLevelEnemyImage);
        // An empty picture name from the frontier's row falls back to the row of the level being
        // played.
        if (bossPicture.empty()) bossPicture = tableCell(record->allLevels, curLevel - 1, kLevelEnemyImage);
    }
    EnemyBase* boss = EnemyBase::create();
    boss->initEnemy(bossPicture);
    eng::Size b = boss->getContentSize();
    // The right edge touches the screen's right edge and the top edge stays 1/14 of the height
    // below the top: a 280-high boss has its centre 160 and its top 20 below.
    eng::Vec2 rest(W - b.width / 2 + X0, H - 4 * b.height / 7 + Y0);
    boss->setPosition(rest);
    addChild(boss);
    registry->setT_m_enemy(boss);
    // One round takes 7 s and covers half the boss's width. Both moves go to fixed points, so a
    // displacement in between does not add up from round to round.
    boss->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(0.5f, eng::Vec2(W - b.width + X0, rest.y)), eng::DelayTime::create(3.0f),
        eng::MoveTo::create(0.5f, rest), eng::DelayTime::create(3.0f))));

    // The board frame: the tiles show only through the 56 cell masks.
    auto* boardBg = eng::Sprite::create("chessboard_bg.png");
    boardBg->setPosition(W / 2 + X0, H / 2 + 19.5f + Y0);
    addChild(boardBg);
    gameLayer = eng::Node::create();
    gameLayer->setPosition(W / 2 + X0, H / 2 + Y0);
    addChild(gameLayer);
    upButton = eng::MenuItemImage::create("up_button.png", "up_button_light.png",
                                          [this](eng::Ref* sender) { menuUpCallback(sender); });
    upButton->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    upButton->setPosition(boardBg->getContentSize().width / 2, 4 * upButton->getContentSize().height / 5);
    if (tutorial) upButton->setVisible(false);
    upMenu = eng::Menu::create(upButton);
    upMenu->setPosition(0, 0);
    boardBg->addChild(upMenu);
    // The board is centred on the game layer, which puts its corner at (-520, -455). Stencil and
    // tile layer must share this corner, or the masks would no longer lie over their cells.
    const eng::Vec2 gridCorner(-kCellSize * kColumns / 2, -kCellSize * kRows / 2);
    stencil = eng::Node::create();
    stencil->setPosition(gridCorner);
    clipNode = eng::ClippingNode::create(stencil);
    clipNode->setInverted(false);
    clipNode->setAlphaThreshold(0);
    clipNode->setPosition(0, 0);
    gameLayer->addChild(clipNode);
    tileLayer = eng::Node::create();
    tileLayer->setPosition(gridCorner);
    clipNode->addChild(tileLayer);

    // The masks need the stencil and the tiles need the tile layer, so both nodes come first. The
    // hint starts once there are tiles to search.
    addTiles();
    dealBoard();
    startPrompt();

    bottomMenu = BottomMenu::create();
    addChild(bottomMenu);
    schedule(&MainScene::isHitEnemy);
    // Input is connected after the board is dealt, so a touch or key cannot reach a half-built
    // screen.
    registerListeners();

    if (tutorial) {
        // `scenePoint` adds the grid origin, which is still (0, 0) before this call, and the
        // pointer would land off the tile.
        computeGridOrigin();
        eng::Vec2 p = scenePoint(cardAt(3, 0));
        AnimationManager::shareAnimation()->showGuide(this, p.x, p.y, 1);
    }
}

void MainScene::dealBoard() {
    GameRecord* record = GameRecord::shared();
    if (record->getNewGuideFlag() == 0) {
        Audio::getInstance()->playEnemyAppear();
        // The tutorial board is neither flagged nor copied to the record here, unlike a newly
        // dealt one.
        SetNewGuideCardMatrix();
    } else if (record->getReadCardsMatrixFlag() == 1 && isSavedBoardValid()) {
        ResumeCardMatrix();
    } else {
        // A new board, also in place of a saved board that cannot be resumed.
        Audio::getInstance()->playEnemyAppear();
        createCardMatrix();
        // Flag and copy belong together: the flag without a fresh copy would make the next battle
        // resume an older board.
        record->setReadCardsMatrixFlag(1);
        WriteCardMatrix();
    }
}

void MainScene::registerListeners() {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    keyListener = eng::EventListenerKeyboard::create();
    // This extra reference keeps the listener alive for the destructor, which unregisters it and
    // then releases it.
    keyListener->retain();
    keyListener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener, this);
    touchListener = overlay::registerSwallowingListener(this);
    touchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchEnded(t, e); };
}

// On a 1080 x 1920 area the origin is (20, 505), so a sprite at (455, 130) in the tile layer has
// the scene point (475, 635).
void MainScene::computeGridOrigin() {
    eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    gridOriginX = visible.width / 2 - kCellSize * kColumns / 2;
    gridOriginY = visible.height / 2 - kCellSize * kRows / 2;
}

eng::Vec2 MainScene::scenePoint(PlayCard* card) const {
    eng::Vec2 p = card->getTSprite()->getPosition();
    return eng::Vec2(p.x + gridOriginX, p.y + gridOriginY);
}

void MainScene::update(float dt) {
    // One tile each time more than clearInterval has gathered; the excess is dropped.
    if (needClear) {
        // With frames of 0.02 s and an interval of 0.05 s a tile goes on the third frame, at 0.06
        // s. One long frame still removes a single tile. The turn-loss clear below uses the same
        // timer.
        clearTimer += dt;
        if (clearTimer > clearInterval) {
            clearMatrixOneByOne();
            clearTimer = 0;
        }
    }
    if (turnClear) {
        clearTimer += dt;
        if (clearTimer > clearInterval) {
            turnClearMatrixOneByOne();
            clearTimer = 0;
        }
    }
}

void MainScene::onKeyReleased(eng::KeyCode, eng::Event*) {
    // The host ends the app after the exit call; keys released before it
    // does (a burst of them in one frame) would only save the same state again.
    if (exitAsked) return;
    // The same five writes during the win: only the end of its sweep records
    // the level, so a restart plays the level again, on a new board.
    DBManager::shareManager()->saveLevelState();
    dialogKeyReleased();
}

void MainScene::dialogKeyReleased() {
    eng::JavaBridge* bridge = eng::JavaBridge::getInstance();
    eng::JavaMethodInfo info;
    if (bridge->getStaticMethodInfo(info, eng::kHostActivityClass, "exit", eng::kSignatureVoid)) {
        eng::log("call int exit() succeed");
        // Set only when the host's method is found; otherwise the next key release saves again and
        // makes another attempt. The caller has already saved, since the app may end after the
        // call below.
        exitAsked = true;
        bridge->callStaticVoidMethod(info);
    }
}
