// Shared helpers of the battle tests: the start-up fixture (clean director,
// running scene, recording audio, fresh game record) with the shipped
// database in a temporary writable directory, loaded into the game record,
// and helpers to open a battle scene and lay a board of chosen tiles.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../startup/StartupTestSupport.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "MainScene.h"
#include "PlayCard.h"
#include "TempDir.h"
#include "TopMenu.h"
#include "base/FileUtils.h"
#include "scene/MenuItem.h"

namespace battletest {

using gametest::Sql;

// The children of `parent` of type T, in child order.
template <class T>
std::vector<T*> childrenOf(eng::Node* parent) {
    std::vector<T*> out;
    for (eng::Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
    return out;
}

class BattleTest : public startuptest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        previousWritable = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        std::filesystem::copy_file(gametest::shippedDatabase(), dbPath());
        DBManager::shareManager()->initAllDB();
        DBManager::shareManager()->loadGameRecord();
    }
    void TearDown() override {
        StartupTest::TearDown();
        eng::FileUtils::getInstance()->setWritablePath(previousWritable);
    }

    std::string dbPath() const { return dir.path() + "KELVData.db"; }

    // The record of a player past the tutorial entering `level` from the
    // map (level_boss_tag 0), with no saved board.
    static void playLevel(int level) {
        GameRecord* r = GameRecord::shared();
        r->setNewGuideFlag(1);
        r->setSelectLevel(level);
        r->setNowLevel(level);
        r->setReadCardsMatrixFlag(0);
        r->level_boss_tag = 0;
    }

    // A new battle scene on the running scene (it enters at once).
    MainScene* openBattle() {
        MainScene* battle = MainScene::create();
        EXPECT_NE(battle, nullptr);
        if (battle) scene->addChild(battle);
        return battle;
    }

    // Replaces the battle's board: rows from the top (row 6) down, one
    // character per column, '1' to '9' a card type, '.' a hole. Every tile
    // gets number 1.
    static void layBoard(MainScene* battle, const std::vector<std::string>& rows) {
        for (PlayCard* card : battle->playCardMatrix)
            if (card) battle->removePlayCard(card);
        for (int r = 0; r < MainScene::kRows; ++r)
            for (int c = 0; c < MainScene::kColumns; ++c) {
                char ch = rows[MainScene::kRows - 1 - r][c];
                if (ch == '.') continue;
                PlayCard* card = MainScene::newPlayCard(ch - '0', c, r);
                battle->playCardMatrix[MainScene::cellIndex(c, r)] = card;
                battle->buildPlayCardView(card, MainScene::cellCentre(c, r));
                card->setNumber(1);
            }
    }

    // The card type of every cell in scan order, 0 for a hole.
    static std::vector<int> boardTypes(MainScene* battle) {
        std::vector<int> types;
        for (int r = 0; r < MainScene::kRows; ++r)
            for (int c = 0; c < MainScene::kColumns; ++c) {
                PlayCard* card = battle->cardAt(c, r);
                types.push_back(card ? card->getTcardType() : 0);
            }
        return types;
    }

    // Runs SQL on a second connection to the game's database.
    void exec(const std::string& sql) { Sql(dbPath()).exec(sql); }
    void setHero(int n, const std::string& assignments) { gametest::setHero(dbPath(), n, assignments); }
    void setSeats(const std::vector<std::pair<int, int>>& seats) { gametest::setSeats(dbPath(), seats); }
    static void setKnives(int free, int bought) { gametest::setKnives(free, bought); }

    // A battle of level 2 after the tutorial with heroes seated ({hero,
    // seat}), each row of `heroes` ({hero, "col = value, ..."}) written
    // first; the scene has entered.
    MainScene* openBattleWithHeroes(const std::vector<std::pair<int, int>>& seats,
                                    const std::vector<std::pair<int, std::string>>& heroes = {}) {
        for (const auto& [n, assignments] : heroes) setHero(n, assignments);
        setSeats(seats);
        playLevel(2);
        MainScene* battle = openBattle();
        step();
        return battle;
    }
    // Runs a new empty scene in place of whatever screen the test opened.
    void runNewScene() {
        scene = eng::Scene::create();
        eng::Director::getInstance()->replaceScene(scene);
        step();
    }
    // The portrait button of a hero on the hero bar, or null.
    static eng::MenuItemImage* portraitOf(MainScene* battle, int heroId) {
        for (eng::MenuItemImage* portrait : battle->heroButtons)
            if (portrait->getTag() == heroId) return portrait;
        return nullptr;
    }
    std::string value(const std::string& query) const { return gametest::queryOne(dbPath(), query); }
    // Column `column` of hero n in the database.
    std::string heroValue(int n, const std::string& column) const {
        return value("select " + column + " from game_heros where hero_uid = " + std::to_string(n));
    }

