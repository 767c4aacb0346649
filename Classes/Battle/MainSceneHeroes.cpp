// The heroes, the boss and the rewards of the battle scene: the hero bar,
// the boss and turn rules with the victory, the knives, the skill
// cool-downs and hero growth, and the treasure-box rewards.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "AchieveManager.h"
#include "AnimationManager.h"
#include "AssetNames.h"
#include "Audio.h"
#include "BottomMenu.h"
#include "BoxReveal.h"
#include "ChineseRead.h"
#include "DBManager.h"
#include "EnemyBase.h"
#include "FloatWord.h"
#include "FlyKnife.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "HeroDetail.h"
#include "HeroList.h"
#include "HeroWeapon.h"
#include "MainScene.h"
#include "Manager.h"
#include "NoTouchLayer.h"
#include "NoTouchLightningLayer.h"
#include "NoTouchTurnLayer.h"
#include "PlayCard.h"
#include "PurchaseScene.h"
#include "SqliteHelper.h"
#include "Tools.h"
#include "TopMenu.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "base/Text.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/ParticleSystem.h"
#include "draw/ProgressTimer.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using namespace hero;

namespace {

// The highest grade a hero reaches.
constexpr int kTopGrade = 19;
// The portrait of a hero whose skill cools down.
constexpr unsigned char kCoolingOpacity = 150;

// Used for database arguments and the text cells of the row tables. The longest value, the
// smallest long long, takes 20 characters and a terminator, so the 24 bytes hold whatever is
// passed.
std::string decimal(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

int number(const std::string& text) { return Tools::storedInt(text); }

// The hero row of hero n in a table, or null for a number outside it.
std::vector<std::string>* heroRow(RowTable& heroes, int heroId) {
    // Hero ids start at 1 and rows at 0. Testing for 1 first keeps the id 0 that findSeat gives
    // for "nobody" from wrapping round in the cast. The pointer goes into the table passed in, so
    // it must not be used after that table is assigned anew.
    return heroId >= 1 && std::size_t(heroId) <= heroes.size() ? &heroes[std::size_t(heroId - 1)] : nullptr;
}

// Column `column` of a row, created when the row is short.
std::string& column(std::vector<std::string>& row, int column) {
    // Growing the row may move its cells, so references to cells of the same row taken earlier are
    // void after this call; a pointer to the row itself stays good.
    if (row.size() <= std::size_t(column)) row.resize(std::size_t(column) + 1);
    return row[std::size_t(column)];
}

// gbk::WU is the marker for "no skill"; other text, even an empty cell, counts as a skill. The
// equipment column uses the same marker.
bool hasSkill(const std::vector<std::string>& row) { return cell(row, COL_SKILL) != gbk::WU; }

// The hero and seat of the first valid seat row that `match` takes; a hero
// id of 0 when none does.
std::pair<int, int> findSeat(const std::function<bool(int heroId, int seat)>& match) {
    // Rows that seatOf rejects are skipped before `match` is asked, so the test sees just decoded
    // pairs. Callers take .first for the hero and .second for the seat, and both are 0 when
    // nothing fits.
    for (const auto& seatRow : GameRecord::shared()->warHeros) {
        int heroId = 0, seat = 0;
        if (seatOf(seatRow, heroId, seat) && match(heroId, seat)) return {heroId, seat};
    }
    return {0, 0};
}

// The needed experience of hero n at a grade, read from the upgrade table;
// 0 when the table holds no such row.
int neededExperience(int heroId, int grade) {
    // The query leaves its result in the record instead of returning it. Zeroing the field first
    // keeps the figure of an earlier hero or grade from being taken for this one. The record's
    // experience value is overwritten as a side effect.
    GameRecord::shared()->setExperience(0);
    DBManager::shareManager()->getExperience(heroId, decimal(grade));
    return GameRecord::shared()->getExperience();
}

// The database writes of one step of the bar, committed together: a move
// writes several heroes' rows, and each commit on its own waits for the
// disk. Without a transaction (one already open, or a failed begin) each
// write commits as it runs.
class WriteBatch {
public:
    // beginTransaction answers 0 on success; `begun` remembers that, so the destructor closes a
    // transaction this object opened and leaves one opened elsewhere alone.
    WriteBatch() : begun(SqliteHelper::shareDB()->beginTransaction() == 0) {}
    // Running at scope end means the early returns of the methods that hold a batch commit too,
    // without a call of their own.
    ~WriteBatch() {
        if (begun) SqliteHelper::shareDB()->endTransaction(0);
    }
    // A copy would carry `begun` along and end the same transaction a second time.
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

private:
    bool begun;
};

// A caption of the pop-up on its item.
void addCaption(eng::Node* item, const char* key, float x, float y) {
    // `key` names an entry of the word table and is not shown itself. The position is in the
    // item's own coordinates, since the label becomes its child.
    auto* label = eng::Label::createWithSystemFont(ChineseRead::getInstance()->ChineseWord(key), "Arial", 50);
    label->setPosition(x, y);
    item->addChild(label);
}

// Level row columns.
constexpr int kLevelRequireScore = 3;
// Columns of levelsInfo, whose row for a level is curLevel - 1. A turn requirement of 0 means the
// level has no turn limit (see turnCheck).
constexpr int kLevelRequireTurn = 4;

// The regain effect on the boss: a burst at its centre, twice its size.
void addRegainEffect(EnemyBase* boss) {
    // The boss may be absent; its callers pass the Manager's pointer on without testing it.
    if (!boss) return;
    auto* burst = AnimationManager::shareAnimation()->createParticle("animation/addblood.plist");
    burst->setPosition(boss->getContentSize().width / 2, boss->getContentSize().height / 2);
    burst->setScale(2.0f);
    boss->addChild(burst);
}

// The debris of a tile the knife destroys, by its card type.
const char* debrisOf(int type) {
    // The default also takes CARD_BLANK, which isHitEnemy passes when no tile is recorded as
    // touched.
    switch (type) {
        case CARD_SWORD: return "animation/debris_red.plist";
        case CARD_CRANE: return "animation/debris_blue.plist";
        case CARD_FISH: return "animation/debris_green.plist";
        default: return "animation/debris_yellow.plist";
    }
}

}  // namespace

// ---- the hero bar ----------------------------------------------------------------

std::string MainScene::heroBarAttackText(const std::vector<std::string>& row) {
    const std::string& equipment = cell(row, COL_EQUIPMENT);
    // Every character (two GBK bytes) of the equipment text is one weapon.
    const int weapons = equipment == gbk::WU ? 0 : int(equipment.size() / 2);
    // In double from the start: a grade at the bottom of the int range has no int below it.
    const double attack = number(cell(row, COL_ATTACK)) +
                          (double(number(cell(row, COL_GRADE))) - 1) *
                              std::strtod(cell(row, COL_GRADE_ATTACK).c_str(), nullptr) +
                          10.0 * weapons;
    char text[64];
    std::snprintf(text, sizeof text, "+%0.1lf", static_cast<double>(static_cast<float>(attack)));
    return std::string(text) + "%";
}

int MainScene::coolDownLength(const std::vector<std::string>& row) {
    // In 64 bits, held to int: edited columns may lie at either end of the int range.
    return Tools::heldToInt(static_cast<long long>(number(cell(row, COL_SKILL_COOLING))) -
                            number(cell(row, COL_GRADE)) + 1);
}

int MainScene::coolDownPercentage(int length, int remaining) {
    if (length <= 0) return 0;
    // In 64 bits: (length - remaining) * 100 leaves the int range for long
    // cool-downs and for a remaining count below 0. Held to what a ring shows.
    const long long percent = (static_cast<long long>(length) - remaining) * 100 / length;
    return percent < 0 ? 0 : percent > 100 ? 100 : int(percent);
}

bool MainScene::spendKnives(int price) {
    GameRecord* record = GameRecord::shared();
    DBManager* db = DBManager::shareManager();
    // In long long: an edited price may lie at the bottom of the int range.
    const long long free = record->getFixedLightning(), bought = record->getOtherLightning();
    if (free >= price) {
        db->updateFixedLightningNum(Tools::heldToInt(free - price));
    } else if (bought >= price) {
        db->updateOtherLightningNum(Tools::heldToInt(bought - price));
    } else {
        return false;
    }
    return true;
}

// Rows are seats 1 to 3 and columns are the SEAT_ parts, so those constants have to number the
// parts in the order written here. A seat or part out of range gives null, which initExpGrade
// relies on.
eng::Sprite* MainScene::seatSprite(int seat, int part) const {
    eng::Sprite* const parts[3][4] = {{heroBg1, heroLevelBg1, atcLogo1, progressBg1},
                                      {heroBg2, heroLevelBg2, atcLogo2, progressBg2},
                                      {heroBg3, heroLevelBg3, atcLogo3, progressBg3}};
    return seat >= 1 && seat <= 3 && part >= 0 && part < 4 ? parts[seat - 1][part] : nullptr;
}

// The tip starts invisible and repeats an 8 second cycle: 3 hidden, 1 fading in, 3 shown, 1 fading
// out. The cascade makes its label fade along with it, and the tag lets showSkillReady see that a
// tip is already there.
void MainScene::addSkillTip(eng::Node* portrait) {
    auto* tip = eng::Sprite::create(res::main_skilltip);
    eng::Size p = portrait->getContentSize();
    tip->setPosition(p.width / 2, p.height / 2);
    tip->setOpacity(0);
    tip->setCascadeOpacityEnabled(true);
    tip->setTag(kSkillTipTag);
    auto* label = eng::Label::createWithSystemFont(Tools::a2u(gbk::SHIYONGJINENG), "Arial", 50);
    label->setColor(eng::Color3B(255, 105, 180));
    label->setPosition(tip->getContentSize().width / 2, tip->getContentSize().height / 2);
    tip->addChild(label);
    portrait->addChild(tip);
    tip->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::DelayTime::create(3), eng::FadeIn::create(1),
                                                                    eng::DelayTime::create(3),
                                                                    eng::FadeOut::create(1))));
}

