// The knife shop: its five rows, the buy buttons asking the host app to take
// the payment, and the pack table the payment call-back reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuScreensTest.h"
#include "PurchaseScene.h"

namespace {

class PurchaseSceneTest : public screentest::MenuScreensTest {
protected:
    void SetUp() override {
        MenuScreensTest::SetUp();
        eng::JavaBridge::getInstance()->registerIntMethod(eng::kHostActivityClass, "SMS_SDKBuy", [this](int id) {
            asked.push_back(id);
            return id * 2;
        });
    }
    std::vector<int> asked;  // product ids the host was asked to charge
};

TEST_F(PurchaseSceneTest, BuyButtonsAskTheHostForPacks1001To1005TopToBottom) {
    PurchaseScene* shop = show<PurchaseScene>(PurchaseScene::createScene());
    ASSERT_NE(shop, nullptr);
    const int freeBefore = record()->getFixedLightning(), boughtBefore = record()->getOtherLightning();
    const std::string storedBefore = stored("select fixed_lightning || ',' || other_lightning from lightning");
    eng::LogCapture log;
    // The rows sit 50 below the panel's top, 258 apart; the buttons 50 in
    // from the rows' right end (panel 1060 wide at the centre, its top at 1680).
    for (int k = 0; k < 5; ++k) tap(eng::Vec2(30 + 1020 - 199 - 50, 1680 - 50 - 124 - 258 * k));
    EXPECT_EQ(asked, (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(played("music/thunder_charge.wav"), 5u);
    EXPECT_TRUE(log.contains("call int SMS_SDKBuy() succeed"));
    EXPECT_TRUE(log.contains("func2的返回值是2010"));
    EXPECT_EQ(eng::Director::getInstance()->getNextScene(), nullptr) << "buying leaves the shop shown";
    EXPECT_EQ(record()->getOtherLightning(), std::stoi(stored("select other_lightning from lightning")))
        << "the shop itself adds no knives";
    // The knives come with the host's payment call-back, not with the buy.
    EXPECT_EQ(record()->getFixedLightning(), freeBefore);
    EXPECT_EQ(record()->getOtherLightning(), boughtBefore);
    EXPECT_EQ(stored("select fixed_lightning || ',' || other_lightning from lightning"), storedBefore);
}

TEST_F(PurchaseSceneTest, OtherTagsOnlyPlayTheSoundAndAMissingHostMethodIsSkipped) {
    PurchaseScene* shop = show<PurchaseScene>(PurchaseScene::createScene());
    ASSERT_NE(shop, nullptr);
    for (int tag : {0, 1000, 1006, -1, 2001}) {
        auto* button = eng::Node::create();
        button->setTag(tag);
        shop->buyFun(button);
    }
    shop->buyFun(nullptr);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(played("music/thunder_charge.wav"), 6u);

    eng::JavaBridge::getInstance()->unregisterMethod(eng::kHostActivityClass, "SMS_SDKBuy", eng::kSignatureIntToInt);
    eng::LogCapture log;
    EXPECT_EQ(PurchaseScene::loginSDK(1001), 0);
    EXPECT_FALSE(log.contains("call int SMS_SDKBuy() succeed"));
    EXPECT_EQ(PurchaseScene::loginSDK(1004), 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(PurchaseSceneTest, RowsShowTheirPackAndThePackTableHoldsTheFiveProducts) {
    PurchaseScene* shop = show<PurchaseScene>(PurchaseScene::createScene());
    ASSERT_NE(shop, nullptr);
    const struct {
        int id, knives;
        const char *count, *price;
    } expected[] = {
        {1001, 5, "+ 5", "￥1.00"},      {1002, 20, "+ 20", "￥3.00"},    {1003, 45, "+ 45", "￥5.00"},
        {1004, 120, "+ 120", "￥10.00"}, {1005, 270, "+ 270", "￥20.00"},
    };
    auto buttons = all<eng::MenuItemImage>(shop);
    ASSERT_EQ(buttons.size(), 6u);  // the five packs on the panel, then the close button
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(expected[k].id);
        eng::MenuItemImage* buy = buttons[std::size_t(k)];
        EXPECT_EQ(buy->getTag(), expected[k].id);
        EXPECT_EQ(texts(buy), std::vector<std::string>{expected[k].price});
        eng::Node* row = buy->getParent()->getParent();
        EXPECT_EQ(texts(row), (std::vector<std::string>{expected[k].count, expected[k].price}));
        const KnifePack* pack = PurchaseScene::packForProduct(expected[k].id);
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack, &PurchaseScene::packs()[std::size_t(k)]);
        EXPECT_EQ(pack->knives, expected[k].knives);
    }
    for (int other : {0, 1000, 1006, -1001}) EXPECT_EQ(PurchaseScene::packForProduct(other), nullptr) << other;
}

}  // namespace
