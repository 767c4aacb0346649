// The heroes, the boss and the rewards of the battle scene: the hero bar,
// the boss and turn rules with the victory, the knives, the skill
// cool-downs and hero growth, and the treasure-box rewards.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AchieveManager.h"
#include "AnimationManager.h"
#include "Audio.h"
#include "BottomMenu.h"
#include "ChineseRead.h"
#include "DBManager.h"
#include "EnemyBase.h"
#include "FloatWord.h"
#include "FlyKnife.h"
#include "MainScene.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "NoTouchTurnLayer.h"
#include "PlayCard.h"
#include "PurchaseScene.h"
#include "TopMenu.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/ParticleSystem.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace {

// Level row columns.
constexpr int kLevelRequireScore = 3;
constexpr int kLevelRequireTurn = 4;

std::string decimal(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// A health or turn count held to int.
int toInt(long long value) { return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value); }

// The regain effect on the boss: a burst at its centre, twice its size.
void addRegainEffect(EnemyBase* boss) {
    if (!boss) return;
    auto* burst = AnimationManager::shareAnimation()->createParticle("animation/addblood.plist");
    burst->setPosition(boss->getContentSize().width / 2, boss->getContentSize().height / 2);
    burst->setScale(2.0f);
    boss->addChild(burst);
}

// The debris of a tile the knife destroys, by its card type.
const char* debrisOf(int type) {
    switch (type) {
        case CARD_SWORD: return "animation/debris_red.plist";
        case CARD_CRANE: return "animation/debris_blue.plist";
        case CARD_FISH: return "animation/debris_green.plist";
        default: return "animation/debris_yellow.plist";
    }
}

}  // namespace

// STAND-IN hero bar: only the (empty) menu of the portrait buttons, so a
// rebuild finds a menu to take away; the portraits, attack labels,
// experience bars and skill rings replace this. Nodes cascade their
// opacity by default: a portrait dimmed while its skill cools down must
// not dim its ring and moves-left label.
void MainScene::initHero() {
    heroButtons.clear();
    heroMenu = eng::Menu::create();
    heroMenu->setPosition(0, 0);
    bottomBg->addChild(heroMenu);
}

// ---- the boss -------------------------------------------------------------------------

void MainScene::addParticle(eng::Node* parent, const char* plist, const eng::Vec2& at) {
    auto* effect = AnimationManager::shareAnimation()->createParticle(plist);
    effect->setPosition(at);
    parent->addChild(effect);
}

long long MainScene::swordsInFlight() {
    long long sum = 0;
    for (SwordAttack* sword : Manager::getInstance()->getSwordAttackVector()) sum += sword->getTkill_hp();
    return sum;
}

void MainScene::removeSwordsInFlight() {
    auto& swords = Manager::getInstance()->getSwordAttackVector();
    for (std::size_t i = swords.size(); i-- > 0;) {
        swords.at(i)->removeFromParentAndCleanup(true);
        swords.erase(i);
    }
}

void MainScene::isHitEnemy(float) {
    GameRecord* record = GameRecord::shared();
    EnemyBase* boss = Manager::getInstance()->getT_m_enemy();
    auto& swords = Manager::getInstance()->getSwordAttackVector();

    // The best score: the most damage in flight at one moment.
    const long long inFlight = swordsInFlight();
    if (record->getHighestScore() < inFlight) {
        record->setHighestScore(clampNumber(inFlight));
        topMenu->refresh();
    }

    const bool unbeatable = record->getNowLevel() == kUnbeatableLevel;
    if (boss) {
        const eng::Vec2 p = boss->getPosition();
        for (std::size_t i = swords.size(); i-- > 0;) {
            SwordAttack* sword = swords.at(i);
            if (!sword->getBoundingBox().containsPoint(p)) continue;
            Audio::getInstance()->playHitEnemy();
            long long health = 0;
            if (!unbeatable) health = std::atoll(topMenu->getT_level_require_score().c_str()) - sword->getTkill_hp();
            sword->removeFromParentAndCleanup(true);
            swords.erase(i);
            boss->hit();
            if (unbeatable) continue;
            record->setNowLevelScore(toInt(health));
            topMenu->setT_level_require_score(decimal(toInt(health)));
            topMenu->refresh();
            if (std::atoi(topMenu->getT_level_require_score().c_str()) > 0) continue;
            victory();
            return;
        }
    }

    if (!isKnifeFlying) return;
    FlyKnife* knife = Manager::getInstance()->getT_m_flyKnife();
    const eng::Vec2 target = Manager::getInstance()->getT_m_playCardPoint();
    if (!knife || !knife->getBoundingBox().containsPoint(target)) return;
    const int type = touchedPlayCard ? touchedPlayCard->getTcardType() : CARD_BLANK;
    isKnifeFlying = false;
    knife->stopFireKnife();
    Audio::getInstance()->playCardBomb();
    addParticle(this, debrisOf(type), target);
    addParticle(this, "animation/explosion2.plist", target);
    knife->removeFromParentAndCleanup(true);
    resumeBloodCheck();
    if (touchedPlayCard) removePlayCard(touchedPlayCard);
    turnCheck();
    fallAndRefill();
}

