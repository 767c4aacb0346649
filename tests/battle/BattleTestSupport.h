// Shared helpers of the battle tests: the start-up fixture (clean director,
// running scene, recording audio, fresh game record) with the shipped
// database in a temporary writable directory, loaded into the game record,
// and helpers to open a battle scene and lay a board of chosen tiles.
#pragma once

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
#include "base/FileUtils.h"
#include "scene/MenuItem.h"

namespace battletest {

using gametest::Sql;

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
    std::string value(const std::string& query) { return gametest::queryOne(dbPath(), query); }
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

}  // namespace battletest
