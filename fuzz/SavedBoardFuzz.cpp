// The saved board as a battle deals it: the rows of cards_matrix in the
// game record (56 rows of six texts: uid, column, row, card type, number,
// box type) with the saved-board flag set after the tutorial. Any rows are
// either refused (one line logged, a new random board dealt, flagged and
// copied into the rows that name a cell) or resumed as they are; either
// way the board is whole: 56 tiles, one in each cell, each naming its own
// cell, with a card type 1 to 9, a number of at least 1 and its view.
//
// Input: the rows as the sqlite3 shell prints them, one a line, the texts
// between '|' ("1|0|0|4|1|0"); an empty line is a row without texts.
#include <climits>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "FuzzSupport.h"
#include "GameRecord.h"
#include "MainScene.h"
#include "PlayCard.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "platform/AudioEngine.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

constexpr std::size_t kColumn = 1, kRow = 2, kType = 3, kNumber = 4, kBoxType = 5, kWidth = 6;

RowTable readRows(const std::string& text) {
    RowTable rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> row;
        for (std::size_t from = start; end > start;) {
            std::size_t bar = text.find('|', from);
            if (bar == std::string::npos || bar > end) bar = end;
            row.push_back(text.substr(from, bar - from));
            if (bar == end) break;
            from = bar + 1;
        }
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

// Decimal digits only, at most `width` of them.
bool digits(const std::string& text, std::size_t width, long long& value) {
    if (text.empty() || text.size() > width) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// The rule a saved board is resumed by: 56 rows of at least six texts,
// each naming a cell of the board not named before (column and row in
// decimal digits) and a card type 1 to 9.
bool resumable(const RowTable& rows) {
    if (rows.size() != std::size_t(MainScene::kCells)) return false;
    bool named[MainScene::kCells] = {};
    for (const auto& row : rows) {
        long long c = 0, r = 0, type = 0;
        if (row.size() < kWidth || !digits(row[kColumn], 9, c) || !digits(row[kRow], 9, r) ||
            !digits(row[kType], 9, type))
            return false;
        if (c >= MainScene::kColumns || r >= MainScene::kRows || type < CARD_SWORD || type > CARD_BOX2) return false;
        bool& cell = named[MainScene::cellIndex(int(c), int(r))];
        if (cell) return false;
        cell = true;
    }
    return true;
}

// The battle layer with only what dealing a board needs: the tile layer.
class BoardOnly : public MainScene {
public:
    BoardOnly() {
        tileLayer = eng::Node::create();
        addChild(tileLayer);
    }
};

eng::Scene* runningScene() {
    static eng::Scene* scene = [] {
        fuzzing::silenceLog();
        eng::AudioEngine::getInstance()->setBackend(std::make_unique<eng::SilentAudioBackend>());
        eng::Director* director = eng::Director::getInstance();
        director->reset();
        eng::Scene* s = eng::Scene::create();
        director->runWithScene(s);
        director->mainLoop(1.0f / 60);
        return s;
    }();
    return scene;
}

void checkWholeBoard(MainScene* battle) {
    std::set<PlayCard*> tiles;
    for (int c = 0; c < MainScene::kColumns; ++c)
        for (int r = 0; r < MainScene::kRows; ++r) {
            PlayCard* card = battle->cardAt(c, r);
            FUZZ_CHECK(card != nullptr);
            FUZZ_CHECK(tiles.insert(card).second);
            FUZZ_CHECK(card->getTcolumn() == c && card->getTrow() == r);
            FUZZ_CHECK(card->getTcardType() >= CARD_SWORD && card->getTcardType() <= CARD_BOX2);
            FUZZ_CHECK(card->getNumber() >= 1);
            eng::Sprite* sprite = card->getTSprite();
            FUZZ_CHECK(sprite != nullptr && sprite->getParent() == battle->tileLayer);
            FUZZ_CHECK(sprite->getPosition() == MainScene::cellCentre(c, r));
            eng::Label* label = card->getTlabelTTFCardNumber();
            FUZZ_CHECK(label != nullptr && label->getParent() == sprite);
            const int n = card->getNumber();
            FUZZ_CHECK(label->getString() == (n < 2 ? std::string() : std::to_string(n)));
        }
    FUZZ_CHECK(battle->tileLayer->getChildrenCount() == std::size_t(MainScene::kCells));
}

// A resumed board holds what the rows say: the card type, the box picture
// that follows from it, and the number when it is 2 or more, else 1.
void checkResumed(MainScene* battle, const RowTable& rows) {
    for (const auto& row : rows) {
        PlayCard* card = battle->cardAt(std::atoi(row[kColumn].c_str()), std::atoi(row[kRow].c_str()));
        const int type = std::atoi(row[kType].c_str());
        FUZZ_CHECK(card->getTcardType() == type);
        const int mode = type == CARD_BOX1   ? BOX_DISPLAY_UPGRADED_ONCE
                         : type == CARD_BOX2 ? BOX_DISPLAY_UPGRADED_TWICE
                                             : BOX_DISPLAY_DEFAULT;
        FUZZ_CHECK(card->getBoxDisplayMode() == mode);
        const std::string picture = mode == BOX_DISPLAY_UPGRADED_ONCE    ? "box1_piece.png"
                                    : mode == BOX_DISPLAY_UPGRADED_TWICE ? "box2_piece.png"
                                                                         : card->spriteName();
        FUZZ_CHECK(card->getTSprite()->getTexture()->getName() == picture);
        long long saved = 0;
        if (digits(row[kNumber], 10, saved) && saved <= INT_MAX)
            FUZZ_CHECK(card->getNumber() == (saved >= 2 ? int(saved) : 1));
    }
}

// A new board: numbers 1, no upgraded boxes, and its copy in every row that
// names a cell.
void checkDealt(MainScene* battle, const RowTable& rows) {
    for (PlayCard* card : battle->playCardMatrix) {
        FUZZ_CHECK(card->getNumber() == 1);
        FUZZ_CHECK(card->getTcardType() <= CARD_BOX0);
        FUZZ_CHECK(card->getBoxDisplayMode() == BOX_DISPLAY_DEFAULT);
    }
    FUZZ_CHECK(GameRecord::shared()->getReadCardsMatrixFlag() == 1);
    const RowTable& copied = GameRecord::shared()->cardsMatrix;
    FUZZ_CHECK(copied.size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        long long c = 0, r = 0;
        const bool namesCell = rows[i].size() >= kWidth && digits(rows[i][kColumn], 9, c) &&
                               digits(rows[i][kRow], 9, r) && c < MainScene::kColumns && r < MainScene::kRows;
        if (!namesCell) {
            FUZZ_CHECK(copied[i] == rows[i]);
            continue;
        }
        PlayCard* card = battle->cardAt(int(c), int(r));
        FUZZ_CHECK(copied[i][kType] == std::to_string(card->getTcardType()));
        FUZZ_CHECK(copied[i][kNumber] == "1");
        FUZZ_CHECK(copied[i][kBoxType] == "0");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Scene* scene = runningScene();
    const RowTable rows = readRows(fuzzing::bytes(data, size));

    GameRecord* record = GameRecord::shared();
    record->cardsMatrix = rows;
    record->setNewGuideFlag(1);
    record->setReadCardsMatrixFlag(1);
    record->setNowLevelScore(30);

    {
        fuzzing::LoggedLines log;
        auto* battle = new BoardOnly();
        scene->addChild(battle);
        battle->release();
        battle->dealBoard();

        const std::size_t refusals = log.count("saved board not resumed: ");
        FUZZ_CHECK(refusals == (resumable(rows) ? 0u : 1u));
        checkWholeBoard(battle);
        if (refusals == 0) {
            checkResumed(battle, rows);
            FUZZ_CHECK(record->cardsMatrix == rows);
        } else {
            checkDealt(battle, rows);
        }

        // One frame of the battle, then it goes as a replaced scene does.
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        battle->removeFromParentAndCleanup(true);
    }
    eng::AutoreleasePool::getInstance()->clear();
    return 0;
}