void MainScene::victory() {
    Audio::getInstance()->playEnemyDead();
    stopPrompt();
    noTouchLayer = NoTouchLayer::create();
    addChild(noTouchLayer);
    isWin = true;
    GameRecord::shared()->setReadCardsMatrixFlag(0);
    // A long press armed before the kill must not stack on the cleared board.
    unschedule(&MainScene::updateOnceStack);
    topMenu->setT_level_require_score("0");
    topMenu->refresh();
    if (EnemyBase* boss = Manager::getInstance()->getT_m_enemy()) {
        addParticle(this, "animation/debris_boss.plist", boss->getPosition());
        boss->blowUp();
    }
    removeSwordsInFlight();
    AchieveManager::shareAchieve()->achieveLevelCheck(this);
    bottomMenu->initUI();
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    if (FloatWord* word = FloatWord::create(ChineseRead::getInstance()->ChineseWord("shengli"), 200,
                                            eng::Vec2(visible.width, visible.height / 2))) {
        addChild(word);
        word->floatInOut(0.5f, 1.0f, [this] {
            stopPrompt();
            setNeedClear(true);
        });
    }
    unschedule(&MainScene::isHitEnemy);
}

void MainScene::resumeBloodCheck() {
    if (!resumeBloodFlag) return;
    const long long full = std::atoll(tableCell(levelsInfo, curLevel - 1, kLevelRequireScore).c_str());
    long long health = std::atoll(topMenu->getT_level_require_score().c_str());
    if (!(health < full)) return;
    addRegainEffect(Manager::getInstance()->getT_m_enemy());
    health += resumeBloodNum;
    if (health > full) health = full;
    topMenu->setT_level_require_score(decimal(toInt(health)));
    topMenu->refresh();
    GameRecord::shared()->setNowLevelScore(toInt(health));
}

void MainScene::turnCheck() {
    GameRecord* record = GameRecord::shared();
    const std::string& limit = tableCell(levelsInfo, curLevel - 1, kLevelRequireTurn);
    if (!(std::atoi(limit.c_str()) > 0 && record->getNewGuideFlag() == 1)) return;
    const long long left = std::atoll(topMenu->getT_level_require_turn().c_str()) - 1;
    if (left > 0) {
        record->setNowLevelTurn(toInt(left));
        topMenu->setT_level_require_turn(decimal(toInt(left)));
        topMenu->refresh();
        return;
    }
    // No turn left (a move after "0 with swords in flight" goes below 0 and
    // is tested again): lost unless the swords in flight finish the boss.
    record->setNowLevelTurn(0);
    const long long health = record->getNowLevelScore();
    if (health - swordsInFlight() > 0) {
        noTouchTurnLayer = NoTouchTurnLayer::create();
        addChild(noTouchTurnLayer);
        addRegainEffect(Manager::getInstance()->getT_m_enemy());
        const std::string& fullText = tableCell(levelsInfo, curLevel - 1, kLevelRequireScore);
        record->setNowLevelScore(std::atoi(fullText.c_str()));
        record->setNowLevelTurn(std::atoi(limit.c_str()));
        topMenu->setT_level_require_score(fullText);
        topMenu->setT_level_require_turn(limit);
        topMenu->refresh();
        removeSwordsInFlight();
        stopPrompt();
        turnClear = true;
    } else {
        topMenu->setT_level_require_turn("0");
        topMenu->lastRefresh();
        topMenu->setT_level_require_turn("0");
        topMenu->refresh();
    }
}

// ---- the knives ---------------------------------------------------------------------------

MainScene::KnifePool MainScene::spendKnife() {
    GameRecord* record = GameRecord::shared();
    DBManager* db = DBManager::shareManager();
    if (record->getFixedLightning() > 0) {
        db->updateFixedLightningNum(record->getFixedLightning() - 1);
        return FREE_KNIFE;
    }
    if (record->getOtherLightning() > 0) {
        db->updateOtherLightningNum(record->getOtherLightning() - 1);
        return BOUGHT_KNIFE;
    }
    eng::Director::getInstance()->replaceScene(PurchaseScene::createScene());
    return NO_KNIFE;
}

