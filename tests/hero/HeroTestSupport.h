// Shared pieces of the hero screen tests: a clean director with a running
// scene and recorded sounds, a copy of the shipped database loaded into the
// game record, set-up writes on a second connection, and lookups in the
// node trees the screens build.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DBManager.h"
#include "GameRecord.h"
#include "GameTestSupport.h"
#include "../startup/StartupTestSupport.h"
#include "engine.h"

namespace herotest {

class HeroTest : public startuptest::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        data = std::make_unique<gametest::ShippedData>();
        GameRecord::shared()->setSoundSwitch(1);
        GameRecord::shared()->setHeroListOffset(1.0f);  // as the start-up leaves it
    }
    void TearDown() override {
        data.reset();
        StartupTest::TearDown();
    }

    // Runs SQL on a second connection to the game's database.
    void exec(const std::string& sql) { gametest::Sql(data->db()).exec(sql); }
    std::string value(const std::string& query) { return gametest::queryOne(data->db(), query); }
    std::vector<std::vector<std::string>> rows(const std::string& query) {
        return gametest::Sql(data->db()).rows(query);
    }

    // Sets columns of hero n ("col = value, ...") and reloads the record's heroes.
    void setHero(int n, const std::string& assignments) { gametest::setHero(data->db(), n, assignments); }
    // Seats heroes ({hero, seat} in table order) and reloads the record's seats.
    void setSeats(const std::vector<std::pair<int, int>>& seats) { gametest::setSeats(data->db(), seats); }
    // The free and bought knives, in the database and the record.
    static void setKnives(int free, int bought) { gametest::setKnives(free, bought); }
    // The seat rows of the database as {hero, seat}, by seat.
    std::vector<std::pair<int, int>> seatsInDatabase() {
        std::vector<std::pair<int, int>> out;
        for (auto& r : rows("select hero_id, order_num from hero_war order by order_num, hero_id"))
            out.emplace_back(std::stoi(r[0]), std::stoi(r[1]));
        return out;
    }

    // The sound files played since the last call, without "music/".
    std::vector<std::string> sounds() { return pressSounds(); }

    // Adds a screen to the running scene, which keeps it alive.
    template <typename T>
    T* show(T* screen) {
        eng::Director::getInstance()->getRunningScene()->addChild(screen);
        return screen;
    }

    std::unique_ptr<gametest::ShippedData> data;
};

// Every node of type T under root (root included), in tree order.
template <typename T>
void collect(eng::Node* root, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (eng::Node* child : root->getChildren()) collect(child, out);
}
template <typename T>
std::vector<T*> findAll(eng::Node* root) {
    std::vector<T*> out;
    collect(root, out);
    return out;
}

// The texts of every label under root, in tree order.
inline std::vector<std::string> labelTexts(eng::Node* root) {
    std::vector<std::string> out;
    for (eng::Label* l : findAll<eng::Label>(root)) out.push_back(l->getString());
    return out;
}
// The first label showing `text`, or null.
inline eng::Label* findLabel(eng::Node* root, const std::string& text) {
    for (eng::Label* l : findAll<eng::Label>(root))
        if (l->getString() == text) return l;
    return nullptr;
}
// The first menu item tagged `tag`, or null.
inline eng::MenuItem* findItem(eng::Node* root, int tag) {
    for (eng::MenuItem* item : findAll<eng::MenuItem>(root))
        if (item->getTag() == tag) return item;
    return nullptr;
}
// The picture file a sprite shows ("" for none).
inline std::string pictureOf(const eng::Node* node) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}
// The sprites directly under `parent` that show `file`.
inline std::vector<eng::Sprite*> childSprites(eng::Node* parent, const std::string& file) {
    std::vector<eng::Sprite*> out;
    for (eng::Node* child : parent->getChildren())
        if (pictureOf(child) == file) out.push_back(static_cast<eng::Sprite*>(child));
    return out;
}
// The first sprite under root that shows `file`, or null.
inline eng::Sprite* findSprite(eng::Node* root, const std::string& file) {
    for (eng::Sprite* s : findAll<eng::Sprite>(root))
        if (pictureOf(s) == file) return s;
    return nullptr;
}
// Whether the node and every ancestor are visible.
inline bool shown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
// A node's centre in world space.
inline eng::Vec2 centreOf(const eng::Node* node) {
    eng::Size s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

// The screen the director switches to at the next frame (the first child
// of the queued scene) when it is a T; null otherwise.
template <typename T>
T* nextScreen() {
    eng::Scene* next = eng::Director::getInstance()->getNextScene();
    if (!next || next->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(next->getChildren().at(0));
}

}  // namespace herotest
