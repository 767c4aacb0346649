// The level result: the boss picture of every level, the title, the heroes
// by seat row and the best score, the ranking button from level 13 on, the
// branches of continue with their writes and next screens, the hero reveal
// and its seat choice, and the overlay that keeps a second press out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "HeroDetail.h"
#include "LevelResultTest.h"
#include "MainScene.h"
#include "NoTouchLayer.h"
#include "RankingScene.h"
#include "Tools.h"
#include "UnlockRanking.h"

using namespace eng;

namespace {

class PassLevelTest : public screentest::LevelResultTest {
protected:
    void SetUp() override {
        LevelResultTest::SetUp();
        log = std::make_unique<LogCapture>();
        // Every write to a hero row is counted.
        gametest::Sql sql(dbPath());
        sql.exec("create table hero_writes (hero integer)");
        sql.exec("create trigger count_hero_writes after update on game_heros begin "
                 "insert into hero_writes values (new.hero_uid); end");
        // Opened again, as at start-up, so the game's connection knows the new schema.
        DBManager::shareManager()->initAllDB();
        DBManager::shareManager()->loadGameRecord();
        record()->setSoundSwitch(1);
    }
    void TearDown() override {
        log.reset();
        LevelResultTest::TearDown();
    }

    void setOwned(int hero, bool owned) {
        gametest::Sql(dbPath()).exec("update game_heros set hero_is_had = " + std::string(owned ? "1" : "0") +
                                     " where hero_uid = " + std::to_string(hero));
        DBManager::shareManager()->getHeros();
        gametest::Sql(dbPath()).exec("delete from hero_writes");
    }
    int heroWrites() { return std::stoi(stored("select count(*) from hero_writes")); }

    // What the director shows next: "battle", "unlock", "ranking" or "none".
    static std::string queued() {
        if (next<MainScene>()) return "battle";
        if (next<UnlockRanking>()) return "unlock";
        if (next<RankingScene>()) return "ranking";
        return Director::getInstance()->getNextScene() ? "other" : "none";
    }
    // The hero detail pages on the result.
    static std::vector<HeroDetail*> pages(PassLevel* layer) {
        std::vector<HeroDetail*> out;
        for (Node* child : layer->getChildren())
            if (auto* page = dynamic_cast<HeroDetail*>(child)) out.push_back(page);
        return out;
    }

    std::unique_ptr<LogCapture> log;
};

// The boss picture numbers as the levels are drawn: shared pictures by
// level, every other level its own.
int expectedPicture(int level) {
    static const std::map<int, std::vector<int>> shared = {
        {1, {1, 6, 12}},
        {2, {2, 8, 13, 18, 22, 24, 30, 47}},
        {3, {3, 9, 15, 19, 25, 31, 36, 41}},
        {4, {4, 10, 16, 20, 26, 32, 37, 43, 48}},
        {7, {7, 14, 21, 28, 35, 42, 49}},
        {27, {27, 33, 38, 44, 50}},
        {39, {39, 45, 51}},
    };
    for (const auto& [number, levels] : shared)
        for (int l : levels)
            if (l == level) return number;
    return level;
}

}  // namespace

TEST_F(PassLevelTest, BossPictureOfEveryLevelAndOfTheTutorial) {
    for (int level = 1; level <= GameRecord::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(PassLevel::bossPictureNumber(level), expectedPicture(level));
        PassLevel* layer = result(level);
        ASSERT_NE(layer, nullptr);
        const std::string picture = "level/enemyAnimationLevel_" + std::to_string(expectedPicture(level)) + ".png";
        EXPECT_EQ(pictureOf(layer->getBossSprite()), picture);
        EXPECT_TRUE(std::filesystem::exists(std::string(TORVANE_RESOURCES_DIR) + "/" + picture));
    }
    EXPECT_EQ(PassLevel::bossPictureNumber(49), 7);
    EXPECT_EQ(PassLevel::bossPictureNumber(53), 53);

    PassLevel* tutorial = result(1, 0);
    EXPECT_EQ(pictureOf(tutorial->getBossSprite()), "level/hitQorven.png");
    EXPECT_EQ(texts(tutorial).back(), "冒险开始");
}

