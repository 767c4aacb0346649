// The shipped database: its rows are what the rest of the game relies on,
// and the start-up load fills the record from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "DataTestSupport.h"
#include "GbkText.h"
#include "Tools.h"
#include "base/Log.h"

using datatest::DataTest;
using datatest::Sql;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Checks the shipped database from two sides. The ShippedDatabase tests send SQL straight to the
// file and compare counts, ranges, ordering and links between tables, with cells arriving as text
// in UTF-8. The DataTest tests instead open a file in a temporary directory through DBManager, run
// its loads and then read the shared GameRecord, where text is held in GBK. That record is one
// object for the whole program, so the fixture resets it before and after each test. Several
// expectations appear on both sides, so a change to the shipped rows usually means changing more
// than one test.
class ShippedDatabase : public ::testing::Test {
protected:
    Sql sql{datatest::shippedDatabase()};
};

// Text without a leading number becomes 0, so the greater-than-zero checks also reject empty or
// non-numeric cells. Trailing characters are ignored: "12x" gives 12.
int toInt(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

TEST_F(ShippedDatabase, RowCounts) {
    // The counts are compared as text, as the helper returns them. Two of them are products: 342
    // is 18 heroes times 19 grades, and 56 is 8 columns times 7 rows of the board.
    const std::pair<const char*, const char*> tables[] = {
        {"game_levels", "53"}, {"game_heros", "18"},  {"hero_upgrade", "342"},
        {"unlock_hero", "18"}, {"achievement", "35"}, {"lightning", "1"},
        {"user_info", "1"},    {"cards_matrix", "56"},
    };
    for (const auto& t : tables) {
        EXPECT_EQ(sql.value(std::string("select count(*) from ") + t.first), t.second) << t.first;
    }
    EXPECT_EQ(sql.value("select count(*) from hero_war"), "0");
}

TEST_F(ShippedDatabase, NoNullAndEveryTextRoundTripsThroughGbk) {
    // Table names come from the file itself, so a table added later is covered without a change
    // here. SQLite's own tables are left out.
    for (const auto& table : sql.rows("select name from sqlite_master where type='table' and "
                                      "name not like 'sqlite_%'")) {
        for (const auto& row : sql.rows("select * from " + table[0])) {
            for (const std::string& cell : row) {
                EXPECT_NE(cell, "<null>") << table[0];
                const std::string held = Tools::u2a(cell.c_str());
                // Nothing coming back for a non-empty cell means the conversion to GBK failed. The
                // message then shows the text, which makes the offending row easy to find.
                EXPECT_TRUE(cell.empty() || !held.empty()) << table[0] << ": " << cell;
                EXPECT_EQ(Tools::a2u(held.c_str()), cell) << table[0];
            }
        }
    }
}

TEST_F(ShippedDatabase, Levels) {
    const Rows levels = sql.rows("select * from game_levels order by level_uid");
    ASSERT_EQ(levels.size(), 53u);
    // The same ten levels are paired with achievements in AchievementsSeatsAndUserValues; moving a
    // boss means editing both lists.
    const std::set<int> bossLevels = {5, 7, 11, 17, 23, 29, 34, 40, 46, 52};
    int previousHealth = 0, previousTurns = 0;
    for (int i = 0; i < 53; ++i) {
        const auto& l = levels[static_cast<std::size_t>(i)];
        const int level = i + 1;
        // "select *" returns cells in the table's column order, so every l[n] below depends on
        // that order. The size check stops the test when a column is added or dropped.
        ASSERT_EQ(l.size(), 10u);
        EXPECT_EQ(toInt(l[0]), level);
        EXPECT_FALSE(l[1].empty());
        EXPECT_EQ(l[2], level == 1 ? "2" : "0") << level;
        EXPECT_FALSE(l[6].empty());
        const bool boss = bossLevels.count(level) > 0;
        EXPECT_EQ(l[8], boss ? "1" : "0") << level;
        // Works in both directions: a boss level without this text fails, and so does an ordinary
        // level that has one.
        EXPECT_EQ(l[9].empty(), !boss) << level;
        if (level == 53) {
            EXPECT_EQ(l[4], "0");  // endless: no turn limit
            EXPECT_EQ(l[7], "0");
            continue;
        }
        const int health = toInt(l[3]), turns = toInt(l[4]);
        EXPECT_GT(health, 0);
        EXPECT_GT(turns, 0);
        // Integer division caps regeneration at a twentieth of the health, rounded down. Health
        // 119 gives 119 / 20 + 1 = 6, so 5 passes and 6 fails. Below health 20 the only
        // non-negative value left is 0.
        EXPECT_LT(toInt(l[7]), health / 20 + 1) << "regeneration of level " << level;
        if (level >= 9) {
            EXPECT_GT(toInt(l[7]), 0) << level;
        }
        // Ordinary levels never get easier than the ordinary level before.
        if (!boss) {
            // Boss levels are neither compared nor remembered, so level 6 is measured against
            // level 4, not against boss level 5. Equal values pass.
            EXPECT_GE(health, previousHealth) << level;
            EXPECT_GE(turns, previousTurns) << level;
            previousHealth = health;
            previousTurns = turns;
        }
    }
}

TEST_F(ShippedDatabase, Heroes) {
    const Rows heroes = sql.rows("select * from game_heros order by hero_uid");
    ASSERT_EQ(heroes.size(), 18u);
    const std::set<int> skillless = {1, 5, 8, 11, 18};
    for (int i = 0; i < 18; ++i) {
        const auto& h = heroes[static_cast<std::size_t>(i)];
        const int id = i + 1;
        ASSERT_EQ(h.size(), 18u);
        EXPECT_EQ(toInt(h[0]), id);
        EXPECT_FALSE(h[1].empty());
        EXPECT_EQ(h[2], "hero/hero" + std::to_string(id) + ".png");
        EXPECT_GE(toInt(h[3]), 1);
        EXPECT_EQ(h[4], "0");
        EXPECT_EQ(h[5], "0");
        EXPECT_EQ(h[6], "1");
        EXPECT_EQ(h[7], std::to_string(toInt(h[7])));  // a plain integer text
        EXPECT_EQ(h[8], "无");
        // Compares two truth values, so a listed hero with a skill text fails just like an
        // unlisted hero without one.
        EXPECT_EQ(h[9] == "无", skillless.count(id) > 0) << id;
        // The cool-down base - grade + 1 stays positive up to grade 19.
        EXPECT_GE(toInt(h[10]), 19) << id;
        EXPECT_EQ(h[11], "1");  // the skill button shows "x 1"
        EXPECT_GT(toInt(h[12]), 0) << id;  // a price of 0 hides the deploy button
        EXPECT_EQ(h[13], "0");
        // Read as a floating-point number because a fraction such as 0.5 is valid here, while
        // toInt would turn it into 0.
        EXPECT_GT(std::strtod(h[14].c_str(), nullptr), 0.0);
        EXPECT_EQ(h[15], "0");
        EXPECT_FALSE(h[16].empty());
        EXPECT_EQ(h[17], "hero/head" + std::to_string(id) + ".png");
        // Long texts are cut every 20 GBK bytes: whole characters only.
        for (const std::string* text : {&h[9], &h[16]}) {
            // Twenty bytes hold ten two-byte characters. A single one-byte character would shift
            // every later cut by one byte and split a character in two.
            const std::string held = Tools::u2a(text->c_str());
            // The cast matters where char is signed, since 0xB5 would otherwise compare as a
            // negative number. GBK allows second bytes from 0x40 up, so this test also refuses
            // some two-byte characters.
            for (char c : held) EXPECT_GE(static_cast<unsigned char>(c), 0x80) << id;
        }
        // The hero screens cut the skill, the introduction and the weapon
        // page's effect text (name + "的攻击力增强10%") in GBK at 20 bytes;
        // every line must convert back.
        const std::string held[] = {
            Tools::u2a(h[9].c_str()), Tools::u2a(h[16].c_str()),
            Tools::u2a(h[1].c_str()) + gbk::GONGJILIZENGQIANG};
        for (const std::string& text : held) {
            std::stringstream lines(Tools::lineFeed(text, 20));
            // Splits at the line breaks that lineFeed put in. Half a character at the end of a
            // line makes a2u return empty text; an empty line would fail here too.
            for (std::string line; std::getline(lines, line);) {
                EXPECT_NE(Tools::a2u(line.c_str()), "") << "hero " << id << ": " << h[1];
            }
        }
    }
    for (int id = 1; id <= 18; ++id) {
        const Rows grades = sql.rows("select hero_grade, grade_experience from hero_upgrade where "
                                     "hero_id = " + std::to_string(id) + " order by hero_grade");
        // Must stop the test on a wrong count, because the loop below indexes all 19 rows without
        // a further check.
        ASSERT_EQ(grades.size(), 19u) << id;
        int previous = 0;
        for (int g = 1; g <= 19; ++g) {
            EXPECT_EQ(toInt(grades[static_cast<std::size_t>(g - 1)][0]), g);
            const int need = toInt(grades[static_cast<std::size_t>(g - 1)][1]);
            // Needs strictly rising experience within one hero. As previous starts at 0, grade 1
            // already has to cost at least 1.
            EXPECT_GT(need, previous) << id << " grade " << g;
            previous = need;
        }
    }
    const Rows unlock = sql.rows("select hero_id, unlock_box, unlock_lightning from unlock_hero "
                                 "order by unlock_uid");
    ASSERT_EQ(unlock.size(), 18u);
    for (int i = 0; i < 18; ++i) {
        const auto& u = unlock[static_cast<std::size_t>(i)];
        // Ties row position to hero: in unlock_uid order, the n-th row belongs to hero n.
        EXPECT_EQ(toInt(u[0]), i + 1);
        EXPECT_TRUE(u[1] == "金" || u[1] == "银" || u[1] == "铜") << i + 1;
        EXPECT_GT(toInt(u[2]), 0);
    }
}

TEST_F(ShippedDatabase, AchievementsSeatsAndUserValues) {
    const Rows achievements = sql.rows("select * from achievement order by achieve_uid");
    ASSERT_EQ(achievements.size(), 35u);
    for (int i = 0; i < 35; ++i) {
        const auto& a = achievements[static_cast<std::size_t>(i)];
        EXPECT_EQ(toInt(a[0]), i + 1);
        EXPECT_FALSE(a[1].empty());
        EXPECT_GT(toInt(a[2]), 0);
        EXPECT_EQ(a[3], "0");
        EXPECT_FALSE(a[4].empty());
    }
    // The boss achievements name the boss levels.
    for (const auto& [uid, level] : std::vector<std::pair<int, int>>{
             {7, 5}, {8, 7}, {9, 11}, {10, 17}, {11, 23}, {12, 29}, {13, 34}, {14, 40}, {15, 46},
             {16, 52}}) {
        // For the pair {7, 5} this looks in achievements[6] for "第5关". The characters on both
        // sides of the number keep 5 from matching inside 15.
        EXPECT_NE(achievements[static_cast<std::size_t>(uid - 1)][1].find("第" + std::to_string(level) + "关"),
                  std::string::npos)
            << uid;
    }
    // Seats agree with the in-war flags.
    EXPECT_EQ(sql.value("select count(*) from game_heros where hero_in_war = 1"),
              sql.value("select count(*) from hero_war"));
    // The join drops seats whose hero is missing, not owned or not flagged, so equal counts mean
    // every seat has a valid hero. With hero_war empty, both sides are 0.
    EXPECT_EQ(sql.value("select count(*) from hero_war w join game_heros h on h.hero_uid = w.hero_id "
                        "where h.hero_in_war = 1 and h.hero_is_had = 1"),
              sql.value("select count(*) from hero_war"));
    EXPECT_EQ(sql.value("select count(*) from game_levels where level_completion = 2"), "1");
    // StartUpLoadFillsTheRecord expects these lightning values, and the date and switches below,
    // in the loaded record; change them together.
    EXPECT_EQ(sql.rows("select other_lightning, fixed_lightning from lightning"),
              (Rows{{"10", "5"}}));
    EXPECT_EQ(sql.rows("select higher_score, lastlogin_date, read_cards_matrix, new_guide_flag, "
                       "music_switch, sound_switch from user_info"),
              (Rows{{"0", "20000101", "0", "0", "1", "1"}}));
    // The board names each cell once with a tile type 1..9.
    EXPECT_EQ(sql.value("select count(distinct card_column * 10 + card_row) from cards_matrix where "
                        "card_column between 0 and 7 and card_row between 0 and 6 and card_type "
                        "between 1 and 9"),
              "56");
}

TEST_F(ShippedDatabase, PicturesAreInTheManifest) {
    std::ifstream in(std::string(TORVANE_SOURCE_DIR) + "/Resources/assets/manifest-db.txt");
    ASSERT_TRUE(in);
    std::set<std::string> listed;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The path is the text before the first space. Without a space, find returns npos and
        // substr keeps the whole line.
        listed.insert(line.substr(0, line.find(' ')));
    }
    const char* queries[] = {
        "select level_enemy_image from game_levels",
        "select level_tip_image from game_levels where level_is_boss = 1",
        "select hero_image from game_heros",
        "select hero_head_image from game_heros",
        "select achieve_image from achievement",
    };
    for (const char* q : queries) {
        for (const auto& row : sql.rows(q)) EXPECT_TRUE(listed.count(row[0])) << row[0];
    }
}

