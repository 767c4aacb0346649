// The battle scene: the level screen and the hub of the game. One layer
// holds the 8 x 7 board of tiles, the top bar, the hero bar with its three
// seats, the boss, the up button and the bottom bar. Every other screen
// returns to the battle by building a new one with `createScene`; nothing
// of a battle survives a screen change but what lives in GameRecord.
//
// The class is split over units: MainScene.cpp (construction, the entry
// gates, the screen build, the per-frame step, the key release and the
// destruction), MainSceneBoard.cpp (tiles, board dealing and saving, group
// search and hint, falls and refills, the level-end clear) and
// MainSceneHeroes.cpp (the hero bar, the boss rules and the victory, the
// knives, the skills and the box rewards). The moves (touch input, the move
// resolver, box moves and the push-up row) belong to the board unit.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "GameRecord.h"
#include "base/Geometry.h"
#include "scene/Layer.h"

namespace eng {
class ClippingNode;
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Menu;
class MenuItemImage;
class ProgressTimer;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class BgTile;
class BottomMenu;
class FlyKnife;
class NoTouchLayer;
class NoTouchLightningLayer;
class NoTouchTurnLayer;
class PlayCard;
class TopMenu;

class MainScene : public eng::Layer {
public:
    // Board geometry: 8 columns by 7 rows of 130 x 130 cells; the cell of
    // column c and row r is at index c * 7 + r.
    static constexpr int kColumns = 8;
    static constexpr int kRows = 7;
    static constexpr int kCells = kColumns * kRows;
    static constexpr float kCellSize = 130;
    // Seconds between two runs of the hint.
    static constexpr float kHintInterval = 5.0f;
    // The first-visit help levels, by frontier level, tested in this order.
    static constexpr int kHelpLevels[] = {1, 2, 3, 4, 6, 12};
    // Z-order of a help layer over the battle.
    static constexpr int kHelpZOrder = 102;
    // Seconds a finger rests on a tile before its group is stacked.
    static constexpr float kLongPress = 0.6f;
    // The tag of the knife offer (or the hero pop-up) on gameLayer.
    static constexpr int kKnifeOfferTag = 7;
    // The stacking tip of level 5: its panel's tag, the help over it.
    static constexpr int kStackTipTag = 701;
    static constexpr int kStackHelpZOrder = 702;
    // The level whose boss takes no damage, and the level of the stacking tip.
    static constexpr int kUnbeatableLevel = 53;
    static constexpr int kStackTipLevel = 5;
    // The id of the hero whose stacks count the cross bombs.
    static constexpr int kBombHeroId = 8;
    // The largest number a tile, a sword or a score holds.
    static constexpr long long kMaxNumber = 2147483647;

    // A new scene whose only child is a new battle layer.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static MainScene* create();
    ~MainScene() override;

    // ---- construction and the screen (MainScene.cpp) -------------------------
    // The entry gates of a level, then the screen unless a boss warning or a
    // first-visit help is shown; false only when the layer cannot be made.
    bool init() override;
    // Builds the whole screen: bars, hero seats, boss, board, timers, listeners.
    void initUI();
    // The boss warning panel with the picture `tipPicture`; its OK button
    // (`removeTip`) builds the screen.
    void isBossTip(std::string tipPicture);
    void removeTip(eng::Ref* sender);
    void setNeedClear(bool flag) { needClear = flag; }
    // The level-end clears, one tile each time more than clearInterval has gathered.
    void update(float dt) override;
    // Any key released while the screen is built saves the battle and asks
    // the host app to end; once the host was asked, later releases do nothing.
    void onKeyReleased(eng::KeyCode key, eng::Event* event) override;
    void dialogKeyReleased();

