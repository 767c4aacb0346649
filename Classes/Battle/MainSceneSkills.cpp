// The hero skills of the battle scene: the choice of skill by hero, the
// projectiles thrown from the caster's portrait, the thirteen skills and
// the board operations their landings and delayed steps call. A skill is
// not a move: it uses no turn, gives no experience and no reward, and the
// board it leaves is copied into the game record only.
#include <algorithm>
#include <cmath>
#include <memory>

#include "AchieveManager.h"
#include "AnimationManager.h"
#include "AssetNames.h"
#include "Audio.h"
#include "BottomMenu.h"
#include "DBManager.h"
#include "GbkText.h"
#include "HeroCommon.h"
#include "Homing.h"
#include "MainScene.h"
#include "NoTouchLayer.h"
#include "PlayCard.h"
#include "Tools.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/ProgressTimer.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

constexpr float kFlightTime = 0.5f;
constexpr float kSpinTurn = 450;  // one and a quarter turns clockwise
constexpr float kSwordHeading = 45;  // the sword picture points along (1, 1)
// kSlideSettle must stay above this. The swap and the shuffle start their refill after 0.3 s, when
// the 0.2 s slides have come to rest.
constexpr float kSlideTime = 0.2f;
constexpr float kSlideSettle = 0.3f;
// Has to stay longer than kFlightTime. Skills 4, 15 and 16 do not count their landings: the
// projectiles land at 0.5 s and the fall starts at 0.6 s, so a longer flight would land on a board
// already moving.
constexpr float kRemovalDelay = 0.6f;
constexpr float kApertureScale = 0.5f;
// Skill 4 with more bombs than this counts for the bombing achievement.
constexpr int kAchievementBombs = 2;
// Skill 10 takes this many moves off the other heroes' cool-downs.
constexpr int kCoolDownCut = 10;
// Skill 7 raises tiles of number 1 to this (swords by the team's attack too).
constexpr int kRaisedNumber = 16;

// Counts the landings of one skill's projectiles; true at the last.
using LandingCount = std::shared_ptr<int>;
// The counter starts at the number of projectiles and is shared by the copies of the landing
// callback. With three targets it goes 2, 1, 0 and the third call returns true. Call it once per
// landing, and do not start it at zero.
bool lastLanding(const LandingCount& left) { return --*left == 0; }

// Puts a into b's cell and b into a's, each taking the other's column and row.
void swapCells(MainScene& scene, PlayCard* a, PlayCard* b) {
    // All four coordinates are read before anything is written, since the writes below change
    // them. With a and b the same tile the tile is put back where it was, which the shuffle relies
    // on. The sprites are not moved here; the callers slide them.
    const int ac = a->getTcolumn(), ar = a->getTrow(), bc = b->getTcolumn(), br = b->getTrow();
    scene.playCardMatrix[MainScene::cellIndex(ac, ar)] = b;
    b->setTcolumn(ac);
    b->setTrow(ar);
    scene.playCardMatrix[MainScene::cellIndex(bc, br)] = a;
    a->setTcolumn(bc);
    a->setTrow(br);
}

}  // namespace

void MainScene::heroSkillManager(int heroId, int seat) {
    // Skills that end without a refill have to start the prompt again themselves, as
    // skillNoTarget, skillRaiseOnes, skillShortenCoolDowns and BombChangeBlank do.
    stopPrompt();
    computeGridOrigin();
    switch (heroId) {
    case 2:
    case 9:
        skillBombOne(heroId, seat);
        break;
    case 3:
        skillRemoveBlanks(seat);
        break;
    case 4:
        skillPellagor(seat);
        break;
    case 6:
        skillSwapBombs();
        break;
    case 7:
        skillRaiseOnes();
        break;
    case 10:
        skillShortenCoolDowns();
        break;
    case 12:
    case 17:
        skillShuffle();
        break;
    case 13:
        skillKindToSwords(seat);
        break;
    case 14:
        skillBombsToBlanks(seat);
        break;
    case 15:
        skillRemoveLowNumbers(seat);
        break;
    case 16:
        skillRemoveBottomRows(seat);
        break;
    default:
        skillNoTarget();  // heroes without a skill
        break;
    }
}