TEST_F(DataTest, StartUpLoadFillsTheRecord) {
    openShipped();
    GameRecord* r = GameRecord::shared();
    // Starts from a value the load must replace, so the 1 expected below can't be left over from
    // earlier.
    r->setNowLevel(0);
    DBManager* m = DBManager::shareManager();
    m->loadGameRecord();

    EXPECT_EQ(r->getLastLoginDate(), "20000101");
    EXPECT_EQ(r->getNowLevel(), 1);
    EXPECT_EQ(r->getMusicSwitch(), 1);
    EXPECT_EQ(r->getSoundSwitch(), 1);
    EXPECT_EQ(r->getOtherLightning(), 10);
    EXPECT_EQ(r->getFixedLightning(), 5);
    EXPECT_EQ(r->getAchieveNum(), 0);
    EXPECT_EQ(r->allLevels.size(), 53u);
    EXPECT_EQ(r->allHeros.size(), 18u);
    // hero_war ships without rows, and the loader pads its table to a fixed size, which leaves
    // three empty rows.
    EXPECT_EQ(r->warHeros, RowTable(3));
    EXPECT_EQ(r->unlockMode.size(), 18u);
    EXPECT_EQ(r->achieves.size(), 35u);
    EXPECT_EQ(r->cardsMatrix.size(), 56u);
    EXPECT_EQ(r->allHeros[0][8], gbk::WU);
    EXPECT_EQ(r->unlockMode[0][2], gbk::TONG);
    for (const auto& row : r->cardsMatrix) EXPECT_EQ(row.size(), 6u);
}