TEST_F(PassLevelTest, TitleBossSeatedHeroesAndBestScore) {
    record()->setHighestScore(4321);
    // Seat rows 0 and 2 hold heroes 3 and 5; row 1 is empty.
    record()->warHeros = {{"1", "3", "2"}, {}, {"2", "5", "1"}};
    const std::size_t congratulations = played("congratulations.wav");
    PassLevel* layer = result(7);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(played("congratulations.wav"), congratulations + 1);
    Sprite* boss = layer->getBossSprite();
    Node* panel = boss->getParent();
    EXPECT_EQ(panel->getContentSize(), Size(1068, 1660));

    // Drawing order: the best score and its caption, then the title (z 2).
    const std::string title = "已通关7:" + Tools::a2u(record()->allLevels[6][1].c_str());
    EXPECT_EQ(texts(panel), (std::vector<std::string>{"4321", "最高分", title}));
    Label* titleLabel = all<Label>(panel).back();
    EXPECT_EQ(titleLabel->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(titleLabel->getSystemFontSize(), 50);
    EXPECT_EQ(titleLabel->getLocalZOrder(), 2);
    EXPECT_EQ(titleLabel->getPosition(), Vec2(534, 1660 - titleLabel->getContentSize().height / 2 - 30));

    // The boss stands on the share button, doubled, turned 30 degrees at the
    // first frame, with the turning light under it.
    EXPECT_EQ(boss->getPosition(), Vec2(534, 270 + boss->getContentSize().height / 2));
    EXPECT_EQ(boss->getScale(), 2.0f);
    EXPECT_EQ(boss->getLocalZOrder(), 2);
    Sprite* light = nullptr;
    std::vector<Sprite*> figures;
    for (Node* child : panel->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(child);
        if (pictureOf(s) == "level/lightingeffect.png") light = s;
        if (s && pictureOf(s).rfind("hero/hero", 0) == 0) figures.push_back(s);
    }
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getLocalZOrder(), 0);
    EXPECT_EQ(light->getPosition(), Vec2(534, boss->getPositionY() + boss->getContentSize().height / 2));
    step();
    EXPECT_EQ(boss->getRotation(), 30);
    advance(1.0f);
    EXPECT_NEAR(light->getRotation(), 180, 1);

    ASSERT_EQ(figures.size(), 2u);
    const float y = 1660 - 240.0f / 2 - 50;  // under the top, by the seat frame's height
    EXPECT_EQ(pictureOf(figures[0]), record()->allHeros[2][2]);
    EXPECT_EQ(figures[0]->getPosition(), Vec2(534 - 320, y));
    EXPECT_EQ(pictureOf(figures[1]), record()->allHeros[4][2]);
    EXPECT_EQ(figures[1]->getPosition(), Vec2(534 + 320, y));
    EXPECT_EQ(figures[1]->getScale(), 0.5f);
}

TEST_F(PassLevelTest, RankingButtonFromLevelThirteenOn) {
    for (int level : {1, 12, 13, 53}) {
        SCOPED_TRACE(level);
        PassLevel* layer = result(level);
        std::size_t items = all<MenuItem>(layer).size();
        EXPECT_EQ(items, level > 12 ? 3u : 2u);
    }
    PassLevel* layer = result(13);
    MenuItem* ranking = itemWith(layer, "mainmenu/rankingMenu.png");
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->getScale(), 0.4f);
    EXPECT_EQ(ranking->getPosition(), Vec2(1068 - 525.0f / 2, 810));
    record()->setRankingFlag(1);
    const std::size_t sounds = audio->calls.size();
    tap(ranking->convertToWorldSpace(Vec2(300, 80)));
    EXPECT_TRUE(log->contains("#####menuRanking#####"));
    EXPECT_EQ(record()->getRankingFlag(), 2);
    EXPECT_EQ(queued(), "ranking");
    EXPECT_EQ(audio->calls.size(), sounds);  // no sound
}

