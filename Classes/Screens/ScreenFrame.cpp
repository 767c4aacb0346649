#include "ScreenFrame.h"

#include "AssetNames.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace screenframe {

eng::Sprite* addTitleBar(eng::Node* parent, const eng::Vec2& position, const std::string& title) {
    auto* bar = eng::Sprite::create(res::public_title_bg);
    bar->setPosition(position);
    parent->addChild(bar);
    auto* word = eng::Sprite::create(title);
    const eng::Size s = bar->getContentSize();
    word->setPosition(s.width / 2, s.height / 2 - 20);
    bar->addChild(word);
    return bar;
}

eng::Scale9Sprite* makePanel(const std::string& file, const eng::Size& size) {
    auto* panel = eng::Scale9Sprite::create(file);
    panel->setContentSize(size);
    return panel;
}

eng::MenuItemImage* addBottomButton(eng::Node* parent, float x, const std::string& normal, const std::string& pressed,
                                    const std::string& picture, const std::string& word,
                                    const eng::MenuCallback& callback) {
    auto* item = eng::MenuItemImage::create(normal, pressed, callback);
    const eng::Size s = item->getContentSize();
    auto* image = eng::Sprite::create(picture);
    image->setPosition(240, s.height / 2);
    item->addChild(image);
    auto* text = eng::Sprite::create(word);
    text->setPosition(s.width / 2 + 90, s.height / 2);
    item->addChild(text);
    auto* menu = eng::Menu::create(item);
    menu->setPosition(x, s.height / 2 + 5);
    parent->addChild(menu);
    return item;
}

NoticeFrame addNoticeFrame(eng::Node* layer, const std::string& title, const eng::MenuCallback& ok) {
    const eng::Size win = layer->getContentSize();
    auto* background = eng::Sprite::create(res::public_background);
    background->setPosition(win.width / 2, win.height / 2);
    layer->addChild(background);

    eng::Sprite* bar = addTitleBar(layer, eng::Vec2(win.width / 2, win.height - 120), title);

    NoticeFrame frame;
    frame.panel = makePanel(res::public_publicbg2, eng::Size(1060, 1380));
    frame.panel->setPosition(win.width / 2, win.height - bar->getContentSize().height - 690);
    layer->addChild(frame.panel);
    frame.inner = makePanel(res::public_Notice_panel_5, eng::Size(1040, 1360));
    frame.inner->setPosition(530, 690);
    frame.panel->addChild(frame.inner);

    addBottomButton(layer, win.width / 2, res::public_btngreenbg, res::public_btngreenbg_p, res::hero_continue_flag,
                    res::public_ok, ok);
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

eng::Label* brownLabel(const std::string& text, float size) {
    auto* label = eng::Label::createWithSystemFont(text, "Arial", size);
    label->setColor(kBrown);
    return label;
}

}  // namespace screenframe