TEST_F(DataTest, EmptyFileGetsTheNineTablesWithoutRows) {
    openEmpty();
    Sql sql(dbPath());
    EXPECT_EQ(sql.value("select count(*) from sqlite_master where type='table' and name not like "
                        "'sqlite_%'"),
              "9");
    GameRecord* r = GameRecord::shared();
    r->setOtherLightning(4);
    DBManager::shareManager()->getOtherLightningNum();  // no row: unchanged
    DBManager::shareManager()->getAllLevelData();
    EXPECT_EQ(r->getOtherLightning(), 4);
    // Unlike the single value above, a row table is replaced even when the query finds nothing: it
    // becomes 53 empty rows.
    EXPECT_EQ(r->allLevels, RowTable(53));
    DBManager::shareManager()->updateCardsMatrix();  // 56 empty rows: nothing saved, no crash
    EXPECT_EQ(sql.value("select count(*) from cards_matrix"), "0");
}

TEST_F(DataTest, NotADatabaseIsLoggedAndNothingCrashes) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // openEmpty opens the same path.
    std::ofstream(dbPath()) << "this is not a database file, only some text that is long enough";
    eng::LogCapture log;
    openEmpty();
    GameRecord* r = GameRecord::shared();
    r->setHighestScore(3);
    DBManager::shareManager()->getHighestScore();
    DBManager::shareManager()->getHeros();
    DBManager::shareManager()->updateCardsMatrix();
    EXPECT_EQ(r->getHighestScore(), 3);
    // A failed load leaves the table as the reset left it, with no rows at all, rather than 18
    // empty ones.
    EXPECT_TRUE(r->allHeros.empty());
    // Code 26 is SQLITE_NOTADB. SQLite reads the file header lazily, so the error shows up at the
    // first statement and not at the open.
    EXPECT_TRUE(log.contains("create table failed,error :26"));
    EXPECT_TRUE(log.contains("get failed,error :26"));
}