TEST_F(PassLevelTest, ContinueBranchesWriteAdvanceAndLeadOn) {
    struct Case {
        const char* name;
        int guide, level;
        int hero;            // granted and revealed, 0 for none
        bool heroOwned;      // before the press
        const char* price;   // the seat choice's knife price text
        int selectAfter;
        float mapAfter;
        int bossTagAfter;
        const char* next;
    };
    const Case cases[] = {
        {"tutorial", 0, 1, 1, false, "25", 1, 0.5f, 1, "none"},
        {"level 5", 1, 5, 17, false, "0", 6, 1.0f, 1, "none"},
        {"level 5 again", 1, 5, 17, true, "0", 6, 1.0f, 1, "none"},
        {"level 12", 1, 12, 0, false, "", 13, 1.0f, 1, "unlock"},
        {"level 52", 1, 52, 18, false, "0", 53, 1.0f, 1, "none"},
        {"level 52 again", 1, 52, 18, true, "0", 53, 1.0f, 1, "none"},
        {"ordinary level", 1, 20, 0, false, "", 21, 1.0f, 1, "battle"},
        {"level 53", 1, 53, 0, false, "", 53, 0.5f, 0, "battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hero) setOwned(c.hero, c.heroOwned);
        gametest::Sql(dbPath()).exec("delete from hero_writes");
        PassLevel* layer = result(c.level, c.guide);
        ASSERT_NE(layer, nullptr);
        record()->setMapOffset(0.5f);
        record()->level_boss_tag = 0;
        const std::size_t cancels = played("menu_cansel.wav");
        const std::size_t children = layer->getChildrenCount();

        eng::LogCapture log;
        tapContinue();
        EXPECT_EQ(played("menu_cansel.wav"), cancels + 1);
        EXPECT_EQ(record()->getNewGuideFlag(), 1);
        EXPECT_EQ(stored("select new_guide_flag from user_info"), "1");
        EXPECT_EQ(record()->getSelectLevel(), c.selectAfter);
        EXPECT_EQ(record()->getMapOffset(), c.mapAfter);
        if (c.next == std::string("battle")) {
            // The new battle has read the flag (and put it back).
            EXPECT_TRUE(log.contains("level_boss_tag = " + std::to_string(c.bossTagAfter) + " "));
        } else {
            EXPECT_EQ(record()->level_boss_tag, c.bossTagAfter);
        }
        EXPECT_EQ(queued(), c.next);
        ASSERT_GT(layer->getChildrenCount(), children);
        EXPECT_NE(dynamic_cast<NoTouchLayer*>(layer->getChildren().at(children)), nullptr) << "the overlay on top";

        if (!c.hero) {
            EXPECT_NE(layer->getBossSprite(), nullptr);
            EXPECT_EQ(heroWrites(), 0);
            EXPECT_EQ(layer->getChildrenCount(), children + 1);
            step();
            continue;
        }
        // The hero is owned (written only when it was not), the boss gone,
        // and its picture starts at the visible centre above the overlay.
        EXPECT_EQ(layer->getBossSprite(), nullptr);
        EXPECT_EQ(stored("select hero_is_had from game_heros where hero_uid = " + std::to_string(c.hero)), "1");
        EXPECT_EQ(record()->allHeros[c.hero - 1][5], "1");
        EXPECT_EQ(heroWrites(), c.heroOwned ? 0 : 1);
        ASSERT_EQ(layer->getChildrenCount(), children + 2);
        auto* picture = dynamic_cast<Sprite*>(layer->getChildren().back());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(pictureOf(picture), record()->allHeros[c.hero - 1][2]);
        EXPECT_EQ(picture->getPosition(), Vec2(540, 960));
        EXPECT_EQ(picture->getScale(), 0.2f);
        EXPECT_TRUE(pages(layer).empty());

        picture->retain();  // to see it go
        step();
        advance(1.0f);
        std::vector<HeroDetail*> shown = pages(layer);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->getLocalZOrder(), PassLevel::kHeroDetailZ);
        EXPECT_EQ(shown[0]->getDetailMode(), DETAIL_NEW_HERO);
        EXPECT_EQ(shown[0]->getHeroNumber(), c.hero);
        EXPECT_EQ(shown[0]->getCostText(), c.price);
        EXPECT_EQ(picture->getParent(), nullptr) << "the picture goes when the page comes";
        // It ended 276 left of and 300 above the visible centre, one full
        // turn to the left and at 0.2 x 2.5 x 1.4 x 1.25.
        EXPECT_EQ(picture->getPosition(), Vec2(540 - 276, 960 + 300));
        EXPECT_NEAR(picture->getRotation(), -360, 1e-3);
        EXPECT_NEAR(picture->getScale(), 0.875f, 1e-4);
        picture->release();
        EXPECT_EQ(queued(), "none");
    }
}