void MainScene::setPortraitOpacity(eng::MenuItemImage* portrait, unsigned char opacity) {
    // The portrait's pictures take the opacity; its children (the ring, its
    // background and the moves-left label) are not dimmed with it.
    portrait->setCascadeOpacityEnabled(false);
    // With the cascade off, the button's own opacity no longer reaches its pictures, so the loop
    // below sets each picture directly.
    portrait->setOpacity(opacity);
    for (eng::Node* image : {portrait->getNormalImage(), portrait->getSelectedImage()})
        if (image) image->setOpacity(opacity);
}

// Takes off a portrait what initHero and skillTimeLabel put on a cooling one: the dimming, the
// ring with its background and the number. It changes the existing portrait, so the bar need not
// be rebuilt when a cool-down ends during a move.
void MainScene::showSkillReady(std::size_t index, eng::MenuItemImage* portrait, bool withSkill) {
    setPortraitOpacity(portrait, 255);
    portrait->removeChildByTag(kRingTag, true);
    portrait->removeChildByTag(kRingBackgroundTag, true);
    portrait->removeChildByTag(kMovesLeftTag, true);
    if (index < skillProgressList.size()) skillProgressList[index] = nullptr;
    // The tag test keeps a second tip from being laid over the first, where the two fades would
    // run out of step.
    if (withSkill && !portrait->getChildByTag(kSkillTipTag)) addSkillTip(portrait);
}

// Writes the remaining moves to three places that must agree: the scene's rows, the record's rows
// and the database. A table without this hero is passed over, while the database write is made in
// any case.
void MainScene::storeRemainingCooling(int heroId, int remaining) {
    const std::string text = decimal(remaining);
    if (auto* row = heroRow(herosInfo, heroId)) column(*row, COL_REMAIN_COOLING) = text;
    // The record's row too: a box opening copies the record's rows into the scene's.
    if (auto* row = heroRow(GameRecord::shared()->allHeros, heroId)) column(*row, COL_REMAIN_COOLING) = text;
    DBManager::shareManager()->updateSkillTime(heroId, remaining);
}

