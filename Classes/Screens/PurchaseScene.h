// The knife shop: five packs of throwing knives, each with a buy button that
// starts the payment in the host app. The knives arrive later, through the
// host's payment call-back, which looks the pack up in the table below.
#pragma once

#include <array>

#include "scene/Layer.h"

namespace eng {
class Scene;
}

// One pack for sale. The product id is also the tag of the pack's buy button.
struct KnifePack {
    int productId;
    int knives;             // added to the bought pool when paid
    const char* countText;  // shown on the pack's row
    const char* priceText;  // GBK, shown through Tools::a2u
};

class PurchaseScene : public eng::LayerColor {
public:
    // The packs, top row first (product ids 1001 to 1005).
    static const std::array<KnifePack, 5>& packs();
    // The pack sold under `productId`, or null for any other id.
    static const KnifePack* packForProduct(int productId);

    // A new scene holding a fresh PurchaseScene.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static PurchaseScene* create();
    bool init() override;

    // Close button: back to a new battle scene, whoever opened the shop.
    void closeFun(eng::Ref* sender);
    // Buy buttons: the knife sound, then the payment of the button's pack
    // (its tag); a tag that is no product id does nothing more.
    void buyFun(eng::Ref* sender);
    // Asks the host app's "SMS_SDKBuy" to take the payment for `productId`
    // and returns what it answers; 0 when the host has no such method.
    static int loginSDK(int productId);

protected:
    PurchaseScene() = default;
};