TEST_F(PassLevelTest, ASecondPressAfterContinueDoesNothing) {
    setOwned(17, false);
    PassLevel* layer = result(5);
    tapContinue();
    const std::size_t sounds = audio->calls.size(), children = layer->getChildrenCount();
    tapContinue();
    tapShare();
    EXPECT_EQ(audio->calls.size(), sounds);
    EXPECT_EQ(layer->getChildrenCount(), children) << "no second reveal";
    EXPECT_EQ(record()->getSelectLevel(), 6);
    EXPECT_FALSE(settings()->hasKey(PassLevel::kIndexKey)) << "no screenshot";
    EXPECT_FALSE(std::filesystem::exists(shot(0)));
    step();
    advance(1.0f);
    EXPECT_EQ(pages(layer).size(), 1u);
}

TEST_F(PassLevelTest, WinningLevelFiveAgainWithItsHeroSeatedKeepsOneSeatRow) {
    gametest::Sql(dbPath()).exec("delete from hero_war");
    gametest::Sql(dbPath()).exec("insert into hero_war (hero_id, order_num) values (17, 1)");
    gametest::Sql(dbPath()).exec("update game_heros set hero_is_had = 1, hero_in_war = 1 where hero_uid = 17");
    gametest::Sql(dbPath()).exec("delete from hero_writes");
    DBManager::shareManager()->getWarHeros();
    DBManager::shareManager()->getHeros();

    PassLevel* layer = result(5);
    tapContinue();
    step();
    advance(1.0f);
    std::vector<HeroDetail*> shown = pages(layer);
    ASSERT_EQ(shown.size(), 1u);
    // The seat choice's continue button, at the foot of the page.
    MenuItem* goOn = itemWith(shown[0], "hero/continueword.png");
    ASSERT_NE(goOn, nullptr);
    const Size s = goOn->getContentSize();
    tap(goOn->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)));
    EXPECT_EQ(queued(), "battle");
    EXPECT_EQ(stored("select count(*) from hero_war where hero_id = 17"), "1");
    EXPECT_EQ(stored("select count(*) from hero_war"), "1");
    EXPECT_EQ(heroWrites(), 0);
}

TEST_F(PassLevelTest, ASelectedLevelOrSeatBeyondTheTablesIsReadAsNone) {
    struct Case {
        int level, selectAfter;
    };
    for (const Case& c : {Case{0, 1}, Case{54, 54}}) {
        SCOPED_TRACE(c.level);
        // A damaged seat row (hero 99) shows no figure; hero 3 in row 1 still
        // does. (Each new battle reloads the seats from the file.)
        record()->warHeros = {{"1", "99", "1"}, {"2", "3", "2"}, {}};
        PassLevel* layer = result(c.level);
        ASSERT_NE(layer, nullptr);
        std::vector<std::string> figures;
        for (Sprite* s : all<Sprite>(layer))
            if (pictureOf(s).rfind("hero/hero", 0) == 0) figures.push_back(pictureOf(s));
        EXPECT_EQ(figures, std::vector<std::string>{record()->allHeros[2][2]});
        EXPECT_EQ(texts(layer).back(), "已通关:");
        EXPECT_NE(layer->getBossSprite(), nullptr);  // picture 0 does not exist: the engine's stand-in
        tapContinue();
        EXPECT_EQ(record()->getSelectLevel(), c.selectAfter);
        EXPECT_EQ(queued(), "battle");
        step();
    }
}