void MainScene::initHero() {
    // The caller has taken the previous portraits away (heroMenu); the
    // experience bars, grade and attack labels of the previous bar go here.
    for (eng::ProgressTimer*& bar : expProgressList) {
        if (bar) bar->removeFromParentAndCleanup(true);
        bar = nullptr;
    }
    skillProgressList.assign(3, nullptr);
    for (int seat = 1; seat <= 3; ++seat) {
        if (eng::Sprite* badge = seatSprite(seat, SEAT_GRADE_BADGE)) badge->removeChildByTag(kGradeLabelTag, true);
        if (eng::Sprite* icon = seatSprite(seat, SEAT_ATTACK_ICON)) icon->removeChildByTag(kAttackLabelTag, true);
    }

    heroButtons.clear();
    heroMenu = eng::Menu::create();
    heroMenu->setPosition(0, 0);
    bottomBg->addChild(heroMenu);
    const RowTable& seats = GameRecord::shared()->warHeros;
    for (std::size_t i = 0; i < seats.size() && i < 3; ++i) {
        int heroId = 0, seat = 0;
        if (!seatOf(seats[i], heroId, seat)) continue;
        const std::vector<std::string>* row = heroRow(herosInfo, heroId);
        if (!row) continue;
        initExpGrade(heroId, seat);

        const std::string& head = cell(*row, COL_HEAD_IMAGE);
        auto* portrait = eng::MenuItemImage::create(head, head, [this](eng::Ref* sender) { clickHero(sender); });
        portrait->setTag(heroId);
        const eng::Size size = portrait->getContentSize();
        const eng::Vec2 centre(size.width / 2, size.height / 2);

        auto* attack = eng::Label::createWithSystemFont(heroBarAttackText(*row), "Arial", 40);
        attack->setAnchorPoint(eng::Vec2(0, 0));
        attack->setColor(eng::Color3B(255, 255, 255));
        attack->setTag(kAttackLabelTag);

        if (number(cell(*row, COL_REMAIN_COOLING)) > 0) {
            setPortraitOpacity(portrait, kCoolingOpacity);
            const int length = coolDownLength(*row);
            // A cool-down length of 0 or below has no ring to show.
            if (length > 0) {
                auto* ringBg = eng::Sprite::create(res::main_circle_bg);
                ringBg->setPosition(centre);
                ringBg->setTag(kRingBackgroundTag);
                portrait->addChild(ringBg);
                auto* ring = eng::ProgressTimer::create(eng::Sprite::create(res::main_circle));
                ring->setType(eng::ProgressTimer::Type::RADIAL);
                ring->setReverseProgress(false);
                ring->setPosition(centre);
                ring->setTag(kRingTag);
                ring->setPercentage(float(coolDownPercentage(length, number(cell(*row, COL_REMAIN_COOLING)))));
                portrait->addChild(ring);
                skillProgressList[i] = ring;
            }
        } else if (hasSkill(*row)) {
            addSkillTip(portrait);
        }
        heroButtons.push_back(portrait);
        heroMenu->addChild(portrait);

        portrait->setPosition(seatSprite(seat, SEAT_PORTRAIT_BG)->getPosition());
        eng::Sprite* icon = seatSprite(seat, SEAT_ATTACK_ICON);
        attack->setPosition(1.5f * icon->getContentSize().width, 0);
        icon->addChild(attack);
    }
    skillTimeLabel();
}

void MainScene::initExpGrade(int heroId, int seat) {
    eng::Sprite* barBg = seatSprite(seat, SEAT_EXPERIENCE_BG);
    eng::Sprite* badge = seatSprite(seat, SEAT_GRADE_BADGE);
    const std::vector<std::string>* row = heroRow(herosInfo, heroId);
    if (!barBg || !badge || !row) return;
    const int experience = number(cell(*row, COL_EXPERIENCE));
    const std::string grade = cell(*row, COL_GRADE);
    const int needed = neededExperience(heroId, number(grade));

    if (expProgressList[std::size_t(seat - 1)]) expProgressList[std::size_t(seat - 1)]->removeFromParentAndCleanup(true);
    auto* bar = eng::ProgressTimer::create(eng::Sprite::create(res::main_progress));
    bar->setType(eng::ProgressTimer::Type::BAR);
    bar->setMidpoint(eng::Vec2(0, 0));
    bar->setBarChangeRate(eng::Vec2(1, 0));
    bar->setPosition(0, 0);
    bar->setAnchorPoint(eng::Vec2(0, 0));
    // Without a positive need (a missing upgrade row) the bar shows full.
    bar->setPercentage(needed > 0 ? float(static_cast<long long>(experience) * 100 / needed) : 100.0f);
    bar->setTag(needed);
    barBg->addChild(bar);
    expProgressList[std::size_t(seat - 1)] = bar;

    badge->removeChildByTag(kGradeLabelTag, true);
    auto* label = eng::Label::createWithSystemFont(grade, "Verdana-Bold", 50);
    label->setColor(eng::Color3B(255, 255, 255));
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size badgeSize = heroLevelBg1->getContentSize();
    label->setPosition(badgeSize.width / 2, badgeSize.height * 3 / 5);
    label->setTag(kGradeLabelTag);
    badge->addChild(label);
}

// Brings the moves-left numbers in line with herosInfo. A positive count gets a new label, a count
// of exactly 0 also clears the dimming and the ring, and a negative count gets no number and no
// other change.
void MainScene::skillTimeLabel() {
    for (std::size_t i = 0; i < heroButtons.size(); ++i) {
        eng::MenuItemImage* portrait = heroButtons[i];
        // Removing the old label first lets this run repeatedly without stacking numbers.
        portrait->removeChildByTag(kMovesLeftTag, true);
        const std::vector<std::string>* row = heroRow(herosInfo, portrait->getTag());
        if (!row) continue;
        const int remaining = number(cell(*row, COL_REMAIN_COOLING));
        if (remaining > 0) {
            auto* label = eng::Label::createWithSystemFont(cell(*row, COL_REMAIN_COOLING), "Arial", 50);
            label->setPosition(portrait->getContentSize().width / 2, portrait->getContentSize().height / 2);
            label->setTag(kMovesLeftTag);
            portrait->addChild(label);
        } else if (remaining == 0) {
            setPortraitOpacity(portrait, 255);
            portrait->removeChildByTag(kRingTag, true);
            portrait->removeChildByTag(kRingBackgroundTag, true);
            if (i < skillProgressList.size()) skillProgressList[i] = nullptr;
        }
    }
}