    // ---- tiles and the board (MainSceneBoard.cpp) ----------------------------
    // Centre of cell (column, row) in tileLayer: (130c + 65, 130r + 130).
    static eng::Vec2 cellCentre(int column, int row);
    static int cellIndex(int column, int row) { return column * kRows + row; }
    PlayCard* cardAt(int column, int row) const { return playCardMatrix[cellIndex(column, row)]; }
    // A new tile of `type` for cell (column, row), flags clear, without view.
    static PlayCard* newPlayCard(int type, int column, int row);
    // Gives `card` its sprite at `position` in tileLayer and its number label.
    void buildPlayCardView(PlayCard* card, const eng::Vec2& position);
    // Takes `card` off the board: its cell is cleared, its sprite removed
    // with cleanup and the tile deleted.
    void removePlayCard(PlayCard* card);
    // The 56 cell masks in the stencil and their holders.
    void addTiles();
    // Fills every cell: random tiles (the generator seeded with the time),
    // the saved board of GameRecord, or the tutorial table.
    void createCardMatrix();
    void ResumeCardMatrix();
    void SetNewGuideCardMatrix();
    // Whether GameRecord's saved board can be resumed: 56 rows naming each
    // cell once with a card type 1 to 9. Logs what is wrong when not.
    static bool isSavedBoardValid();
    // Fills the empty board as the screen build does: the tutorial table
    // while the tutorial is not done, else the saved board when it is
    // flagged and can be resumed, else a new board, flagged and copied.
    void dealBoard();
    // The tile under a point of tileLayer, or null (off the board, a hole).
    PlayCard* getPlayCardByTouch(const eng::Vec2& point);
    // Copies type, number and box mode of every cell into GameRecord's saved board.
    void WriteCardMatrix();
    int countBombs();
    // A uniform random integer from a to b - 1 (a when a = b), from lrand48.
    static int getRandomNumber(int a, int b);
    // One tile draw of a new board (1..100 into card types).
    static int drawCardType(int v);

    // The connected same-type group of `start` into selectedList (start
    // first) and its neighbouring blanks into blankList.
    void genSelectedList(PlayCard* start);
    // The hint: pulses the first group of three or more in scan order, or
    // the up button when there is none.
    void OpenPrompt(float elapsed);
    // Switches the hint on (every 5 s, first run after 5 s); no change while on.
    void startPrompt();
    void stopPrompt();

    // Falls and refills: the tiles above the holes move down in the grid
    // (the moved tiles per column, bottom first), their sprites fall, new
    // tiles enter from above.
    std::deque<std::deque<PlayCard*>> fillHoles();
    void animateFallingPlayCards(const std::deque<std::deque<PlayCard*>>& moved, void (MainScene::*callback)());
    void callPlayFallSound();
    std::deque<std::deque<PlayCard*>> toUpPlayCard();
    void callPlayNewFallSound();
    void animateNewPlayCards(const std::deque<std::deque<PlayCard*>>& added, void (MainScene::*callback)());
    void removeNoTouch();
    void createNewPlayCardLower();
    // A refill's card type draw: the board draw, or no sword, blank, bomb or
    // box during the tutorial.
    static int drawRefillCardType(int v, bool tutorial);

    // The level-end clears: one tile per call, then the ending of a win or
    // of a turn loss.
    void clearMatrixOneByOne();
    void turnClearMatrixOneByOne();

    // ---- touch input and the moves (MainSceneBoard.cpp) -----------------------
    // A touch on a tile arms the long press, one on a cross bomb opens its
    // help, one on a blank the knife offer; a tap resolves the touched group.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    // The long press: the touched group is stacked into the touched tile.
    void updateOnceStack(float elapsed);
    // Resolves the group in selectedList: a tap clears it (swords at the
    // boss, orbs to the heroes), a stack merges it into touchedPlayCard; a
    // small group gets the knife offer; then the post-move chain.
    void deleteSelectedList();
    // The same for a group of treasure boxes.
    void boxDeleteSelectedList();
    // The second half of the level-5 stacking tip: its help page.
    void showStackTip();
    // The up button: a new row from below, the top row out or its cross
    // bombs off; the follow-up runs 0.15 s later.
    void menuUpCallback(eng::Ref* sender);
    void upFollowUp();
    // Flags the row and column of a cross bomb for removal, every cross
    // bomb met going off in turn.
    void markBombRemove(PlayCard* bomb);

    // The rules of a move, for the resolver and its tests.
    // The attack value of a deployed hero (row heroId - 1 of `heroes`).
    static float heroAttack(const RowTable& heroes, int heroId);
    // k = (sum of the deployed heroes' attack + 100) / 100; a sum that
    // leaves no positive multiplier (damaged hero rows) counts as none.
    static float stackMultiplier(float heroAttackSum);
    // What a tile of `number` adds to a stack of `type` tiles.
    static int stackContribution(int type, int number, float k);
    // The touched tile's new number for a stack sum S.
    static int stackedNumber(int type, long long sum, float k);
    // A push-up row's card type for a draw v of 1..100.
    static int drawUpRowType(int v);
    // `value` held to 0..2147483647 (the sums of big numbers).
    static int clampNumber(long long value);

