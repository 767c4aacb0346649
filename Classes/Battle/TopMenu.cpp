/*
 * Builds the battle's top bar once in init; afterwards only the texts of its labels change. Init
 * takes the health and turns texts from the tutorial's constants or the level table, lets the
 * saved numbers of a resumed board replace them, and writes the result back to the game record, so
 * each saved number has to be read before it is overwritten. Later the setters change the stored
 * texts without touching the labels, and refresh or lastRefresh has to run before a change is
 * seen.
 */
#include "TopMenu.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "ChineseRead.h"
#include "Tools.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "scene/Sprite.h"

namespace {

// Level row columns.
constexpr int kLevelName = 1;
constexpr int kLevelRequireScore = 3;
constexpr int kLevelRequireTurn = 4;

const eng::Color3B kRed(255, 0, 0);

// `format` must take exactly one int. An int prints in at most 11 characters, so the buffer also
// has room for the leading blank some callers add.
std::string formatted(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

eng::Label* boldLabel(const std::string& text, float size) {
    return eng::Label::createWithSystemFont(text, "Verdana-Bold", size);
}

eng::Label* redArialLabel(const std::string& text) {
    auto* label = eng::Label::createWithSystemFont(text, "Arial", 50);
    label->setColor(kRed);
    return label;
}

// A picture at (x, y) of the parent.
eng::Sprite* addPicture(eng::Node* parent, const char* file, float x, float y) {
    auto* sprite = eng::Sprite::create(file);
    sprite->setPosition(x, y);
    parent->addChild(sprite);
    return sprite;
}

// A picture centred on the parent.
void addCentredPicture(eng::Node* parent, const char* file) {
    eng::Size s = parent->getContentSize();
    addPicture(parent, file, s.width / 2, s.height / 2);
}

}  // namespace

TopMenu* TopMenu::create() {
    auto* bar = new (std::nothrow) TopMenu();
    // The test of bar before init matters because the nothrow new gives null when memory runs out.
    return eng::autoreleaseIfInitialized(bar, bar && bar->init());
}

bool TopMenu::init() {
    if (!eng::Node::init()) return false;
    GameRecord* record = GameRecord::shared();
    t_select_level = record->getSelectLevel();
    guideFlag = record->getNewGuideFlag();

    std::string title;
    // The tutorial does not use the level table. Its turns text of 0 also keeps the turn panel
    // below from being built.
    if (guideFlag == 0) {
        title = ChineseRead::getInstance()->ChineseWord("maoxiankaishi");
        t_level_require_score = "3";
        t_level_require_turn = "0";
    } else {
        // Levels count from 1 and table rows from 0, so level 1 reads row 0.
        int row = t_select_level - 1;
        title = Tools::a2u(tableCell(levelsInfo, row, kLevelName).c_str());
        t_level_require_score = tableCell(levelsInfo, row, kLevelRequireScore);
        t_level_require_turn = tableCell(levelsInfo, row, kLevelRequireTurn);
    }

    const float H = eng::Director::getInstance()->getVisibleSize().height;
    auto* badge = eng::Sprite::create("level_bg.png");
    eng::Size badgeSize = badge->getContentSize();
    badge->setPosition(badgeSize.width / 2 + badgeSize.width / 20, H - badgeSize.height / 2);
    addChild(badge);
    levelLabel = eng::Label::createWithSystemFont(formatted("%d", guideFlag == 0 ? 0 : record->getSelectLevel()),
                                                  "Verdana-Bold", 130, eng::Size::zero(),
                                                  eng::TextHAlignment::CENTER);
    levelLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    levelLabel->setPosition(badgeSize.width / 2, badgeSize.height * 3 / 5);
    badge->addChild(levelLabel);

    auto* titleLabel = boldLabel(title, 70);
    titleLabel->setPosition(badgeSize.width * 9 / 5 + badgeSize.width / 20, H - badgeSize.height / 3);
    addChild(titleLabel);

    auto* scorePanel = eng::Sprite::create("score_bg.png");
    eng::Size panelSize = scorePanel->getContentSize();
    scorePanel->setPosition(panelSize.width / 2 + panelSize.width / 20,
                            H - panelSize.height / 2 - badgeSize.height - panelSize.height / 10);
    addChild(scorePanel);
    addCentredPicture(scorePanel, "sword_logo.png");

    // A resumed board shows the health that was left, not the level's full health. This has to
    // come before setNowLevelScore below, which overwrites the saved number. The tutorial keeps
    // its 3 even when the flag is set.
    if (record->getReadCardsMatrixFlag() == 1 && guideFlag == 1) {
        eng::log("$$$$set now level score $$$$");
        t_level_require_score = formatted(" %d", record->getNowLevelScore());
    }
    scoreLabel = boldLabel(Tools::a2u(t_level_require_score.c_str()), 80);
    scoreLabel->setPosition(panelSize.width / 2 + 50, panelSize.height / 2);
    scorePanel->addChild(scoreLabel);
    record->setNowLevelScore(Tools::storedInt(t_level_require_score));

    // The limit from the table decides whether the panel exists, and the saved turns replace the
    // text only afterwards. A board resumed with 0 turns left on a 20-turn level therefore still
    // gets its panel and label.
    if (Tools::storedInt(t_level_require_turn) > 0) {
        auto* turnPanel = addPicture(this, "main/turn_bg.png", badgeSize.width * 4 / 3 + badgeSize.width / 20,
                                     H - badgeSize.height * 4 / 5);
        if (record->getReadCardsMatrixFlag() == 1)
            t_level_require_turn = formatted(" %d", record->getNowLevelTurn());
        eng::Size turnSize = turnPanel->getContentSize();
        turnLabel = redArialLabel(Tools::a2u(t_level_require_turn.c_str()));
        turnLabel->setPosition(turnSize.width / 2, turnSize.height / 2);
        turnPanel->addChild(turnLabel);
        auto* word = redArialLabel(ChineseRead::getInstance()->ChineseWord("bushu"));
        word->setAnchorPoint(eng::Vec2(0, 0));
        word->setPosition(turnSize.width * 7 / 6, 0);
        turnPanel->addChild(word);
    }
    // Done outside the block above so that a level without a turn limit also replaces the turns an
    // earlier level left in the record.
    record->setNowLevelTurn(Tools::storedInt(t_level_require_turn));

    auto* bestPanel = eng::Sprite::create("score_bg.png");
    // Both panels use the same picture, so panelSize serves for this one too. With a badge 200
    // high and panels 100 high, the score panel's centre is 260 below the top and this one's 370,
    // which leaves a gap of 10 between them.
    bestPanel->setPosition(panelSize.width / 2 + panelSize.width / 20,
                           H - panelSize.height - badgeSize.height - 2 * panelSize.height / 10 - panelSize.height / 2);
    addChild(bestPanel);
    addCentredPicture(bestPanel, "highscore_logo.png");
    highScoreLabel = boldLabel(formatted(" %d", record->getHighestScore()), 80);
    highScoreLabel->setPosition(panelSize.width / 2 + 30, panelSize.height / 2);
    bestPanel->addChild(highScoreLabel);
    return true;
}

void TopMenu::refresh() {
    GameRecord* record = GameRecord::shared();
    highScoreLabel->setString(formatted("%d", record->getHighestScore()));
    // guideFlag is the value read when the bar was built, so a bar built for the tutorial keeps
    // its 0 until a new bar is made.
    if (guideFlag == 1) levelLabel->setString(formatted("%d", record->getSelectLevel()));
    scoreLabel->setString(t_level_require_score);
    // When the text goes from 1 to 0 the label still reads 1 after this call; lastRefresh is what
    // shows the 0.
    if (Tools::storedInt(t_level_require_turn) > 0 && turnLabel) turnLabel->setString(t_level_require_turn);
}

void TopMenu::lastRefresh() {
    if (turnLabel) turnLabel->setString(t_level_require_turn);
}