// Opens the pop-up for the pressed portrait: an overlay that holds back touches, then a menu whose
// items all report to popMenu with the hero id and a code. Both are added under tags, by which
// popMenu finds them again.
void MainScene::clickHero(eng::Ref* sender) {
    // A portrait pressed through the boss's death: the board is being cleared.
    if (isWin) return;
    Audio::getInstance()->playMenuTap();
    auto* portrait = static_cast<eng::Node*>(sender);
    // Portrait positions count from the left edge of bottomBg, while the pop-up is a child of the
    // scene. The offset converts between them for a centred bottomBg: a visible width of 1080 and
    // a bar of 1000 give 40.
    const float offset =
        eng::Director::getInstance()->getVisibleSize().width / 2 - bottomBg->getContentSize().width / 2;
    // Held like the knife offer's overlay: a touch outside the pop-up
    // removes the overlay, and the field must not outlive it.
    eng::safeAssign(noTouchLightningLayer, NoTouchLightningLayer::create());
    if (noTouchLightningLayer) addChild(noTouchLightningLayer, kHeroPopOverlayZ, kHeroPopOverlayTag);

    const int heroId = portrait->getTag();
    auto item = [this, heroId](const std::string& picture, int code) {
        // The hero id and code are captured by value because the callback runs after clickHero has
        // returned.
        return eng::MenuItemImage::create(picture, picture, [this, heroId, code](eng::Ref*) { popMenu(heroId, code); });
    };
    eng::MenuItemImage* use = item(res::main_usebtn, POP_USE_SKILL);
    eng::Size u = use->getContentSize();
    addCaption(use, "shiyongjineng", u.width / 2, u.height / 2 + 50);
    auto* dart = eng::Sprite::create(res::main_dart);
    dart->setScale(0.8f);
    dart->setPosition(u.width / 2 - 40, u.height / 2 - 20);
    auto* times = eng::Label::createWithSystemFont("x 1", "Verdana-Bold", 70);
    times->setPosition(2 * dart->getContentSize().width, dart->getContentSize().height / 2);
    dart->addChild(times);
    use->addChild(dart);
    eng::MenuItemImage* details = item(res::main_detailbtn, POP_DETAILS);
    addCaption(details, "xiangxi", details->getContentSize().width / 2 + 20, details->getContentSize().height / 2);
    eng::MenuItemImage* list = item(res::main_listbtn, POP_HERO_LIST);
    addCaption(list, "yingxiongliebiao", list->getContentSize().width / 2 + 20, list->getContentSize().height / 2);
    eng::MenuItemImage* cancel = item(res::main_cancelbtn, POP_CANCEL);
    addCaption(cancel, "quxiao", cancel->getContentSize().width / 2, cancel->getContentSize().height / 2);

    // Only a hero with a ready skill offers to use it.
    const std::vector<std::string>* row = heroRow(herosInfo, heroId);
    // A count of 0 or below is ready. The same cell drives the ring and the tip in initHero, so
    // the menu agrees with what the portrait shows.
    const bool ready = row && hasSkill(*row) && number(cell(*row, COL_REMAIN_COOLING)) <= 0;
    heroPopMenu = ready ? eng::Menu::create(use, details, list, cancel) : eng::Menu::create(details, list, cancel);
    heroPopMenu->setPosition(portrait->getPositionX() + offset, portrait->getPositionY());
    heroPopMenu->alignItemsVerticallyWithPadding(10);
    addChild(heroPopMenu, kHeroPopMenuZ, kHeroPopMenuTag);
    // The menu starts at 0.85, swells to 1.15 and settles at 1.0 within 0.2 seconds.
    heroPopMenu->setScale(0.85f);
    heroPopMenu->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.15f), eng::ScaleTo::create(0.1f, 1.0f)));
}

// Acts on the chosen pop-up item. heroId and code are copies, which matters because closing the
// pop-up removes the very item whose callback is running.
void MainScene::popMenu(int heroId, int code) {
    auto closePopup = [this] {
        // Menu and overlay are looked up by tag instead of through the fields, because a touch
        // outside the pop-up may already have taken the overlay out of the scene. The release then
        // gives up the reference that clickHero took.
        if (eng::Node* menu = getChildByTag(kHeroPopMenuTag)) menu->removeFromParentAndCleanup(true);
        heroPopMenu = nullptr;
        if (eng::Node* overlay = getChildByTag(kHeroPopOverlayTag)) overlay->removeFromParentAndCleanup(true);
        eng::safeRelease(noTouchLightningLayer);
    };
    // A pop-up left open through the boss's death only closes: no skill on
    // the board being cleared, no page in place of the win.
    if (isWin) {
        closePopup();
        return;
    }
    switch (code) {
    case POP_USE_SKILL: {
        const int seat = findSeat([heroId](int id, int) { return id == heroId; }).second;
        const std::vector<std::string>* row = heroRow(herosInfo, heroId);
        // Closed before the checks and the payment, so each way out of this case leaves no pop-up
        // behind. `row` points into herosInfo and is not affected.
        closePopup();
        if (!row || seat == 0) return;
        // A failed payment goes to the purchase scene before the cool-down is stored, so the
        // hero's skill stays ready.
        if (!spendKnives(number(cell(*row, COL_SKILL_PRICE)))) {
            eng::Director::getInstance()->replaceScene(PurchaseScene::createScene());
            return;
        }
        Audio::getInstance()->playHeroUseSkill();
        // Stored before the bar is rebuilt, since initHero decides from this cell whether to dim
        // the portrait and draw a ring.
        storeRemainingCooling(heroId, coolDownLength(*row));
        if (heroMenu) heroMenu->removeFromParentAndCleanup(true);
        initHero();
        if (bottomMenu) bottomMenu->initUI();
        // The skill itself starts last, when the knives are paid, the cool-down is stored and the
        // new bar is in place.
        heroSkillManager(heroId, seat);
        break;
    }
    case POP_DETAILS:
        Audio::getInstance()->playMenuTapCommon();
        // A page that cannot be built leaves the battle as it is.
        if (HeroDetail* page = HeroDetail::create()) {
            page->initWithUI(heroId, "", DETAIL_IN_WAR);
            showScreen(page);
        }
        break;
    case POP_HERO_LIST:
        Audio::getInstance()->playMenuTapCommon();
        eng::Director::getInstance()->replaceScene(HeroList::createScene());
        break;
    case POP_CANCEL:
        Audio::getInstance()->playMenuCansel();
        closePopup();
        break;
    default:
        break;
    }
}

// ---- the boss -------------------------------------------------------------------------