// ---- shared pieces ----------------------------------------------------------------

void MainScene::skillNoTarget() { startPrompt(); }

void MainScene::raiseNoTouch() {
    // One overlay at a time: a second would be lost to the refill that
    // takes the first away.
    if (noTouchLayer) return;
    noTouchLayer = NoTouchLayer::create();
    if (noTouchLayer) addChild(noTouchLayer);
}

eng::Node* MainScene::addSkillBlocker() {
    // Keeps moves off the board while projectiles fly to their tiles; not
    // the refills' overlay, so no refill takes it away.
    NoTouchLayer* blocker = NoTouchLayer::create();
    if (blocker) addChild(blocker);
    return blocker;
}

// Compares pointers and does not look inside the card, so a landing may ask about a tile that was
// removed while its projectile was in the air.
bool MainScene::isOnBoard(const PlayCard* card) const {
    return card && std::find(std::begin(playCardMatrix), std::end(playCardMatrix), card) != std::end(playCardMatrix);
}

// Appends row by row from row 0, by column within a row, and skips empty cells. It does not clear
// the list, so the skills that use a member list clear it first.
void MainScene::collectCards(std::deque<PlayCard*>& into, const std::function<bool(PlayCard*)>& take) const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (PlayCard* card = cardAt(c, r); card && take(card)) into.push_back(card);
}

// The projectile removes itself at the end of its flight, and then the landing runs. Half a second
// has passed by then, so a landing that works on a tile checks isOnBoard first.
void MainScene::launchSkillProjectile(const std::string& picture, int seat, PlayCard* target, Flight flight,
                                      float aimedTurn, std::function<void()> landing) {
    auto* projectile = eng::Sprite::create(picture);
    addChild(projectile);
    // A random point of the seat's portrait background, x drawn first; its
    // position in the hero bar is taken as a point of the scene.
    eng::Vec2 p;
    eng::Size size;
    if (eng::Sprite* seatBg = seatSprite(seat, SEAT_PORTRAIT_BG)) {
        p = seatBg->getPosition();
        size = seatBg->getContentSize();
    }
    // The portrait's position is taken as its centre. At x 100 and width 80 the start is drawn
    // between 60 and 140.
    const int x = getRandomNumber(int(p.x - size.width / 2), int(p.x + size.width / 2));
    const int y = getRandomNumber(int(p.y - size.height / 2), int(p.y + size.height / 2));
    const eng::Vec2 start{float(x), float(y)};
    projectile->setPosition(start);
    // The aim is taken once, at launch. The projectile does not follow a tile that moves later,
    // which is why the callers keep touches off the board during the flight.
    const eng::Vec2 end = scenePoint(target);

    eng::FiniteTimeAction* move = nullptr;
    if (flight == AIMED) {
        const eng::Vec2 heading = (end - start).getNormalized();
        // atan2 counts counter-clockwise and the sprite's rotation clockwise, hence the minus.
        // aimedTurn is the angle at which the picture itself points. For a target straight above,
        // atan2 gives 90: the sword gets 45 - 90 = -45 and the arrow, drawn along the x axis, gets
        // 0 - 90 = -90.
        projectile->setRotation(aimedTurn - std::atan2(heading.y, heading.x) * battle::kDegreesPerRadian);
        move = eng::MoveTo::create(kFlightTime, end);
    } else {
        move = eng::Spawn::create(eng::MoveTo::create(kFlightTime, end), eng::RotateTo::create(kFlightTime, kSpinTurn));
    }
    projectile->runAction(
        eng::Sequence::create(move, eng::RemoveSelf::create(true), eng::CallFunc::create(std::move(landing))));
}

// ---- the cross-bomb skills ---------------------------------------------------------