    // ---- heroes, boss and rewards (MainSceneHeroes.cpp) ----------------------
    void initHero();
    // The per-frame boss check: the best score, the swords that hit (the
    // victory when the health is gone) and the knife's impact.
    void isHitEnemy(float dt);
    // After a move: the boss regains health, and one turn is used (the
    // board is rebuilt when the last one is used and the boss survives).
    void resumeBloodCheck();
    void turnCheck();
    // The damage of every sword in flight.
    static long long swordsInFlight();

    // The knife offer's buttons, the knife's rise call-back and the removal
    // of a finished effect.
    void lightningDestroyCallback(eng::Ref* sender);
    void lightningCancelCallback(eng::Ref* sender);
    void lightningOpenBoxCallback(eng::Ref* sender);
    void FireKnife();
    void removeSprite(eng::Node* node);
    // The knife pool a knife came from: none (the shop opens), free, bought.
    enum KnifePool { NO_KNIFE = 0, FREE_KNIFE = 1, BOUGHT_KNIFE = 2 };
    KnifePool spendKnife();
    void updateSkillTimer();
    void refreshHeroGrade(int experience, int seat);
    void OpenBox(int boxType);

    // ---- the hero bar, growth, skills and box rewards (MainSceneHeroes.cpp,
    // MainSceneSkills.cpp) -------------------------------------------------------
    // Tags on a portrait button: the cool-down ring's background, the ring,
    // the moves-left label and the skill-ready tip; on the battle scene: the
    // hero pop-up and the overlay under it.
    static constexpr int kRingBackgroundTag = 100;
    static constexpr int kRingTag = 200;
    static constexpr int kMovesLeftTag = 300;
    static constexpr int kSkillTipTag = 400;
    static constexpr int kHeroPopMenuTag = 7;
    static constexpr int kHeroPopOverlayTag = 17;
    // Tags of the grade label on a grade badge and the attack label on an
    // attack icon, so a rebuilt bar replaces them.
    static constexpr int kGradeLabelTag = 500;
    static constexpr int kAttackLabelTag = 501;
    // The pop-up's action codes.
    enum HeroPopAction { POP_USE_SKILL = 1000, POP_DETAILS = 1001, POP_HERO_LIST = 1002, POP_CANCEL = 1003 };
    // Z-orders of the pop-up and its overlay, and of the pages a box opens.
    static constexpr int kHeroPopOverlayZ = 188;
    static constexpr int kHeroPopMenuZ = 200;
    static constexpr int kBoxHeroPageZ = 101;
    static constexpr int kBoxWeaponPageZ = 102;

    // The hero bar: the portraits, attack labels and skill state of the
    // deployed heroes (the previous bar's nodes go first), one hero's
    // experience bar and grade label, the moves-left labels, the portrait's
    // tap and the pop-up's actions.
    void initExpGrade(int heroId, int seat);
    void skillTimeLabel();
    void clickHero(eng::Ref* sender);
    void popMenu(int heroId, int code);

    // The rules of the bar on a hero row (GBK texts): the attack bonus as
    // shown, "+12.5%" (the weapons counted as the characters of the
    // equipment text, none for "无"); the cool-down length K = cooling -
    // grade + 1 (held within the int range); the ring's percentage
    // (K - remaining) x 100 / K, computed in 64 bits and held to 0..100 (0
    // for K <= 0, which has no ring).
    static std::string heroBarAttackText(const std::vector<std::string>& heroRow);
    static int coolDownLength(const std::vector<std::string>& heroRow);
    static int coolDownPercentage(int length, int remaining);
    // Pays `price` knives, the free pool first, then the bought pool; false,
    // and nothing written, when neither holds enough.
    static bool spendKnives(int price);

    // The hero skills: the skill of hero `heroId` sitting in `seat` acts on
    // the board (returns once its actions are started), and the board
    // operations its landings and delayed steps call.
    void heroSkillManager(int heroId, int seat);
    void removeSelectedBomb();
    void removeVRN_BlankCard(PlayCard* card, int heroId);
    // The refill chain of skills and moves alike: falls, then new tiles.
    void FillHolesAndAnimate();
    void SignBombedCard(PlayCard* card);
    void RemoveMarkedByBombeCard();
    void BombChangeBlank(PlayCard* card);
    bool CheckSwapCard(PlayCard* card);

