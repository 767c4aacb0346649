/*
 * Builds the pieces the menu screens are made of and swaps one scene for another. The larger
 * frames are stacked from the small helpers: the background goes in first, then the title bar,
 * whose measured height places the panel, so the order of adding is also the drawing order.
 * Positions are local to the parent, with y growing upwards. The add helpers return nodes already
 * attached to their parent, while makePanel, decoratedButton and the label functions leave
 * attaching to the caller.
 */
#include "ScreenFrame.h"

#include <algorithm>
#include <climits>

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

void addBackground(eng::Node* parent, const eng::Size& win) {
    auto* background = eng::Sprite::create(res::public_background);
    background->setPosition(win.width / 2, win.height / 2);
    parent->addChild(background);
}

}  // namespace

eng::Sprite* addTitleBar(eng::Node* parent, const eng::Vec2& position, const std::string& titleWord) {
    auto* bar = eng::Sprite::create(res::public_title_bg);
    bar->setPosition(position);
    parent->addChild(bar);
    auto* word = eng::Sprite::create(titleWord);
    const eng::Size s = bar->getContentSize();
    word->setPosition(s.width / 2, s.height / 2 - 20);
    bar->addChild(word);
    return bar;
}

eng::Sprite* addTitleBar(eng::Node* parent, const std::string& titleWord) {
    const float h = eng::Director::getInstance()->getWinSize().height;
    // The width comes from the parent but the height from the window, so the bar sits at the top
    // only when the parent's origin lies at the window's lower edge.
    return addTitleBar(parent, eng::Vec2(parent->getContentSize().width / 2, h - 120), titleWord);
}

eng::Scale9Sprite* makePanel(const std::string& file, const eng::Size& size) {
    auto* panel = eng::Scale9Sprite::create(file);
    panel->setPreferredSize(size);
    return panel;
}

eng::Scale9Sprite* addNineSlice(eng::Node* parent, const std::string& picture, const eng::Size& size,
                                const eng::Vec2& position) {
    eng::Scale9Sprite* slice = makePanel(picture, size);
    slice->setPosition(position);
    parent->addChild(slice);
    return slice;
}

eng::MenuItemImage* decoratedButton(const std::string& normal, const std::string& pressed, const std::string& picture,
                                    const std::string& word, const eng::MenuCallback& callback, float pictureX,
                                    float wordShift) {
    auto* item = eng::MenuItemImage::create(normal, pressed, callback);
    const eng::Size s = item->getContentSize();
    auto* image = eng::Sprite::create(picture);
    // pictureX counts from the button's left edge, while wordShift counts from its middle: on a
    // button 800 wide the defaults put the picture at 240 and the word at 490.
    image->setPosition(pictureX, s.height / 2);
    item->addChild(image);
    auto* text = eng::Sprite::create(word);
    text->setPosition(s.width / 2 + wordShift, s.height / 2);
    item->addChild(text);
    return item;
}

eng::MenuItemImage* addBottomButton(eng::Node* parent, float x, const std::string& normal, const std::string& pressed,
                                    const std::string& picture, const std::string& word,
                                    const eng::MenuCallback& callback, float lift) {
    eng::MenuItemImage* item = decoratedButton(normal, pressed, picture, word, callback);
    auto* menu = eng::Menu::create(item);
    // The item stays at the menu's origin, so placing the menu places the button. A button 150
    // high with a lift of 5 gets its centre at 80 and its lower edge 5 above the parent's.
    menu->setPosition(x, item->getContentSize().height / 2 + lift);
    parent->addChild(menu);
    return item;
}

eng::Scale9Sprite* addFrame(eng::Node* layer, const eng::Size& win, const std::string& titleWord,
                            const std::string& panelPicture, float panelWidth, const eng::MenuCallback& close) {
    addBackground(layer, win);
    const float barHeight = addTitleBar(layer, eng::Vec2(win.width / 2, win.height - 120), titleWord)
                                ->getContentSize()
                                .height;
    // In a window 1920 high with a bar of 240, the centre is at 1920 - 240 - 690 = 990 and the
    // panel covers 300 to 1680, which leaves the strip below it for the close button.
    eng::Scale9Sprite* panel = addNineSlice(layer, panelPicture, eng::Size(panelWidth, kPanelHeight),
                                            eng::Vec2(win.width / 2, win.height - barHeight - kPanelHeight / 2));
    addBottomButton(layer, win.width / 2, res::public_closebtnbg, res::public_closebtnbg_p, res::public_closeimage,
                    res::public_closeword, close);
    return panel;
}