void MainScene::skillBombOne(int heroId, int seat) {
    skillBombList.clear();
    collectCards(skillBombList, [](PlayCard* c) { return c->getTcardType() == CARD_CROSSBOMB; });
    if (skillBombList.empty()) return skillNoTarget();
    // The upper bound is left out of the draw, so the index stays below the list's size. The list
    // and the index are members because removeSelectedBomb reads them after the flight.
    skillBombIndex = getRandomNumber(0, int(skillBombList.size()));
    eng::Node* blocker = addSkillBlocker();
    // The blocker goes first and removeSelectedBomb raises the refill's overlay in the same
    // callback, so no touch can come in between.
    auto landing = [this, blocker] {
        if (blocker) blocker->removeFromParentAndCleanup(true);
        removeSelectedBomb();
    };
    PlayCard* target = skillBombList[std::size_t(skillBombIndex)];
    if (heroId == 9)
        launchSkillProjectile(res::hero_ostravin_win_sword, seat, target, AIMED, kSwordHeading, landing);
    else
        launchSkillProjectile(res::hero_fan_talisra, seat, target, SPINNING, 0, landing);
}

// Works in two stages: each landing marks its bomb's row and column, and one delayed step removes
// all marked tiles together. The crosses are thus all worked out on a board that has not yet
// fallen. With no bombs there is no early return, because the overlay is already up and the refill
// is what takes it down.
void MainScene::skillPellagor(int seat) {
    raiseNoTouch();
    int bombs = 0;
    std::deque<PlayCard*> targets;
    collectCards(targets, [](PlayCard* c) { return c->getTcardType() == CARD_CROSSBOMB; });
    for (PlayCard* bomb : targets) {
        ++bombs;
        launchSkillProjectile(res::hero_pellagor_arrow, seat, bomb, AIMED, 0, [this, bomb] { SignBombedCard(bomb); });
    }
    // Bombs are counted at launch. Two do not reach the check; three do, and the count is passed
    // on.
    if (bombs > kAchievementBombs) {
        AchieveManager::shareAchieve()->PellagorShootBombCheck(this, bombs);
        if (bottomMenu) bottomMenu->initUI();  // an award may have paid knives
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kRemovalDelay),
                                    eng::CallFunc::create([this] { RemoveMarkedByBombeCard(); }),
                                    eng::CallFunc::create([this] { FillHolesAndAnimate(); })));
}

void MainScene::skillBombsToBlanks(int seat) {
    std::deque<PlayCard*> targets;
    collectCards(targets, [](PlayCard* c) { return c->getTcardType() == CARD_CROSSBOMB; });
    convertTiles(res::hero_varnoth_sword, seat, targets);
}

// Each landing converts its own tile through BombChangeBlank, and the last one lifts the blocker.
// No tile leaves its cell, so no refill follows. An empty list has to end before the blocker is
// added, since no landing would ever remove it.
void MainScene::convertTiles(const std::string& picture, int seat, const std::deque<PlayCard*>& targets) {
    if (targets.empty()) return skillNoTarget();
    eng::Node* blocker = addSkillBlocker();
    LandingCount left = std::make_shared<int>(int(targets.size()));
    for (PlayCard* card : targets)
        launchSkillProjectile(picture, seat, card, SPINNING, 0, [this, blocker, left, card] {
            if (lastLanding(left) && blocker) blocker->removeFromParentAndCleanup(true);
            BombChangeBlank(card);
        });
}

void MainScene::skillSwapBombs() {
    raiseNoTouch();
    skillBombList.clear();
    swappedCardList.clear();
    collectCards(skillBombList, [](PlayCard* c) { return c->getTcardType() == CARD_CROSSBOMB; });
    // A distinct partner for every bomb, drawn cell by cell (column first).
    for (std::size_t k = 0; k < skillBombList.size(); ++k) {
        // CheckSwapCard records the tile it accepts, so swappedCardList grows by one per bomb and
        // entry k belongs to bomb k. The draw may hit the bomb itself or another bomb. The loop
        // can end because the bombs alone already supply enough distinct tiles.
        PlayCard* partner = nullptr;
        do {
            const int c = getRandomNumber(0, kColumns);
            const int r = getRandomNumber(0, kRows);
            partner = cardAt(c, r);
        } while (!partner || CheckSwapCard(partner));
    }
    for (std::size_t k = 0; k < skillBombList.size(); ++k) {
        PlayCard* bomb = skillBombList[k];
        PlayCard* partner = swappedCardList[k];
        // A bomb whose partner is itself or another bomb stays where it is. The remaining pairs
        // share no tile, so each sprite gets one slide at most and the positions read below are
        // still those at rest.
        if (partner == bomb || partner->getTcardType() == CARD_CROSSBOMB) continue;
        swapCells(*this, bomb, partner);
        const eng::Vec2 bombAt = bomb->getTSprite()->getPosition();
        const eng::Vec2 partnerAt = partner->getTSprite()->getPosition();
        partner->getTSprite()->runAction(eng::MoveTo::create(kSlideTime, bombAt));
        bomb->getTSprite()->runAction(eng::MoveTo::create(kSlideTime, partnerAt));
    }
    runAction(eng::Sequence::create(eng::DelayTime::create(kSlideSettle),
                                    eng::CallFunc::create([this] { FillHolesAndAnimate(); })));
}