    // The end calls of a box reveal: the reveal picture goes and the seat
    // choice of the won hero, or the weapon-found page, opens over the
    // battle (neither once the boss has died).
    void OpenBoxHeroDetail(eng::Node* picture, int heroId, const std::string& text, int mode);
    void OpenBoxWeaponDetail(eng::Node* picture, int heroId, int kind);
    // The reward of a box of card type `boxType` (7, 8, 9) for draw value
    // `draw`: a hero number, 0 for the weapon branch, -1 for none.
    static int boxBandReward(int boxType, int draw);
    // The knife-price text a box hands to the seat choice of hero n.
    static std::string boxHeroPriceText(int heroId);

    // The pieces the bar, the skills and the box opening share.
    // The portrait background, grade badge, attack icon and experience-bar
    // background of seat 1..3 (null for any other seat).
    enum SeatPart { SEAT_PORTRAIT_BG = 0, SEAT_GRADE_BADGE = 1, SEAT_ATTACK_ICON = 2, SEAT_EXPERIENCE_BG = 3 };
    eng::Sprite* seatSprite(int seat, int part) const;
    // The blinking skill-ready tip on a portrait.
    static void addSkillTip(eng::Node* portrait);
    // A portrait dimmed while its skill cools down, or back at full
    // strength; its ring and label keep theirs.
    static void setPortraitOpacity(eng::MenuItemImage* portrait, unsigned char opacity);
    // A portrait whose skill is ready again: full strength, no ring, no
    // label, the tip when the hero has a skill.
    void showSkillReady(std::size_t index, eng::MenuItemImage* portrait, bool hasSkill);
    // Writes a remaining cool-down into the scene's and the record's hero
    // rows and the database.
    void storeRemainingCooling(int heroId, int remaining);
    // One draw of a box opening; false when the draw is refused and another follows.
    bool drawBoxOnce(int boxType);
    bool grantBoxHero(int boxType, int heroId);
    bool grantBoxWeapon(int boxType);
    eng::Vec2 boxRevealStart() const;
    // The shared pieces of the skills.
    void raiseNoTouch();
    bool isOnBoard(const PlayCard* card) const;
    // A projectile of `picture` from a random point of the seat's portrait
    // background to the target tile, 0.5 s: spinning, or aimed (turned once
    // to `aimedTurn` minus its heading); at the end it goes and `landing` runs.
    enum Flight { SPINNING, AIMED };
    void launchSkillProjectile(const std::string& picture, int seat, PlayCard* target, Flight flight,
                               float aimedTurn, std::function<void()> landing);
    eng::Node* addSkillBlocker();
    void skillNoTarget();
    void collectCards(std::deque<PlayCard*>& into, const std::function<bool(PlayCard*)>& take) const;
    void skillBombOne(int heroId, int seat);
    void skillPellagor(int seat);
    void skillBombsToBlanks(int seat);
    // Skills 13 and 14: a spinning projectile to each target, which its
    // landing turns (BombChangeBlank), under a blocker of their own.
    void convertTiles(const std::string& picture, int seat, const std::deque<PlayCard*>& targets);
    void skillSwapBombs();
    void skillRemoveBlanks(int seat);
    void skillRemoveLowNumbers(int seat);
    void skillRemoveBottomRows(int seat);
    void skillRaiseOnes();
    void skillKindToSwords(int seat);
    void skillShuffle();
    void skillShortenCoolDowns();