    // A board of two alternating card types (a at column 0, row 0), rows
    // from the top as layBoard takes them; no two neighbours alike.
    static std::vector<std::string> checkerboard(char a = '2', char b = '4') {
        std::vector<std::string> rows(MainScene::kRows, std::string(MainScene::kColumns, a));
        for (int r = 0; r < MainScene::kRows; ++r)
            for (int c = 0; c < MainScene::kColumns; ++c) put(rows, c, r, (c + r) % 2 == 0 ? a : b);
        return rows;
    }
    // Sets the card type of cell (column, row) in such rows.
    static void put(std::vector<std::string>& rows, int column, int row, char type) {
        rows[MainScene::kRows - 1 - row][column] = type;
    }
    // The tiles of a card type on the board.
    static int countType(MainScene* battle, int type) {
        int n = 0;
        for (PlayCard* card : battle->playCardMatrix) n += card && card->getTcardType() == type;
        return n;
    }
    static int tileCount(MainScene* battle) {
        int n = 0;
        for (PlayCard* card : battle->playCardMatrix) n += card != nullptr;
        return n;
    }
    // The scene point of the centre of a cell (where a finger touches it).
    static eng::Vec2 cellPoint(MainScene* battle, int column, int row) {
        return battle->tileLayer->convertToWorldSpace(MainScene::cellCentre(column, row));
    }
    static void tapCell(MainScene* battle, int column, int row) { tap(cellPoint(battle, column, row)); }
    // A finger held on a cell until the long press has fired, then lifted.
    void pressCell(MainScene* battle, int column, int row) {
        eng::Vec2 at = cellPoint(battle, column, row);
        input()->dispatchTouchBegan(at);
        advance(0.65f);
        input()->dispatchTouchEnded(at);
    }
    // Puts hero `heroId` into battle seat `seat` of the game record (0: the
    // seat empty).
    static void seatHero(int seat, int heroId) {
        RowTable& rows = GameRecord::shared()->warHeros;
        rows.resize(3);
        rows[seat - 1] = heroId ? std::vector<std::string>{std::to_string(seat), std::to_string(heroId),
                                                           std::to_string(seat)}
                                : std::vector<std::string>{};
    }

    // How often the effect file was played.
    std::size_t played(const std::string& file) const {
        std::size_t n = 0;
        for (const auto& call : audio->calls)
            if (call.op == "playEffect" && startuptest::endsWith(call.path, file)) ++n;
        return n;
    }

    test::TempDir dir;
    std::string previousWritable;
};

// A battle of level 2 after the tutorial (health 35, 21 turns, no
// regeneration) on the running scene, with the sounds on.
class PlayTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        GameRecord::shared()->setSoundSwitch(1);
        reopen(2);
    }
    // A new battle of `level` in place of the one running.
    void reopen(int level) {
        if (battle) battle->removeFromParent();
        step(1, 0);
        playLevel(level);
        battle = openBattle();
        step(1, 0);
    }
    // A new battle in the tutorial (its fixed board, guide step 1).
    void reopenTutorial() {
        reopen(1);
        battle->removeFromParent();
        step(1, 0);
        GameRecord::shared()->setNewGuideFlag(0);
        battle = openBattle();
        step(1, 0);
    }
    // The turns and the health left, as the top bar holds them.
    int turns() const { return std::atoi(battle->topMenu->getT_level_require_turn().c_str()); }
    int health() const { return std::atoi(battle->topMenu->getT_level_require_score().c_str()); }

    MainScene* battle = nullptr;
};

}  // namespace battletest
