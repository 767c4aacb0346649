/*
 * Shows the packs of knives as rows on one panel and passes a tapped pack's product id to the host
 * app. init walks the table from packs() and stores each product id as the tag of its buy button;
 * buyFun reads the tag back, checks it against the same table through packForProduct and calls
 * loginSDK, which crosses into Java. No knives are credited here.
 */
#include "PurchaseScene.h"

#include <new>

#include "AssetNames.h"
#include "Audio.h"
#include "GbkText.h"
#include "ScreenFrame.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/Scale9Sprite.h"
#include "platform/JavaBridge.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace {

constexpr float kPanelWidth = 1060;
constexpr float kRowWidth = 1020;
constexpr float kRowHeight = 248;
// Five rows, the four gaps between them and both margins need 1240 + 40 + 100 = 1380 of panel
// height. Another pack or a taller row has to fit into the same sum.
constexpr float kRowMargin = 50;  // above the first row and below the last
constexpr float kRowGap = 10;

}  // namespace

const std::array<KnifePack, 5>& PurchaseScene::packs() {
    // Built once and kept for the whole run, so the pointers packForProduct hands out stay valid.
    static const std::array<KnifePack, 5> table{{
        {1001, 5, "+ 5", gbk::PRICE_1},
        {1002, 20, "+ 20", gbk::PRICE_3},
        {1003, 45, "+ 45", gbk::PRICE_5},
        {1004, 120, "+ 120", gbk::PRICE_10},
        {1005, 270, "+ 270", gbk::PRICE_20},
    }};
    return table;
}

const KnifePack* PurchaseScene::packForProduct(int productId) {
    for (const KnifePack& pack : packs())
        if (pack.productId == productId) return &pack;
    return nullptr;
}

eng::Scene* PurchaseScene::createScene() { return screen::sceneWith(create()); }

PurchaseScene* PurchaseScene::create() {
    auto* shop = new (std::nothrow) PurchaseScene();
    return eng::autoreleaseIfInitialized(shop, shop && shop->init());
}

bool PurchaseScene::init() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 255), win.width, win.height)) return false;

    auto* panel = screen::addFrame(this, win, res::mainmenu_get_knife, res::public_publicbg2, kPanelWidth,
                                   [this](eng::Ref* sender) { closeFun(sender); });

    const float panelWidth = panel->getContentSize().width;
    int k = 0;
    for (const KnifePack& pack : packs()) {
        // The centre of row k, counted down from the panel's top: row 0 lies 50 + 124 = 174 below
        // it, row 1 60 + 372 = 432. Each step is 258, a row plus a gap.
        const float y = screen::kPanelHeight - (kRowMargin + kRowGap * float(k)) - kRowHeight * float(2 * k + 1) / 2;
        auto* row = screen::addNineSlice(panel, res::pay_Panel_common_6, eng::Size(kRowWidth, kRowHeight),
                                         eng::Vec2(panelWidth / 2, y));
        const float middle = kRowHeight / 2;

        auto* plate = eng::Sprite::create(res::pay_gem_panel_yellow);
        const eng::Size plateSize = plate->getContentSize();
        plate->setPosition(plateSize.width / 2 + 70, middle);
        row->addChild(plate);
        auto* knife = eng::Sprite::create(res::main_dart);
        knife->setScale(1.5f);
        knife->setPosition(plateSize.width / 2, plateSize.height / 2);
        plate->addChild(knife);

        auto* count = screen::label(pack.countText, screen::kArial, 100, screen::kTextBrown);
        count->setPosition(kRowWidth / 2 - 120, middle);
        row->addChild(count);

        auto* buy = eng::MenuItemImage::create(res::pay_Notice_button_receive_10_1, res::pay_Notice_button_receive_10_2,
                                               [this](eng::Ref* sender) { buyFun(sender); });
        // The only link between the button and its pack; buyFun has nothing else to tell the rows
        // apart.
        buy->setTag(pack.productId);
        buy->setPosition(kRowWidth - 199 - 50, middle);
        const eng::Size buttonSize = buy->getContentSize();
        // The price is GBK text and needs gbkLabel, while the count is plain ASCII and goes
        // through the ordinary label.
        auto* price = screen::gbkLabel(pack.priceText, screen::kArial, 80, eng::Color3B(255, 255, 255));
        price->setPosition(buttonSize.width / 2, buttonSize.height / 2);
        buy->addChild(price);
        auto* menu = eng::Menu::create(buy);
        menu->setPosition(0, 0);
        row->addChild(menu);
        ++k;
    }
    return true;
}

void PurchaseScene::closeFun(eng::Ref*) { screen::closeToBattle(); }

void PurchaseScene::buyFun(eng::Ref* sender) {
    Audio::getInstance()->playKnifeJump();
    auto* button = dynamic_cast<eng::Node*>(sender);
    // A sender that is no node gives null and is ignored. The host's answer is not used here.
    if (button && packForProduct(button->getTag())) loginSDK(button->getTag());
}

int PurchaseScene::loginSDK(int productId) {
    auto* bridge = eng::JavaBridge::getInstance();
    eng::JavaMethodInfo method;
    // The signature must match the Java method, one int in and one int out, or the lookup fails. A
    // returned 0 may therefore also be the host's own answer.
    if (!bridge->getStaticMethodInfo(method, eng::kHostActivityClass, "SMS_SDKBuy", eng::kSignatureIntToInt)) return 0;
    eng::log("call int SMS_SDKBuy() succeed");
    const int result = bridge->callStaticIntMethod(method, productId);
    eng::log("func2的返回值是%d", result);
    return result;
}