// ---- the removal skills ------------------------------------------------------------

void MainScene::skillRemoveBlanks(int seat) {
    skillBlankList.clear();
    collectCards(skillBlankList, [](PlayCard* c) { return c->getTcardType() == CARD_BLANK; });
    if (skillBlankList.empty()) return skillNoTarget();
    raiseNoTouch();
    // The board falls and refills once, after the last blank has gone: a
    // fall started while other blanks still wait would be overtaken by the
    // next one and leave tiles drawn outside their cells.
    LandingCount left = std::make_shared<int>(int(skillBlankList.size()));
    for (PlayCard* blank : skillBlankList)
        launchSkillProjectile(res::hero_varnoth_sword, seat, blank, SPINNING, 0, [this, left, blank] {
            // If the blank is already gone this does nothing, but the landing is still counted, so
            // the fall comes in any case.
            removeVRN_BlankCard(blank, 3);
            if (lastLanding(left)) FillHolesAndAnimate();
        });
}

void MainScene::skillRemoveLowNumbers(int seat) {
    raiseNoTouch();
    std::deque<PlayCard*> targets;
    collectCards(targets, [](PlayCard* c) {
        // Takes numbers of 1 or less. Blanks and cross bombs are left out whatever number they
        // carry.
        return c->getNumber() < 2 && c->getTcardType() != CARD_BLANK && c->getTcardType() != CARD_CROSSBOMB;
    });
    for (PlayCard* card : targets)
        launchSkillProjectile(res::hero_kemrith_attack, seat, card, SPINNING, 0,
                              [this, card] { removeVRN_BlankCard(card, 15); });
    // The fixed delay also serves when there was no target: the refill runs and takes away the
    // overlay raised above.
    runAction(eng::Sequence::create(eng::DelayTime::create(kRemovalDelay),
                                    eng::CallFunc::create([this] { FillHolesAndAnimate(); })));
}

void MainScene::skillRemoveBottomRows(int seat) {
    raiseNoTouch();
    std::deque<PlayCard*> targets;
    // Takes rows 0 and 1 with no test of kind, so blanks and cross bombs go too. A bomb removed
    // this way does not clear its row and column.
    collectCards(targets, [](PlayCard* c) { return c->getTrow() < 2; });
    for (PlayCard* card : targets)
        launchSkillProjectile(res::hero_varnoth_sword, seat, card, SPINNING, 0,
                              [this, card] { removeVRN_BlankCard(card, 16); });
    runAction(eng::Sequence::create(eng::DelayTime::create(kRemovalDelay),
                                    eng::CallFunc::create([this] { FillHolesAndAnimate(); })));
}

// ---- the number and kind skills ----------------------------------------------------

void MainScene::skillRaiseOnes() {
    // The team's attack, as stacking counts it: each weapon word once.
    float teamAttack = 0;
    for (const auto& seatRow : GameRecord::shared()->warHeros) {
        int heroId = 0, seat = 0;
        if (hero::seatOf(seatRow, heroId, seat)) teamAttack += heroAttack(herosInfo, heroId);
    }
    // The attack counts as a percentage on top of 16, and the fraction is cut off. Attack 0 gives
    // 16, attack 25 gives 1.25 * 16 = 20, and attack 10 gives 17.6, stored as 17.
    const int swordNumber = int((teamAttack + 100.0f) / 100.0f * float(kRaisedNumber));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = cardAt(c, r);
            if (!card || card->getNumber() != 1) continue;
            const int type = card->getTcardType();
            // The test relies on the card kinds from sword to horse having consecutive values.
            if (type < CARD_SWORD || type > CARD_HORSE) continue;
            addParticle(tileLayer, res::animation_smoke2, card->getTSprite()->getPosition());
            card->setNumber(type == CARD_SWORD ? swordNumber : kRaisedNumber);
        }
    // No tile moves or disappears, so there is no refill; the board is written and the prompt
    // restarted directly.
    WriteCardMatrix();
    startPrompt();
}