void MainScene::addParticle(eng::Node* parent, const std::string& plist, const eng::Vec2& at) {
    // `at` is in the parent's coordinates, as the effect becomes its child.
    auto* effect = AnimationManager::shareAnimation()->createParticle(plist);
    effect->setPosition(at);
    parent->addChild(effect);
}

// Adds up the damage of the swords still on their way. isHitEnemy uses it for the best score and
// turnCheck to see whether the boss is already as good as beaten. The sum is a long long because
// several large int values can exceed the int range.
long long MainScene::swordsInFlight() {
    long long sum = 0;
    for (SwordAttack* sword : Manager::getInstance()->getSwordAttackVector()) sum += sword->getTkill_hp();
    return sum;
}

// Takes the swords out of the scene and out of the Manager's list without any damage being dealt.
// Going from the back keeps the indexes still to be visited valid after each erase.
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
            if (!unbeatable)
                health = static_cast<long long>(Tools::storedInt(topMenu->getT_level_require_score())) -
                         sword->getTkill_hp();
            sword->removeFromParentAndCleanup(true);
            swords.erase(i);
            boss->hit();
            if (unbeatable) continue;
            record->setNowLevelScore(Tools::heldToInt(health));
            topMenu->setT_level_require_score(decimal(Tools::heldToInt(health)));
            topMenu->refresh();
            if (Tools::storedInt(topMenu->getT_level_require_score()) > 0) continue;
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
    FillHolesAndAnimate();
}

// Ends the level once the boss has no health left: locks touches, freezes the board's timers,
// plays the death and shows the victory word. The board is not cleared here; setNeedClear asks for
// that after the word has floated out.
void MainScene::victory() {
    Audio::getInstance()->playEnemyDead();
    stopPrompt();
    noTouchLayer = NoTouchLayer::create();
    addChild(noTouchLayer);
    // From here on clickHero, popMenu, the knife callbacks and the box pages return early, so a
    // menu still open cannot change the level that is ending.
    isWin = true;
    // The board kept in the record belongs to the finished level and must not be resumed.
    GameRecord::shared()->setReadCardsMatrixFlag(0);
    // A long press armed before the kill must not stack on the cleared board.
    unschedule(&MainScene::updateOnceStack);
    // The last hit can bring the health below 0; the menu shows 0 instead.
    topMenu->setT_level_require_score("0");
    topMenu->refresh();
    // The debris is placed at the boss's position before blowUp is called on it.
    if (EnemyBase* boss = Manager::getInstance()->getT_m_enemy()) {
        addParticle(this, "animation/debris_boss.plist", boss->getPosition());
        boss->blowUp();
    }
    // Swords still flying have no target any more; without the cleaning they would stay listed in
    // the Manager.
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
    // Stops the repeated check that called this method, so the same death is not handled twice.
    unschedule(&MainScene::isHitEnemy);
}

void MainScene::resumeBloodCheck() {
    if (!resumeBloodFlag) return;
    const long long full = Tools::storedInt(tableCell(levelsInfo, curLevel - 1, kLevelRequireScore));
    long long health = Tools::storedInt(topMenu->getT_level_require_score());
    if (!(health < full)) return;
    addRegainEffect(Manager::getInstance()->getT_m_enemy());
    health += resumeBloodNum;
    if (health > full) health = full;
    topMenu->setT_level_require_score(decimal(Tools::heldToInt(health)));
    topMenu->refresh();
    GameRecord::shared()->setNowLevelScore(Tools::heldToInt(health));
}

void MainScene::turnCheck() {
    GameRecord* record = GameRecord::shared();
    const std::string& limit = tableCell(levelsInfo, curLevel - 1, kLevelRequireTurn);
    if (!(Tools::storedInt(limit) > 0 && record->getNewGuideFlag() == 1)) return;
    const long long left = static_cast<long long>(Tools::storedInt(topMenu->getT_level_require_turn())) - 1;
    if (left > 0) {
        record->setNowLevelTurn(Tools::heldToInt(left));
        topMenu->setT_level_require_turn(decimal(Tools::heldToInt(left)));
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
        record->setNowLevelScore(Tools::storedInt(fullText));
        record->setNowLevelTurn(Tools::storedInt(limit));
        topMenu->setT_level_require_score(fullText);
        topMenu->setT_level_require_turn(limit);
        topMenu->refresh();
        removeSwordsInFlight();
        stopPrompt();
        turnClear = true;
        // Until the new board is dealt the record still holds the one just
        // lost: a save or a leave during the clear must not resume it.
        record->setReadCardsMatrixFlag(0);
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
    // The offer may already be gone, and a touch outside may have removed the overlay from the
    // scene; both are therefore tested before removal.
    if (eng::Node* offer = gameLayer->getChildByTag(kKnifeOfferTag)) offer->removeFromParentAndCleanup(true);
    if (noTouchLightningLayer && noTouchLightningLayer->getParent())
        noTouchLightningLayer->removeFromParentAndCleanup(true);
}

// A short flash where a knife leaves the bar: in half a second it grows from 0.5 to 0.65 of its
// size while fading, then removes itself through removeSprite.
void MainScene::addKnifeFlash(const eng::Vec2& at) {
    auto* flash = eng::Sprite::create("animation/aperture/thin.png");
    flash->setPosition(at);
    flash->setScale(0.5f);
    addChild(flash, 103);
    flash->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleBy::create(0.5f, 1.3f), eng::FadeOut::create(0.5f)),
        eng::CallFuncN::create([this](eng::Node* node) { removeSprite(node); })));
}

// The common start of both knife uses: closes the offer, locks touches and pays. On NO_KNIFE the
// caller must stop, as either the level is already won or the purchase scene has been asked for.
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
    // Rebuilt after the payment; before it, the bar would be drawn with the old count.
    initHero();
    return pool;
}

