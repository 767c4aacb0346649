/*
 * Lays out a letter and three buttons on a tall panel and passes the taps on. init stacks the
 * buttons upwards from the panel's lower edge, placing each from the measured heights of those
 * beneath it, so the close button has to be built first. The two share handlers play a sound and
 * hand the request to WeiXinShare, from which no result comes back here.
 */
#include "ShareFriends.h"

#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "GbkText.h"
#include "ScreenFrame.h"
#include "WeiXinShare.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {
constexpr float kLetterTextSize = 70;
}

eng::Scene* ShareFriends::createScene() { return screen::sceneWith(create()); }

ShareFriends* ShareFriends::create() {
    auto* layer = new (std::nothrow) ShareFriends();
    // The nothrow new can yield null, so the layer is tested before init is called on it.
    return eng::autoreleaseIfInitialized(layer, layer && layer->init());
}

bool ShareFriends::init() {
    if (!eng::Layer::init()) return false;
    eng::Scale9Sprite* panel = screen::addTallFrame(this, res::mainmenu_share);
    const float pw = panel->getContentSize().width, ph = panel->getContentSize().height;

    auto* letter = eng::Sprite::create(res::share_share_panel);
    const eng::Size ls = letter->getContentSize();
    letter->setPosition(pw / 2, ph - 20 - ls.height / 2);
    panel->addChild(letter);

    auto letterText = [letter](const char* gbkText) {
        eng::Label* text = screen::gbkLabel(gbkText, screen::kHeiti, kLetterTextSize, screen::kTextBrown);
        letter->addChild(text);
        return text;
    };
    eng::Label* greeting = letterText(gbk::QINAIDEWANJIA);
    // Half the label's own width plus 80 keeps its left edge at 80 whatever the length of the
    // text; the message below gets a left edge of 180 in the same way.
    greeting->setPosition(greeting->getContentSize().width / 2 + 80, ls.height - 90);
    eng::Label* message = letterText(gbk::FENXIANGLEQU);
    const float messageWidth = message->getContentSize().width;
    message->setPosition(messageWidth / 2 + 180, ls.height - 350);
    // Right-aligned on the message's width, not its own.
    eng::Label* signature = letterText(gbk::JINGSHANG);
    // On a letter 1000 wide with a message of 600 the centre is at 1000 - 300 - 50 = 650, the
    // middle of a message-wide block that ends 50 before the right edge.
    signature->setPosition(ls.width - messageWidth / 2 - 50, signature->getContentSize().height / 2 + 210);

    eng::MenuItemImage* close =
        screen::addBottomButton(panel, pw / 2, res::public_closebtnbg, res::public_closebtnbg_p,
                                res::public_closeimage, res::public_closeword,
                                [this](eng::Ref* sender) { closeFun(sender); }, 10);
    const float closeHeight = close->getContentSize().height;

    eng::MenuItemImage* timeline =
        screen::decoratedButton(res::public_btngreenbg, res::public_btngreenbg_p, res::share_share_friends_icon,
                                res::share_share_friends, [this](eng::Ref* sender) { menuShowFriends(sender); }, 240,
                                130);
    const float timelineHeight = timeline->getContentSize().height;
    timeline->setPosition(pw / 2, timelineHeight / 2 + closeHeight + 15);
    eng::MenuItemImage* friendButton =
        screen::decoratedButton(res::public_btnyellowbg, res::public_btnyellowbg_p, res::level_noticeflag,
                                res::level_noticeword, [this](eng::Ref* sender) { menuShare(sender); }, 220);
    // The offsets 10, 15 and 20 leave gaps of 5. With buttons 150 high, close covers 10 to 160,
    // the timeline button 165 to 315 and this one 320 to 470.
    friendButton->setPosition(pw / 2, friendButton->getContentSize().height / 2 + timelineHeight + closeHeight + 20);
    auto* menu = eng::Menu::create(timeline, friendButton);
    // The menu sits at the panel's origin so that the item positions set above are panel
    // coordinates.
    menu->setPosition(0, 0);
    panel->addChild(menu, 10);
    return true;
}

void ShareFriends::menuShare(eng::Ref*) {
    Audio::getInstance()->playMenuTapCommon();
    WeiXinShare::sendToFriend();
}

void ShareFriends::menuShowFriends(eng::Ref*) {
    Audio::getInstance()->playMenuTapCommon();
    WeiXinShare::sendToTimeLine();
}

void ShareFriends::closeFun(eng::Ref*) { screen::closeToBattle(); }