void MainScene::skillKindToSwords(int seat) {
    // The upper bound is left out of the draw, so the + 1 lets horse be chosen. If the kind drawn
    // is not on the board, convertTiles ends the skill as one without a target.
    const int kind = getRandomNumber(CARD_CRANE, CARD_HORSE + 1);
    std::deque<PlayCard*> targets;
    collectCards(targets, [kind](PlayCard* c) { return c->getTcardType() == kind; });
    convertTiles(res::main_sword_piece, seat, targets);
}

// ---- the shuffles and the cool-down skill -------------------------------------------

void MainScene::skillShuffle() {
    raiseNoTouch();
    allCardList.clear();
    collectCards(allCardList, [](PlayCard*) { return true; });
    const int n = int(allCardList.size());
    for (int i = 0; i < n; ++i) {
        const int j = getRandomNumber(0, n);
        PlayCard* a = allCardList[std::size_t(i)];
        PlayCard* b = allCardList[std::size_t(j)];
        swapCells(*this, a, b);
        // The list is swapped along with the cells, so entry k keeps standing for the same cell.
        // With i = 0 and j = 5, the tile that was in the sixth cell is now in the first, and entry
        // 0 holds it.
        allCardList[std::size_t(i)] = b;
        allCardList[std::size_t(j)] = a;
    }
    // The slides start after all swaps are done, one per tile to its final cell. Sliding inside
    // the loop would give a tile swapped several times competing moves.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (PlayCard* card = cardAt(c, r))
                card->getTSprite()->runAction(eng::MoveTo::create(kSlideTime, cellCentre(c, r)));
    runAction(eng::Sequence::create(eng::DelayTime::create(kSlideSettle),
                                    eng::CallFunc::create([this] { FillHolesAndAnimate(); })));
}

void MainScene::skillShortenCoolDowns() {
    DBManager::shareManager()->getHeros();
    herosInfo = GameRecord::shared()->allHeros;
    for (std::size_t k = 0; k < heroButtons.size(); ++k) {
        eng::MenuItemImage* portrait = heroButtons[k];
        const int heroId = portrait->getTag();
        const int row = heroId - 1;
        const int remaining = Tools::storedInt(hero::cell(herosInfo, row, hero::COL_REMAIN_COOLING));
        // Heroes already ready are passed over, and so is hero 10, whose own cool-down this skill
        // leaves alone.
        if (remaining < 1 || heroId == 10) continue;
        const int left = remaining - kCoolDownCut;
        // With 25 moves remaining, 15 are left and the ring and label are updated. With 10 or 7
        // the result is 0 or -3; both are stored as 0 and the portrait is shown as ready.
        if (left < 1) {
            storeRemainingCooling(heroId, 0);
            showSkillReady(k, portrait, hero::cell(herosInfo, row, hero::COL_SKILL) != gbk::WU);
            continue;
        }
        // A row outside the table gives length 0, and the ring is then left as it is.
        const int length = row >= 0 && std::size_t(row) < herosInfo.size() ? coolDownLength(herosInfo[std::size_t(row)]) : 0;
        auto* ring = portrait->getChildByTag<eng::ProgressTimer*>(kRingTag);
        if (ring && length > 0) ring->setPercentage(float(coolDownPercentage(length, left)));
        storeRemainingCooling(heroId, left);
        // The text is read back from herosInfo and not from left, so this has to come after the
        // store.
        if (auto* label = portrait->getChildByTag<eng::Label*>(kMovesLeftTag))
            label->setString(hero::cell(herosInfo, row, hero::COL_REMAIN_COOLING));
    }
    startPrompt();
}

