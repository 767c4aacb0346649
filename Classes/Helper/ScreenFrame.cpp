/*
 * Builds the shared parts of a page by adding sprites to a given parent: title bar, nested panels
 * and OK button. Each function attaches what it makes and returns the piece that the page can go
 * on filling or adjusting. The functions do not depend on each other, but addPanel must be told
 * the height of the title bar above it.
 */
#include "ScreenFrame.h"

#include "director/Director.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace screenframe {

eng::Sprite* addTitleBar(eng::Node* parent, const std::string& titleWord) {
    float H = eng::Director::getInstance()->getWinSize().height;
    auto* title = eng::Sprite::create("public/title_bg.png");
    title->setPosition(parent->getContentSize().width / 2, H - 120);
    parent->addChild(title);
    eng::Size t = title->getContentSize();
    auto* word = eng::Sprite::create(titleWord);
    word->setPosition(t.width / 2, t.height / 2 - 20);
    title->addChild(word);
    return title;
}

eng::Scale9Sprite* addPanel(eng::Node* parent, float titleHeight) {
    float H = eng::Director::getInstance()->getWinSize().height;
    auto* frame = eng::Scale9Sprite::create("public/publicbg2.png");
    frame->setContentSize(eng::Size(1060, 1380));
    // The position is the panel's centre, so half its height is taken off too: with a window 1920
    // high and a titleHeight of 200, the centre is at 1030 and the top edge at 1720.
    frame->setPosition(parent->getContentSize().width / 2, H - titleHeight - 1380.0f / 2);
    parent->addChild(frame);
    auto* inner = eng::Scale9Sprite::create("public/Notice_panel_5.png");
    inner->setContentSize(eng::Size(1040, 1360));
    inner->setPosition(1060.0f / 2, 1380.0f / 2);
    frame->addChild(inner);
    return inner;
}

eng::MenuItemImage* addOkButton(eng::Node* parent, const eng::MenuCallback& callback) {
    auto* button = eng::MenuItemImage::create("public/btngreenbg.png", "public/btngreenbg_p.png", callback);
    eng::Size b = button->getContentSize();
    auto* sign = eng::Sprite::create("hero/continue_flag.png");
    sign->setPosition(240, b.height / 2);
    button->addChild(sign);
    auto* word = eng::Sprite::create("public/ok.png");
    word->setPosition(b.width / 2 + 90, b.height / 2);
    button->addChild(word);
    auto* menu = eng::Menu::create(button);
    menu->setPosition(parent->getContentSize().width / 2, b.height / 2 + 5);
    parent->addChild(menu);
    return button;
}

}  // namespace screenframe
