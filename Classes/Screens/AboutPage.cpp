/*
 * Shows a static page with an icon and five centred lines of text inside the common screen frame,
 * and its close button returns to the battle. Everything is built once in init, and the page keeps
 * no state of its own.
 */
#include "AboutPage.h"

#include <new>
#include <string>

#include "AssetNames.h"
#include "GbkText.h"
#include "ScreenFrame.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "scene/Sprite.h"

namespace {

constexpr float kPanelWidth = 1060;
// 20 less than the panel, which leaves 10 free at each side of the centred inner box.
constexpr float kInnerWidth = 1040;
constexpr float kInnerHeight = 1360;

// The studio's contact values: placeholders, not real accounts.
constexpr const char* kPhoneNumber = "000-0000-0000";
constexpr const char* kQqAccount = "000000000";

}  // namespace

eng::Scene* AboutPage::createScene() { return screen::sceneWith(create()); }

AboutPage* AboutPage::create() {
    auto* page = new (std::nothrow) AboutPage();
    return eng::autoreleaseIfInitialized(page, page && page->init());
}

bool AboutPage::init() {
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getWinSize();

    auto* panel = screen::addFrame(this, win, res::mainmenu_about, res::public_publicbg2, kPanelWidth,
                                   [this](eng::Ref* sender) { closeFun(sender); });
    auto* inner = screen::addNineSlice(panel, res::public_Notice_panel_5, eng::Size(kInnerWidth, kInnerHeight),
                                       eng::Vec2(panel->getContentSize().width / 2, screen::kPanelHeight / 2));

    const float x = kInnerWidth / 2;
    auto* icon = eng::Sprite::create(res::public_icon_about);
    const float iconHeight = icon->getContentSize().height;
    // Leaves 120 between the top of the inner box and the icon's upper edge.
    icon->setPosition(x, kInnerHeight - iconHeight / 2 - 120);
    inner->addChild(icon);

    struct Line {
        std::string gbkText;
        float size;
        float y;
    };
    // Only the first line follows the icon, its centre 100 below the icon's lower edge; the others
    // have fixed heights. The texts stay GBK until gbkLabel, and the std::string around a first
    // piece is needed because two character pointers cannot be added.
    const Line lines[] = {
        {gbk::BANBEN, 60, kInnerHeight - iconHeight - 220},
        {gbk::LIANXIWOMEN, 70, 680},
        {std::string(gbk::SHOUJI) + kPhoneNumber, 70, 560},
        {std::string(gbk::QQ) + kQqAccount + "  ", 70, 460},
        {gbk::JIYU_SDL2_SQLITE, 50, 360},
    };
    for (const Line& line : lines) {
        auto* text = screen::gbkLabel(line.gbkText, screen::kArial, line.size, screen::kTextBrown);
        text->setPosition(x, line.y);
        inner->addChild(text);
    }
    return true;
}

void AboutPage::closeFun(eng::Ref*) { screen::closeToBattle(); }