// Starts a knife at the touched tile. The flight is split in two: the actions here lift the knife
// and fire it, and isHitEnemy notices its arrival and removes the tile.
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
    // Read after the payment, so it counts the knives still left. With 2 left and a knife 100
    // wide, the start is at 100 + 50 + 3 * 100 * 2 / 5 = 270.
    const float left = float(GameRecord::shared()->getFixedLightning());
    const eng::Vec2 start = pool == FREE_KNIFE ? eng::Vec2(100 + k.width / 2 + 3 * k.width * left / 5, k.height / 2)
                                               : eng::Vec2(520, k.height / 2);
    addKnifeFlash(start);
    flyKnife->setPosition(start);
    addChild(flyKnife, 105);
    const eng::Vec2 target = scenePoint(touchedPlayCard);
    // The Manager carries the knife and its target over to isHitEnemy, which compares the two on
    // each call.
    Manager::getInstance()->setT_m_flyKnife(flyKnife);
    Manager::getInstance()->setT_m_playCardPoint(target);
    // The knife rises 150 in a quarter of a second, waits about as long again and is then fired by
    // FireKnife.
    flyKnife->runAction(eng::Sequence::create(eng::MoveTo::create(0.25f, eng::Vec2(start.x, start.y + 150)),
                                              eng::DelayTime::create(0.26f),
                                              eng::CallFunc::create([this] { FireKnife(); })));
    // Set once knife and target are in the Manager; it lets isHitEnemy start testing for the
    // arrival.
    isKnifeFlying = true;
}

// Declining costs no knife and no turn: the offer closes and the prompt that points out a move
// starts again.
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
    // In float: an edited count may lie at the top of the int range.
    const float left = float(GameRecord::shared()->getFixedLightning());
    addKnifeFlash(pool == FREE_KNIFE ? eng::Vec2(left * 300 / 5 + 150, 50) : eng::Vec2(520, 50));

    openBoxType = touchedPlayCard->getTcardType();
    resumeBloodCheck();
    OpenBox(openBoxType);
    removePlayCard(touchedPlayCard);
    turnCheck();
    FillHolesAndAnimate();
}

// The last step of the sequence begun in lightningDestroyCallback; from here isHitEnemy watches
// for the knife's arrival.
void MainScene::FireKnife() {
    Audio::getInstance()->playKnifeFly();
    flyKnife->fireKnife();
}