eng::Scale9Sprite* addTallFrame(eng::Node* layer, const std::string& titleWord) {
    const eng::Size win = layer->getContentSize();
    addBackground(layer, win);
    eng::Sprite* bar = addTitleBar(layer, titleWord);
    // With the same window and bar the centre is at 1920 - 240 - 830 = 850 and the panel covers 20
    // to 1680. Nothing fits below it, so buttons have to go inside the panel.
    return addNineSlice(layer, res::public_publicbg1, eng::Size(kTallPanelWidth, kTallPanelHeight),
                        eng::Vec2(win.width / 2, win.height - bar->getContentSize().height - kTallPanelHeight / 2));
}

NoticeFrame addNoticePanel(eng::Node* parent, float titleHeight) {
    const float h = eng::Director::getInstance()->getWinSize().height;
    NoticeFrame frame;
    frame.panel = addNineSlice(parent, res::public_publicbg2, eng::Size(1060, kPanelHeight),
                               eng::Vec2(parent->getContentSize().width / 2, h - titleHeight - kPanelHeight / 2));
    // The inner panel is a child of the outer one, so this is the outer panel's own middle, (530,
    // 690). The sizes differ by 20 each way, leaving a rim of 10 on every side; a new outer width
    // must be changed here too.
    frame.inner = addNineSlice(frame.panel, res::public_Notice_panel_5, eng::Size(1040, 1360),
                               eng::Vec2(1060.0f / 2, kPanelHeight / 2));
    return frame;
}

eng::MenuItemImage* addOkButton(eng::Node* parent, const eng::MenuCallback& ok) {
    return addBottomButton(parent, parent->getContentSize().width / 2, res::public_btngreenbg,
                           res::public_btngreenbg_p, res::hero_continue_flag, res::public_ok, ok);
}

NoticeFrame addNoticeFrame(eng::Node* layer, const std::string& title, const eng::MenuCallback& ok) {
    addBackground(layer, layer->getContentSize());
    eng::Sprite* bar = addTitleBar(layer, title);
    NoticeFrame frame = addNoticePanel(layer, bar->getContentSize().height);
    addOkButton(layer, ok);
    return frame;
}

void addNoticeLines(eng::Node* inner, const std::string& first, const std::string& second) {
    const eng::Size s = inner->getContentSize();
    auto* top = brownLabel(first, 70);
    top->setPosition(s.width / 2 - 100, s.height / 2 + 300);
    inner->addChild(top);
    auto* below = brownLabel(second, 70);
    below->setPosition(s.width / 2, s.height / 2 - 50);
    inner->addChild(below);
}

eng::TableView* addTable(eng::Node* panel, eng::TableViewDataSource* source, eng::TableViewDelegate* delegate) {
    auto* table = eng::TableView::create(source, panel->getContentSize());
    table->setDirection(eng::ScrollView::Direction::VERTICAL);
    table->setAnchorPoint(eng::Vec2(0, 0));
    table->setPosition(0, 0);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(delegate);
    panel->addChild(table);
    // Loading comes last, so the rows are laid out with the fill order and delegate already set.
    // Both source and delegate are passed as plain pointers and must stay alive while the table
    // uses them.
    table->reloadData();
    return table;
}

eng::TableViewCell* freshCell(eng::TableView* table) {
    eng::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    // A recycled cell still carries the children of the row it showed before; without this the new
    // row would be drawn over the old one.
    cell->removeAllChildrenWithCleanup(true);
    return cell;
}

float withinContent(const eng::ScrollView* view, float offset) {
    // The upper bound is applied first, so the lower one wins. With a view of 1380 and content of
    // 2580 the range is -1200 to 0: 50 becomes 0 and -1500 becomes -1200. Content of only 1000 has
    // a minimum of 380, above 0, and every offset then gives 380; std::clamp would be undefined
    // with such crossed bounds.
    return std::max(view->minContainerOffset().y, std::min(offset, 0.0f));
}

eng::Label* label(const std::string& text, const char* font, float size, const eng::Color3B& color) {
    auto* l = eng::Label::createWithSystemFont(text, font, size);
    l->setColor(color);
    return l;
}

eng::Label* gbkLabel(const std::string& gbkText, const char* font, float size, const eng::Color3B& color) {
    return label(Tools::a2u(gbkText.c_str()), font, size, color);
}

eng::Label* brownLabel(const std::string& text, float size) { return label(text, kArial, size, kTextBrown); }

eng::Scene* sceneWith(eng::Node* layer) {
    auto* scene = eng::Scene::create();
    if (layer) scene->addChild(layer);
    return scene;
}

void showLayer(eng::Node* layer, const char* what) {
    // The check has to come before sceneWith, which accepts a null layer and would give an empty
    // scene.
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
    // A plain cast could wrap a huge index round to a valid one, for example 4294967296 to 0, so
    // whatever exceeds INT_MAX becomes -1, which names no cell.
    auto index = [](std::size_t i) { return i > std::size_t(INT_MAX) ? -1 : int(i); };
    return tableCell(rows, index(row), index(column));
}

}  // namespace screen