// ---- the board operations ----------------------------------------------------------

void MainScene::removeSelectedBomb() {
    raiseNoTouch();
    // The index is checked against the list before use. A bomb that is missing or off the board is
    // skipped, but the refill below still runs, as the overlay has just been raised. Only the bomb
    // itself goes, not its row and column.
    PlayCard* bomb = skillBombIndex >= 0 && std::size_t(skillBombIndex) < skillBombList.size()
                         ? skillBombList[std::size_t(skillBombIndex)]
                         : nullptr;
    if (isOnBoard(bomb)) {
        const eng::Vec2 p = bomb->getTSprite()->getPosition();
        AnimationManager::shareAnimation()->addApertureEffect(tileLayer, p.x, p.y, kApertureScale);
        removePlayCard(bomb);
    }
    FillHolesAndAnimate();
}

// heroId chooses the effect and nothing else: 16 adds an explosion. The hole stays open until the
// caller starts the refill.
void MainScene::removeVRN_BlankCard(PlayCard* card, int heroId) {
    if (!isOnBoard(card)) return;
    const eng::Vec2 p = card->getTSprite()->getPosition();
    AnimationManager* effects = AnimationManager::shareAnimation();
    if (heroId == 16) addParticle(tileLayer, res::animation_explosion2, p);
    effects->addApertureEffect(tileLayer, p.x, p.y, kApertureScale);
    removePlayCard(card);
}

// Marks without removing, so the next landing still finds full rows and columns. A bomb at column
// 2, row 3 marks itself and the tiles of that column and row. Other bombs are skipped because each
// has its own arrow that marks it.
void MainScene::SignBombedCard(PlayCard* card) {
    if (!isOnBoard(card)) return;
    card->setTbombSelected(true);
    auto flag = [card](PlayCard* other) {
        if (other && other != card && !other->getTbombSelected() && other->getTcardType() != CARD_CROSSBOMB)
            other->setTbombSelected(true);
    };
    for (int r = 0; r < kRows; ++r) flag(cardAt(card->getTcolumn(), r));
    for (int c = 0; c < kColumns; ++c) flag(cardAt(c, card->getTrow()));
    Audio::getInstance()->playCardBomb();
}

void MainScene::RemoveMarkedByBombeCard() {
    AnimationManager* effects = AnimationManager::shareAnimation();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            PlayCard* card = cardAt(c, r);
            if (!card || !card->getTbombSelected()) continue;
            const eng::Vec2 p = card->getTSprite()->getPosition();
            effects->addApertureEffect(tileLayer, p.x, p.y, kApertureScale);
            addParticle(tileLayer, res::animation_explosion2, p);
            eng::log("delete a bombcard  playCard[%d][%d]", c, r);
            removePlayCard(card);
        }
}

void MainScene::BombChangeBlank(PlayCard* card) {
    // If the tile has gone, the conversion is skipped but the board is still written and the
    // prompt restarted.
    if (isOnBoard(card)) {
        const eng::Vec2 p = card->getTSprite()->getPosition();
        AnimationManager::shareAnimation()->addApertureEffect(tileLayer, p.x, p.y, kApertureScale);
        // A cross bomb turns blank, any other tile into a sword; its number
        // and box look stay.
        const int type = card->getTcardType() == CARD_CROSSBOMB ? CARD_BLANK : CARD_SWORD;
        card->setTcardType(type);
        // Kinds count from 1 and the picture names from 0, hence type - 1.
        card->getTSprite()->setTexture(
            eng::Director::getInstance()->getTextureCache()->addImage(PlayCard::pieceSpriteNames[type - 1]));
    }
    WriteCardMatrix();
    startPrompt();
}

// Not a plain test: a tile asked about for the first time is added to swappedCardList and gives
// false, and a second question about it gives true. The list has to be cleared before a new round
// of draws.
bool MainScene::CheckSwapCard(PlayCard* card) {
    if (std::find(swappedCardList.begin(), swappedCardList.end(), card) != swappedCardList.end()) return true;
    swappedCardList.push_back(card);
    return false;
}