void MainScene::removeSprite(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// ---- skill cool-downs and hero growth ---------------------------------------------

void MainScene::updateSkillTimer() {
    // Counts the cool-down of each hero on the bar down by one move, changing the portraits in
    // place instead of rebuilding the bar. The batch comes first so that the writes of the whole
    // loop fall into it.
    WriteBatch batch;
    DBManager::shareManager()->getHeros();
    // Copied after the reload, so the countdown starts from the stored values. The row pointers
    // below go into this copy.
    herosInfo = GameRecord::shared()->allHeros;
    for (std::size_t i = 0; i < heroButtons.size(); ++i) {
        eng::MenuItemImage* portrait = heroButtons[i];
        const int heroId = portrait->getTag();
        const std::vector<std::string>* row = heroRow(herosInfo, heroId);
        if (!row) continue;
        const int remaining = number(cell(*row, COL_REMAIN_COOLING));
        // A hero of length 8 with 3 remaining goes to 2: the ring moves to 6 * 100 / 8 = 75 and
        // the number is rewritten. The last step, from 1 to 0, restores the portrait instead, and
        // a count of 0 or below is left as it is.
        if (remaining >= 2) {
            const int left = remaining - 1;
            const int length = coolDownLength(*row);
            auto* ring = portrait->getChildByTag<eng::ProgressTimer*>(kRingTag);
            if (ring && length > 0) ring->setPercentage(float(coolDownPercentage(length, left)));
            storeRemainingCooling(heroId, left);
            if (auto* label = portrait->getChildByTag<eng::Label*>(kMovesLeftTag)) label->setString(decimal(left));
        } else if (remaining == 1) {
            storeRemainingCooling(heroId, 0);
            showSkillReady(i, portrait, hasSkill(*row));
        }
    }
}

// Gives the hero in a seat the experience of a move. Below the need the bar just grows; from the
// need upwards the hero climbs as many grades as the experience pays for. An empty seat or one
// without a bar changes nothing.
void MainScene::refreshHeroGrade(int experience, int seat) {
    const int heroId = findSeat([seat](int, int s) { return s == seat; }).first;
    herosInfo = GameRecord::shared()->allHeros;
    const std::vector<std::string>* row = heroRow(herosInfo, heroId);
    eng::ProgressTimer* bar = seat >= 1 && seat <= 3 ? expProgressList[std::size_t(seat - 1)] : nullptr;
    if (!row || !bar) return;
    // The need of the current grade, as left in the tag by initExpGrade or by an earlier rise in
    // grade below.
    const int need = bar->getTag();
    // Without a positive need the bar stays full and nothing grows.
    if (need <= 0) {
        bar->setPercentage(100);
        return;
    }
    const float shown = bar->getPercentage();
    // Read out now because reload assigns herosInfo anew, after which `row` must not be used.
    const int current = number(cell(*row, COL_EXPERIENCE));
    DBManager* db = DBManager::shareManager();
    // The scene's rows follow the record: a rebuilt bar (after a skill or a
    // knife) reads them.
    auto reload = [this, db] {
        db->getHeros();
        herosInfo = GameRecord::shared()->allHeros;
    };
    WriteBatch batch;
    // In long long: a group of big tiles brings up to the largest int.
    const long long total = static_cast<long long>(current) + experience;
    if (total < need) {
        // A need of 80 and a gain of 30 add 30 * 100 / 80 = 37 to the percentage shown. The
        // product is taken in long long, as a large gain times 100 would not fit an int.
        const float gained = float(static_cast<long long>(experience) * 100 / need);
        bar->runAction(eng::ProgressFromTo::create(1.0f, shown, shown + gained));
        // The cast loses nothing here, as the total is below `need`, itself an int.
        db->updateExperience(int(total), heroId);
        reload();
        return;
    }
    const int grade = number(cell(*row, COL_GRADE));
    // At the top grade there is nothing to climb to: the bar runs to full and the stored
    // experience is left alone.
    if (grade == kTopGrade) {
        bar->runAction(eng::ProgressFromTo::create(1.0f, shown, 100));
        return;
    }
    if (grade > kTopGrade) return;
    Audio::getInstance()->playHeroLvUpReady();
    // What remains after paying for the current grade. Example for the loop: total 230 and need
    // 100 leave 130; a next grade needing 100 leaves 30; the one after needs 150, so the hero
    // stops there with 30 and the bar at 20.
    long long left = total - need;
    for (int g = grade + 1; g <= kTopGrade; ++g) {
        const int needG = neededExperience(heroId, g);
        // Without a positive need for a grade the climb is given up: the bar shows full, and
        // neither grade nor experience is written.
        if (needG <= 0) {
            bar->setPercentage(100);
            return;
        }
        const long long previous = left;
        left -= needG;
        eng::log("#######moreExperience = %d &&&&&&&&&", Tools::heldToInt(left));
        // This grade's need is covered as well, so the hero passes straight through it; the top
        // grade cannot be passed and ends the loop below.
        if (left >= 0 && g < kTopGrade) continue;
        // The grade reached: below its need, or grade 19 with its bar full.
        const bool top = left >= 0;
        // At the top grade the stored experience is held at its need and the surplus dropped;
        // otherwise `previous`, the amount before this grade's need was subtracted, is the
        // progress within the new grade.
        db->updateExperience(top ? needG : int(previous), heroId);
        db->updateGrade(g, heroId);
        bar->setPercentage(top ? 100.0f : float(previous * 100 / needG));
        // The next move compares with the need of the new grade.
        bar->setTag(needG);
        reload();
        // A climb over several grades is announced once, from the old grade to the final one. The
        // flag is set after the three values it goes with.
        levelUpHeroId = heroId;
        levelUpOldGrade = grade;
        levelUpNewGrade = g;
        isHeroLevelUp = true;
        return;
    }
}

// ---- treasure-box rewards ---------------------------------------------------------

namespace {

// Both ends of a band belong to it, so {1, 15} covers 15 of the 100 draws.
struct BoxBand {
    int lowest, highest, reward;  // reward: a hero number, 0 the weapon branch
};

// The bands of each box tier, in the order they are tested.
const std::vector<BoxBand>& boxBands(int boxType) {
    // Within a tier the bands follow on without gaps from 1 to 100, so a band's width is its
    // chance in percent. In the first tier heroes 1 to 4 take 62 draws, heroes 5 to 8 take 28 and
    // the weapons 10. A changed band needs its neighbours changed too.
    static const std::vector<BoxBand> tiers[3] = {
        {{1, 15, 1}, {16, 30, 2}, {31, 45, 3}, {46, 62, 4}, {63, 69, 5}, {70, 76, 6}, {77, 83, 7}, {84, 90, 8},
         {91, 100, 0}},
        {{1, 10, 5}, {11, 20, 6}, {21, 30, 7}, {31, 40, 8}, {41, 47, 9}, {48, 54, 10}, {55, 61, 11}, {62, 68, 12},
         {69, 71, 13}, {72, 74, 14}, {75, 77, 15}, {78, 80, 16}, {81, 100, 0}},
        {{1, 15, 9}, {16, 30, 10}, {31, 45, 11}, {46, 62, 12}, {63, 69, 13}, {70, 76, 14}, {77, 83, 15}, {84, 90, 16},
         {91, 100, 0}},
    };
    static const std::vector<BoxBand> none;
    // The tier is an index counted from CARD_BOX0, which needs the three box types to be
    // consecutive numbers. Another type gets the empty list and so no reward.
    return boxType >= CARD_BOX0 && boxType <= CARD_BOX2 ? tiers[boxType - CARD_BOX0] : none;
}

// The name each hero band logs, by tier (spelt as each tier spells it).
const char* boxHeroName(int boxType, int heroId) {
    // Slot 0 is unused so that the hero id can be the index. The first row lists fewer than 17
    // entries, which leaves null pointers at its end; the last line of the function turns those
    // into empty text.
    static const char* const names[3][17] = {
        {"", "QORVEN", "TALISRA", "VARNOTH", "PELAGOR", "TARNOKHEL", "ELOVANTH", "SKHARNE", "LYSENNE"},
        {"", "", "", "", "", "TARNOKHEL", "ELVANTH", "SKARNE", "LYSENNE", "OSTRAVIN", "ORSOLAN", "DRAVOK", "MIRAVEL",
         "KESTRIN", "ASTOVARN", "KEMRITH", "NOKHTAR"},
        {"", "", "", "", "", "", "", "", "", "OSTRAVIN", "ORSOLAN", "DRAVOSK", "MIRAVEL", "KESTRIN", "ASTOVAR",
         "KEMRITH", "NOKTAR"},
    };
    if (boxType < CARD_BOX0 || boxType > CARD_BOX2 || heroId < 1 || heroId > 16) return "";
    const char* name = names[boxType - CARD_BOX0][heroId];
    return name ? name : "";
}

// The first hero of each tier's bands, whose reveal logs its start.
bool firstBandHero(int boxType, int heroId) {
    // Affects logging alone; the reward is the same for the other heroes.
    return (boxType == CARD_BOX0 && heroId == 1) || (boxType == CARD_BOX1 && heroId == 5) ||
           (boxType == CARD_BOX2 && heroId == 9);
}

// Words and pictures run in parallel, indexed by weapon kind minus 1. Each word must stay one
// two-byte character, because heroBarAttackText counts weapons by the length of the joined text.
const char* const kWeaponWords[3] = {gbk::TONG, gbk::YIN, gbk::JIN};
const std::string* const kWeaponPictures[3] = {&res::hero_weapon_1, &res::hero_weapon_2, &res::hero_weapon_3};

// The box reveal turns a hero picture to the left and a weapon to the right.
constexpr float kHeroRevealTurn = -90;
constexpr float kWeaponRevealTurn = 90;

}  // namespace

int MainScene::boxBandReward(int boxType, int draw) {
    // In the first tier a draw of 50 falls into 46 to 62 and gives hero 4, while 95 gives 0, the
    // weapon branch. A draw outside the bands gives -1, which drawBoxOnce treats as a box without
    // reward.
    for (const BoxBand& band : boxBands(boxType))
        if (band.lowest <= draw && draw <= band.highest) return band.reward;
    return -1;
}

std::string MainScene::boxHeroPriceText(int heroId) {
    // The price rises by 25 with each group of four heroes; hero 5 is the first at 50 and hero 13
    // the first at 100.
    if (heroId <= 4) return "25";
    if (heroId <= 8) return "50";
    if (heroId <= 12) return "75";
    return "100";
}

// The touched tile's place measured from the middle of the board: x is the centre of its column
// and y the far edge of its row. Without a touched tile the reveal starts in the middle.
eng::Vec2 MainScene::boxRevealStart() const {
    if (!touchedPlayCard) return eng::Vec2(0, 0);
    return eng::Vec2(kCellSize * touchedPlayCard->getTcolumn() + kCellSize / 2 - kCellSize * kColumns / 2,
                     kCellSize * touchedPlayCard->getTrow() + kCellSize - kCellSize * kRows / 2);
}

// Repeats the draw until one is accepted. A draw is refused for a hero already seated, a weapon
// for a hero the player does not have, or a weapon that hero already carries. The caller must have
// set openBoxType, as the repeats use it.
void MainScene::OpenBox(int boxType) {
    if (boxType < CARD_BOX0 || boxType > CARD_BOX2) return;
    if (touchedPlayCard)
        eng::log("box of tier %d opened at cell (%d, %d)", boxType, touchedPlayCard->getTcolumn(),
                 touchedPlayCard->getTrow());
    // A refused draw draws again with the tier the caller stored.
    for (int tier = boxType; tier >= CARD_BOX0 && tier <= CARD_BOX2; tier = openBoxType)
        if (drawBoxOnce(tier)) return;
}

// Makes one draw and hands it to the hero or the weapon branch. True means the box is finished,
// even if it gave nothing; false asks OpenBox for another draw.
bool MainScene::drawBoxOnce(int boxType) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getWinSize(), visible = director->getVisibleSize();
    eng::log("#### winSize.width = %f | winSize.height = %f ####", win.width, win.height);
    eng::log("$$$$ visibleSize.width = %f | visibleSize.height = %f $$$$", visible.width, visible.height);
    // Taken from the record for each draw, so the weapon branch tests ownership on current rows.
    herosInfo = GameRecord::shared()->allHeros;
    // In the two higher tiers the upper bound lies one past the last band; a 101 would match no
    // band and end without a reward.
    const int draw = boxType == CARD_BOX0 ? getRandomNumber(1, 100) : getRandomNumber(1, 101);
    eng::log("****randomNumOpenBox = %d****", draw);
    const int reward = boxBandReward(boxType, draw);
    if (reward > 0) return grantBoxHero(boxType, reward);
    if (reward == 0) return grantBoxWeapon(boxType);
    return true;  // no band holds the draw: no reward
}

