#include "ScreenFrame.h"

#include "AssetNames.h"
#include "Audio.h"
#include "MainScene.h"
#include "Tools.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace screen {

namespace {

eng::Sprite* addBackground(eng::Node* parent, const eng::Size& win) {
    auto* background = eng::Sprite::create(res::public_background);
    background->setPosition(win.width / 2, win.height / 2);
    parent->addChild(background);
    return background;
}

eng::Sprite* addTitleBar(eng::Node* parent, const eng::Size& win, const std::string& titleWord) {
    auto* bar = eng::Sprite::create(res::public_title_bg);
    bar->setPosition(win.width / 2, win.height - 120);
    parent->addChild(bar);
    const eng::Size barSize = bar->getContentSize();
    auto* word = eng::Sprite::create(titleWord);
    word->setPosition(barSize.width / 2, barSize.height / 2 - 20);
    bar->addChild(word);
    return bar;
}

void addCloseButton(eng::Node* parent, const eng::Size& win, const eng::MenuCallback& callback) {
    auto* item = eng::MenuItemImage::create(res::public_closebtnbg, res::public_closebtnbg_p, callback);
    const eng::Size itemSize = item->getContentSize();
    auto* cross = eng::Sprite::create(res::public_closeimage);
    cross->setPosition(240, itemSize.height / 2);
    item->addChild(cross);
    auto* word = eng::Sprite::create(res::public_closeword);
    word->setPosition(itemSize.width / 2 + 90, itemSize.height / 2);
    item->addChild(word);
    auto* menu = eng::Menu::create(item);
    menu->setPosition(win.width / 2, itemSize.height / 2 + 5);
    parent->addChild(menu);
}

}  // namespace

eng::Scale9Sprite* addNineSlice(eng::Node* parent, const std::string& picture, const eng::Size& size,
                                const eng::Vec2& position) {
    auto* slice = eng::Scale9Sprite::create(picture);
    slice->setPreferredSize(size);
    slice->setPosition(position);
    parent->addChild(slice);
    return slice;
}

eng::Scale9Sprite* addFrame(eng::Node* layer, const eng::Size& win, const std::string& titleWord,
                            const std::string& panelPicture, float panelWidth, const eng::MenuCallback& close) {
    addBackground(layer, win);
    const float barHeight = addTitleBar(layer, win, titleWord)->getContentSize().height;
    eng::Scale9Sprite* panel = addNineSlice(layer, panelPicture, eng::Size(panelWidth, kPanelHeight),
                                            eng::Vec2(win.width / 2, win.height - barHeight - kPanelHeight / 2));
    addCloseButton(layer, win, close);
    return panel;
}

eng::TableView* addTable(eng::Node* panel, eng::TableViewDataSource* source, eng::TableViewDelegate* delegate) {
    auto* table = eng::TableView::create(source, panel->getContentSize());
    table->setDirection(eng::ScrollView::Direction::VERTICAL);
    table->setAnchorPoint(eng::Vec2(0, 0));
    table->setPosition(0, 0);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(delegate);
    panel->addChild(table);
    table->reloadData();
    return table;
}

eng::TableViewCell* freshCell(eng::TableView* table) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    cell->removeAllChildrenWithCleanup(true);
    return cell;
}

eng::Label* label(const std::string& text, const char* font, float size, const eng::Color3B& color) {
    auto* l = eng::Label::createWithSystemFont(text, font, size);
    l->setColor(color);
    return l;
}

eng::Label* gbkLabel(const std::string& gbkText, const char* font, float size, const eng::Color3B& color) {
    return label(Tools::a2u(gbkText.c_str()), font, size, color);
}

eng::Scene* sceneWith(eng::Node* layer) {
    auto* scene = eng::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}

void showLayer(eng::Node* layer, const char* what) {
    if (!layer) {
        eng::log("%s could not be built; the screen stays", what);
        return;
    }
    eng::Director::getInstance()->replaceScene(sceneWith(layer));
}

void closeToBattle() {
    Audio::getInstance()->playMenuCansel();
    eng::Director::getInstance()->replaceScene(MainScene::createScene());
}

const std::string& cellText(const RowTable& rows, std::size_t row, std::size_t column) {
    static const std::string kNone;
    if (row >= rows.size() || column >= rows[row].size()) return kNone;
    return rows[row][column];
}

}  // namespace screen
