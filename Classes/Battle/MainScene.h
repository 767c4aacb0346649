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
// MainSceneHeroes.cpp (the hero bar, the boss rules, the knives, the skills
// and the box rewards).
#pragma once

#include <deque>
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
    // the host app to end.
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

    // ---- touch input and the up button (MainSceneBoard.cpp) ------------------
    bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
    void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
    void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
    void menuUpCallback(eng::Ref* sender);

    // ---- heroes, boss and rewards (MainSceneHeroes.cpp) ----------------------
    void initHero();
    void isHitEnemy(float dt);
    void resumeBloodCheck();
    void turnCheck();
    void updateSkillTimer();
    void refreshHeroGrade(int experience, int seat);
    void OpenBox(int boxType);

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
    NoTouchLightningLayer* noTouchLightningLayer = nullptr;
    BgTile* bgTiles[kCells] = {};
    PlayCard* playCardMatrix[kCells] = {};
    std::deque<PlayCard*> selectedList;
    std::deque<PlayCard*> tipSelectedList;
    std::deque<PlayCard*> blankList;
    std::deque<PlayCard*> allCardList;
    eng::EventListenerKeyboard* keyListener = nullptr;         // retained while registered
    eng::EventListenerTouchOneByOne* touchListener = nullptr;  // retained while registered
    bool resumeBloodFlag = false;
    bool bombHeroInWar = false;
    int resumeBloodNum = 0;
    float gridOriginX = 0, gridOriginY = 0;
    RowTable levelsInfo;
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