// Unlocks the hero if the player lacks it, then plays the reveal. A hero owned but not seated is
// still shown, without a second unlock. Everything is stored before the animation, so the reward
// does not depend on the page opened at its end.
bool MainScene::grantBoxHero(int boxType, int heroId) {
    GameRecord* record = GameRecord::shared();
    // A hero already in the battle line-up is refused, which makes OpenBox draw again.
    if (holdsSeat(record->warHeros, heroId)) return false;
    eng::log("get hero %s", boxHeroName(boxType, heroId));
    if (tableCell(record->allHeros, heroId - 1, COL_IS_HAD) == "0") {
        DBManager::shareManager()->unlockHero(heroId);
        // Reloads the record's rows, so that the picture below and later reads come from the state
        // after the unlock.
        DBManager::shareManager()->getHeros();
    }
    const std::string picture = tableCell(record->allHeros, heroId - 1, COL_IMAGE);
    const std::string price = boxHeroPriceText(heroId);
    eng::Sprite* revealed = boxReveal(picture, gameLayer, boxRevealStart(), kBoxRevealEndOffset, kHeroRevealTurn,
                                      [this, heroId, price](eng::Node* shown) {
                                          // `price` is captured by value, since the callback
                                          // outlives this method.
                                          OpenBoxHeroDetail(shown, heroId, price, DETAIL_NEW_HERO);
                                      });
    if (firstBandHero(boxType, heroId))
        eng::log("@@@@beging_hero_sp.x = %f | beging_hero_sp.y = %f@@@@", revealed->getPositionX(),
                 revealed->getPositionY());
    return true;
}

bool MainScene::grantBoxWeapon(int boxType) {
    eng::log("get her0's gun");
    const int heroId = boxType == CARD_BOX0 ? getRandomNumber(1, 9)
                       : boxType == CARD_BOX1 ? getRandomNumber(5, 17)
                                              : getRandomNumber(9, 17);
    if (number(tableCell(herosInfo, heroId - 1, COL_IS_HAD)) != 1) return false;
    const int kind = getRandomNumber(1, 4);
    std::string equipment = tableCell(GameRecord::shared()->allHeros, heroId - 1, COL_EQUIPMENT);
    eng::log("#####start:%s####", eng::logQuote(Tools::a2u(equipment.c_str())).c_str());
    if (equipment.find(gbk::WU) != std::string::npos) {
        equipment.clear();
        eng::log("#####clear:%s####", eng::logQuote(Tools::a2u(equipment.c_str())).c_str());
    }
    if (kind < 1 || kind > 3) return true;  // no such weapon: no reward
    if (equipment.find(kWeaponWords[kind - 1]) != std::string::npos) return false;
    DBManager::shareManager()->updateEqiupment(heroId, equipment + kWeaponWords[kind - 1]);
    DBManager::shareManager()->getHeros();
    boxReveal(*kWeaponPictures[kind - 1], gameLayer, boxRevealStart(), kBoxRevealEndOffset, kWeaponRevealTurn,
              [this, heroId, kind](eng::Node* shown) { OpenBoxWeaponDetail(shown, heroId, kind); });
    return true;
}

// Called with the revealed picture, which it removes before anything else, so the picture goes
// even when no page follows. `text` is the price shown for the hero and `mode` tells the page how
// it was opened.
void MainScene::OpenBoxHeroDetail(eng::Node* picture, int heroId, const std::string& text, int mode) {
    if (picture) picture->removeFromParentAndCleanup(true);
    // Once the boss has died the level result comes next; the hero is
    // already granted.
    if (isWin) return;
    HeroDetail* page = HeroDetail::create();
    if (!page) return;
    page->initWithUI(heroId, text, mode);
    addChild(page, kBoxHeroPageZ);
}

// The weapon counterpart of OpenBoxHeroDetail. The weapon was stored before the reveal began, so
// returning early on a won level or a failed page loses just the display.
void MainScene::OpenBoxWeaponDetail(eng::Node* picture, int heroId, int kind) {
    if (picture) picture->removeFromParentAndCleanup(true);
    if (isWin) return;
    HeroWeapon* page = HeroWeapon::create();
    if (!page) return;
    page->initWithUI(heroId, kind);
    addChild(page, kBoxWeaponPageZ);
}
