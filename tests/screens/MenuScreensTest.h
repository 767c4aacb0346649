// Shared fixture of the menu screen tests: the shipped database loaded into
// the game record, both switches on, a screen shown as the running scene,
// real touches on its table rows and buttons, and a look at the screen
// asked for next.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../startup/StartupTestSupport.h"
#include "GameRecord.h"
#include "engine.h"

namespace screentest {

using startuptest::endsWith;

class MenuScreensTest : public startuptest::ShippedDataTest {
protected:
    void SetUp() override {
        ShippedDataTest::SetUp();
        record()->setMusicSwitch(1);
        record()->setSoundSwitch(1);
        record()->setMapOffset(1.0f);  // nothing stored, as after start-up
        record()->setHeroListOffset(1.0f);
    }
    void TearDown() override {
        eng::JavaBridge::getInstance()->clear();
        ShippedDataTest::TearDown();
    }

    static GameRecord* record() { return GameRecord::shared(); }
    std::string stored(const std::string& sql) const { return gametest::Sql(dbPath()).value(sql); }

    // Makes `scene` the running scene and returns its layer as T.
    template <class T>
    T* show(eng::Scene* scene) {
        eng::Director::getInstance()->replaceScene(scene);
        step();
        return layerOf<T>(eng::Director::getInstance()->getRunningScene());
    }
    // Shows the screen of `scene` and returns its table.
    template <class T>
    eng::TableView* tableOf(eng::Scene* scene) {
        T* layer = show<T>(scene);
        EXPECT_NE(layer, nullptr);
        return layer ? findTable(layer) : nullptr;
    }
    // The layer of the scene asked for next, as T; null when none was asked
    // for or it holds another kind of screen.
    template <class T>
    static T* next() {
        return layerOf<T>(eng::Director::getInstance()->getNextScene());
    }
    template <class T>
    static T* layerOf(eng::Scene* s) {
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().at(0));
    }

    // The first table view under `node`.
    static eng::TableView* findTable(eng::Node* node) {
        if (auto* table = dynamic_cast<eng::TableView*>(node)) return table;
        for (eng::Node* child : node->getChildren())
            if (auto* table = findTable(child)) return table;
        return nullptr;
    }
    // Scrolls row `idx` as near the view's top as the table allows; its cell.
    static eng::TableViewCell* showRow(eng::TableView* table, ssize_t idx) {
        float before = 0;
        for (ssize_t i = 0; i < idx; ++i) before += rowSize(table, i).height;
        float offset = std::min(0.0f, table->minContainerOffset().y + before);
        table->setContentOffset(eng::Vec2(0, offset));
        return table->cellAtIndex(idx);
    }
    static eng::Size rowSize(eng::TableView* table, ssize_t idx) {
        return table->getDataSource()->tableCellSizeForIndex(table, idx);
    }
    // The centre of row `idx` on the screen, after scrolling it into view.
    static eng::Vec2 rowCentre(eng::TableView* table, ssize_t idx) {
        eng::TableViewCell* cell = showRow(table, idx);
        EXPECT_NE(cell, nullptr) << "row " << idx << " is not shown";
        if (!cell) return eng::Vec2();
        eng::Size size = rowSize(table, idx);
        return cell->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    }
    static void tapRow(eng::TableView* table, ssize_t idx) { tap(rowCentre(table, idx)); }
    // The close button at the bottom centre.
    static void tapClose() { tap(eng::Vec2(540, 85)); }

    // Effects played with a file name ending in `file`.
    std::size_t played(const std::string& file) const {
        std::size_t n = 0;
        for (const auto& call : audio->calls)
            if (call.op == "playEffect" && endsWith(call.path, file)) ++n;
        return n;
    }

    // Every node of type T under `node`, in drawing order.
    template <class T>
    static std::vector<T*> all(eng::Node* node) {
        std::vector<T*> out;
        collect(node, out);
        return out;
    }
    template <class T>
    static void collect(eng::Node* node, std::vector<T*>& out) {
        for (eng::Node* child : node->getChildren()) {
            if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
            collect(child, out);
        }
    }
    // The texts of the labels under `node`, in drawing order.
    static std::vector<std::string> texts(eng::Node* node) {
        std::vector<std::string> out;
        for (eng::Label* label : all<eng::Label>(node)) out.push_back(label->getString());
        return out;
    }
    // The picture a sprite shows, relative to the asset root.
    template <class S>
    static std::string pictureOf(const S* sprite) {
        if (!sprite || !sprite->getTexture()) return "<none>";
        std::string path = sprite->getTexture()->getPath();
        const std::string root = std::string(TORVANE_RESOURCES_DIR) + "/";
        return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
    }
};

}  // namespace screentest