    // ---- fields, in their declared order --------------------------------------
    int curLevel = 0;         // the level played, 1..53
    int stackTipCounter = 0;  // level-5 sword taps towards the stacking tip
    eng::Node* gameLayer = nullptr;
    eng::Node* tileLayer = nullptr;
    eng::Node* stencil = nullptr;
    eng::ClippingNode* clipNode = nullptr;
    int touchBeganX = 0, touchBeganY = 0;
    int touchEndOffsetX = 0, touchEndOffsetY = 0;
    PlayCard* touchedPlayCard = nullptr;
    bool isStackMode = false;
    bool topBombFlag = false;
    TopMenu* topMenu = nullptr;
    BottomMenu* bottomMenu = nullptr;
    eng::Sprite* bossTipPanel = nullptr;
    bool needClear = false;
    bool turnClear = false;
    float clearInterval = 0.05f;
    float clearTimer = 0.0f;
    NoTouchLayer* noTouchLayer = nullptr;
    NoTouchTurnLayer* noTouchTurnLayer = nullptr;
    NoTouchLightningLayer* noTouchLightningLayer = nullptr;  // retained: a touch outside removes it
    BgTile* bgTiles[kCells] = {};
    PlayCard* playCardMatrix[kCells] = {};
    std::deque<PlayCard*> selectedList;
    std::deque<PlayCard*> tipSelectedList;
    std::deque<PlayCard*> blankList;
    std::deque<PlayCard*> allCardList;
    eng::EventListenerKeyboard* keyListener = nullptr;         // retained while registered
    eng::EventListenerTouchOneByOne* touchListener = nullptr;  // retained while registered
    bool exitAsked = false;  // a key release saved and called the host's exit
    bool resumeBloodFlag = false;
    bool bombHeroInWar = false;
    int resumeBloodNum = 0;
    float gridOriginX = 0, gridOriginY = 0;
    // The record's level rows, read in place (only their completion cells
    // change, and the scene reads the others).
    const RowTable& levelsInfo = GameRecord::shared()->allLevels;
    eng::Menu* upMenu = nullptr;
    RowTable herosInfo;
    eng::Menu* heroPopMenu = nullptr;
    eng::Menu* heroMenu = nullptr;
    std::vector<eng::MenuItemImage*> heroButtons;
    eng::Sprite* bottomBg = nullptr;
    eng::Sprite *heroBg1 = nullptr, *heroLevelBg1 = nullptr, *heroAttackBg1 = nullptr, *atcLogo1 = nullptr,
                *progressBg1 = nullptr;
    eng::Sprite *heroBg2 = nullptr, *heroLevelBg2 = nullptr, *heroAttackBg2 = nullptr, *atcLogo2 = nullptr,
                *progressBg2 = nullptr;
    eng::Sprite *heroBg3 = nullptr, *heroLevelBg3 = nullptr, *heroAttackBg3 = nullptr, *atcLogo3 = nullptr,
                *progressBg3 = nullptr;
    std::vector<eng::ProgressTimer*> skillProgressList = std::vector<eng::ProgressTimer*>(3, nullptr);
    std::vector<eng::ProgressTimer*> expProgressList = std::vector<eng::ProgressTimer*>(3, nullptr);
    std::deque<PlayCard*> skillBombList;
    int skillBombIndex = 0;
    std::deque<PlayCard*> skillBlankList;
    std::deque<PlayCard*> swappedCardList;
    int openBoxType = 0;
    eng::MenuItemImage* upButton = nullptr;
    bool isWin = false;
    FlyKnife* flyKnife = nullptr;
    bool isKnifeFlying = false;
    bool isHeroLevelUp = false;
    int levelUpHeroId = 0, levelUpOldGrade = 0, levelUpNewGrade = 0;
    bool guideStep1 = false;
    bool guideStep2 = false;

protected:
    MainScene() = default;

private:
    // The swords and orbs in the registry come off their parents and out of
    // the lists: a battle never inherits the flying sprites of another.
    static void emptyFlyingLists();
    // Every sword in flight, last to first, off its parent and the list.
    static void removeSwordsInFlight();
    // The boss died: the victory, which ends with the board cleared.
    void victory();
    // The knife offer over touchedPlayCard: destroy (or open, for a box)
    // and cancel, over the overlay that closes it on a touch outside.
    void openKnifeOffer(bool openBox);
    void closeKnifeOffer();
    // A tap on one or two tiles opens the knife offer (open for boxes), a
    // long press on them does nothing; either way the group and its blanks
    // lose their selection. True when the move stops here.
    bool stopsAtASmallGroup(bool boxes);
    // The start of the destroy and open buttons: the offer closes, the
    // overlay goes up, a knife is spent and the hero bar rebuilt. NO_KNIFE
    // when nothing more is to be done (the boss is dead, the shop opened).
    KnifePool startKnifeAction();
    // The selected flags of every tile on the board cleared.
    void clearBoardSelection();
    // Removes the tutorial pointer's pieces that are present.
    void removeGuidePointer();
    // A picture of the tile at its scene point that bursts into the stack.
    void addStackGhost(PlayCard* card);
    // The knife's flash at `at`: a ring that grows and fades.
    void addKnifeFlash(const eng::Vec2& at);
    // A particle effect from `plist` at `at` of `parent`.
    static void addParticle(eng::Node* parent, const std::string& plist, const eng::Vec2& at);
    // The scene point of a tile: its sprite position plus the grid origin.
    eng::Vec2 scenePoint(PlayCard* card) const;
    void computeGridOrigin();
    // One step of a level-end clear: the first tile in scan order goes with
    // a ring and a pop; false when the board is empty.
    bool sweepOneCard();
    void addHelpLayer(int mode, int zOrder);
    // Hero seat 1, 2 or 3 of the hero bar: portrait background, grade badge,
    // attack panel and icon, experience bar background.
    void buildHeroSeat(int seat);
    void registerListeners();
};
