// The weapon-found page: title, weapon picture, effect text and slots for
// each kind, the touches it keeps from the battle, and its way back.
#include <string>
#include <vector>

#include "HeroTestSupport.h"
#include "HeroWeapon.h"
#include "MainScene.h"

using namespace eng;
using herotest::HeroTest;

namespace {

// Shows the weapon-found page for a hero and a weapon kind and checks its layout, its hold on
// touches and its way back to the battle. The hero's equipment text is written before page()
// builds the screen, since the slots are filled from it. The layout test finds the panels by their
// order in the tree and then searches inside each one. The touch test puts a counting listener
// below the page and taps through to it.
class WeaponTest : public HeroTest {
protected:
    HeroWeapon* page(int hero, int kind) {
        HeroWeapon* p = HeroWeapon::create();
        p->initWithUI(hero, kind);
        return show(p);
    }
};

}  // namespace

TEST_F(WeaponTest, TitleEffectAndSlotsOfTheWeaponFound) {
    struct Case {
        int hero;
        int kind;
        const char* equipment;
        const char* title;
        const char* picture;
        const char* effect;  // as shown, after the 20-byte cut
        int shift;           // half the effect text's GBK length
        std::vector<std::string> slots;
    };
    // GBK takes 2 bytes per Chinese character: 8 characters plus "10%" make 19, and 19 / 2 gives
    // shift 9. Nine characters make 21, so the cut at 20 leaves "%" over, and 21 / 2 gives 10; the
    // line break is not counted. Slots go by kind, not by the order in the text: "银铜" still fills
    // slot 1 with bronze and slot 2 with silver.
    const Case cases[] = {
        // A 2-character name: 19 bytes, one line.
        {17, 3, "铜金", "烬蹄的金武器", "hero/weapon_3.png", "烬蹄的攻击力增强10%", 9,
         {"hero/weapon_1.png", "", "hero/weapon_3.png"}},
        // A 3-character name: 21 bytes, "%" alone on the second line.
        {3, 1, "铜", "瓦诺斯的铜武器", "hero/weapon_1.png", "瓦诺斯的攻击力增强10\n%", 10, {"hero/weapon_1.png", "", ""}},
        {3, 2, "银铜", "瓦诺斯的银武器", "hero/weapon_2.png", "瓦诺斯的攻击力增强10\n%", 10,
         {"hero/weapon_1.png", "hero/weapon_2.png", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        setHero(c.hero, std::string("hero_equipment = '") + c.equipment + "'");
        HeroWeapon* p = page(c.hero, c.kind);
        Label* title = herotest::findLabel(p, c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(herotest::pictureOf(title->getParent()), "hero/namebg.png");

        std::vector<Scale9Sprite*> panels = herotest::findAll<Scale9Sprite>(p);
        // An assert, because the indexing below relies on exactly this count and order.
        ASSERT_EQ(panels.size(), 4u);  // main, left, bottom, right
        Node* left = panels[1];
        Node* bottom = panels[2];
        Node* right = panels[3];
        ASSERT_EQ(left->getChildrenCount(), 1u);
        Node* weapon = left->getChildren().at(0);
        EXPECT_EQ(herotest::pictureOf(weapon), c.picture);
        EXPECT_EQ(weapon->getPosition(), Vec2(246, weapon->getContentSize().width / 2 + 30));

        Label* heading = herotest::findLabel(right, "【武器属性】 ");
        Label* effect = herotest::findLabel(right, c.effect);
        ASSERT_TRUE(heading && effect);
        EXPECT_EQ(heading->getPosition(), Vec2(10, 618 - 180));
        // The space between heading and effect is the shift plus 10: 19 for the 19-byte text, 20
        // for the 21-byte one.
        EXPECT_FLOAT_EQ(effect->getPositionY(), heading->getPositionY() - heading->getContentSize().height / 2 -
                                                    effect->getContentSize().height / 2 - float(c.shift) - 10);

        std::vector<std::string> slots;
        for (Sprite* slot : herotest::childSprites(bottom, "hero/detail_equipment_bg.png"))
            slots.push_back(slot->getChildren().empty() ? "" : herotest::pictureOf(slot->getChildren().at(0)));
        EXPECT_EQ(slots, c.slots);
        Sprite* figure = herotest::findSprite(bottom, "hero/hero" + std::to_string(c.hero) + ".png");
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->getScale(), 0.5f);
        EXPECT_FLOAT_EQ(figure->getPositionX(), 1020 - figure->getContentSize().width / 2 - 50);
        step();
    }
}

TEST_F(WeaponTest, KeepsTouchesFromTheBattleAndContinuesToANewOne) {
    // A listener under the page stands for the board.
    int boardTouches = 0;
    auto* board = Node::create();
    scene->addChild(board);
    auto* listener = EventListenerTouchOneByOne::create();
    // The comma expression counts the touch and then returns true to claim it.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++boardTouches, true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, board);
    HeroWeapon* p = page(1, 2);
    step();

    // Points away from the button must neither reach the board nor leave the page.
    for (Vec2 at : {Vec2(540, 960), Vec2(100, 1800), Vec2(1000, 300)}) tap(at);
    EXPECT_EQ(boardTouches, 0);
    EXPECT_EQ(Director::getInstance()->getNextScene(), nullptr);

    // Puts a frame in the cache that nothing else uses, so the empty cache at the end proves a
    // purge.
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("hero/box2.png"), "unused");
    // Drops the autoreleased reference from create(). The cache is then the frame's only owner,
    // and a purge that removes just unused frames can take it.
    AutoreleasePool::getInstance()->clear();
    sounds();
    tap(herotest::centreOf(herotest::findAll<MenuItem>(p).at(0)));
    EXPECT_EQ(sounds(), std::vector<std::string>{"menu_cansel.wav"});
    EXPECT_NE(herotest::nextScreen<MainScene>(), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u) << "cached data purged";
}