void MainScene::closeKnifeOffer() {
    if (eng::Node* offer = gameLayer->getChildByTag(kKnifeOfferTag)) offer->removeFromParentAndCleanup(true);
    if (noTouchLightningLayer && noTouchLightningLayer->getParent())
        noTouchLightningLayer->removeFromParentAndCleanup(true);
}

void MainScene::addKnifeFlash(const eng::Vec2& at) {
    auto* flash = eng::Sprite::create("animation/aperture/thin.png");
    flash->setPosition(at);
    flash->setScale(0.5f);
    addChild(flash, 103);
    flash->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleBy::create(0.5f, 1.3f), eng::FadeOut::create(0.5f)),
        eng::CallFuncN::create([this](eng::Node* node) { removeSprite(node); })));
}

MainScene::KnifePool MainScene::startKnifeAction() {
    // An offer pressed through the boss's death: the board is being cleared.
    if (isWin) {
        closeKnifeOffer();
        clearBoardSelection();
        return NO_KNIFE;
    }
    computeGridOrigin();
    closeKnifeOffer();
    noTouchLayer = NoTouchLayer::create();
    addChild(noTouchLayer);
    const KnifePool pool = spendKnife();
    if (pool == NO_KNIFE) return pool;
    // The hero bar shows the knife counts too.
    if (heroMenu) heroMenu->removeFromParentAndCleanup(true);
    initHero();
    return pool;
}

void MainScene::lightningDestroyCallback(eng::Ref*) {
    eng::log("Destroy");
    const KnifePool pool = startKnifeAction();
    if (pool == NO_KNIFE) return;
    bottomMenu->initUI();
    Audio::getInstance()->playKnifeJump();

    flyKnife = FlyKnife::create();
    flyKnife->initKnife("main/dart.png");
    // Free knives start from their slots, each spent one 3/5 of a knife
    // further left; a bought knife starts at the bought count.
    const eng::Size k = flyKnife->getContentSize();
    const float left = float(GameRecord::shared()->getFixedLightning());
    const eng::Vec2 start = pool == FREE_KNIFE ? eng::Vec2(100 + k.width / 2 + 3 * k.width * left / 5, k.height / 2)
                                               : eng::Vec2(520, k.height / 2);
    addKnifeFlash(start);
    flyKnife->setPosition(start);
    addChild(flyKnife, 105);
    const eng::Vec2 target = scenePoint(touchedPlayCard);
    Manager::getInstance()->setT_m_flyKnife(flyKnife);
    Manager::getInstance()->setT_m_playCardPoint(target);
    flyKnife->runAction(eng::Sequence::create(eng::MoveTo::create(0.25f, eng::Vec2(start.x, start.y + 150)),
                                              eng::DelayTime::create(0.26f),
                                              eng::CallFunc::create([this] { FireKnife(); })));
    isKnifeFlying = true;
}

void MainScene::lightningCancelCallback(eng::Ref*) {
    eng::log("Cancel");
    if (isWin) {
        closeKnifeOffer();
        clearBoardSelection();
        return;
    }
    Audio::getInstance()->playMenuCansel();
    startPrompt();
    closeKnifeOffer();
}

void MainScene::lightningOpenBoxCallback(eng::Ref*) {
    eng::log("openBox");
    const KnifePool pool = startKnifeAction();
    if (pool == NO_KNIFE) return;
    Audio::getInstance()->playBoxOpen();
    bottomMenu->initUI();
    const int left = GameRecord::shared()->getFixedLightning();
    addKnifeFlash(pool == FREE_KNIFE ? eng::Vec2(float(left * 300 / 5 + 150), 50) : eng::Vec2(520, 50));

    openBoxType = touchedPlayCard->getTcardType();
    resumeBloodCheck();
    OpenBox(openBoxType);
    removePlayCard(touchedPlayCard);
    turnCheck();
    fallAndRefill();
}

void MainScene::FireKnife() {
    Audio::getInstance()->playKnifeFly();
    flyKnife->fireKnife();
}

void MainScene::removeSprite(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---- hero growth and box rewards -------------------------------------------------------------

// STAND-IN: the skill cool-downs do not count down yet.
void MainScene::updateSkillTimer() {}

// STAND-IN: the heroes gain no experience yet.
void MainScene::refreshHeroGrade(int, int) {}

// STAND-IN: a box grants nothing yet; it only tells which box it would
// open, which must still be on the board.
void MainScene::OpenBox(int boxType) {
    if (touchedPlayCard)
        eng::log("box of tier %d opened at cell (%d, %d)", boxType, touchedPlayCard->getTcolumn(),
                 touchedPlayCard->getTrow());
}
