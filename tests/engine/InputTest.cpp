// Touch and key dispatch: ranking by the drawing order, claiming and
// swallowing, changes during dispatch, menus and layers.
#include <string>
#include <vector>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// A listener that records its name on each event and claims when asked.
EventListenerTouchOneByOne* recorder(const std::string& name, std::vector<std::string>* log, bool claim,
                                     bool swallow = false) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [=](Touch*, Event*) {
        log->push_back(name);
        return claim;
    };
    l->onTouchMoved = [=](Touch*, Event*) { log->push_back(name + " moved"); };
    l->onTouchEnded = [=](Touch*, Event*) { log->push_back(name + " ended"); };
    l->onTouchCancelled = [=](Touch*, Event*) { log->push_back(name + " cancelled"); };
    return l;
}

Node* named(Node* parent, int z) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    parent->addChild(n, z);
    return n;
}

class TouchLayer : public Layer {
public:
    static TouchLayer* create(std::vector<std::string>* log, bool claim) {
        auto* l = new TouchLayer();
        l->init();
        l->_log = log;
        l->_claim = claim;
        l->autorelease();
        return l;
    }
    bool onTouchBegan(Touch* t, Event*) override {
        _log->push_back("layer began " + std::to_string(int(t->getLocation().x)));
        return _claim;
    }
    void onTouchMoved(Touch* t, Event*) override {
        _log->push_back("layer moved " + std::to_string(int(t->getDelta().x)));
    }
    void onTouchEnded(Touch* t, Event*) override {
        _log->push_back("layer ended from " + std::to_string(int(t->getStartLocation().x)));
    }
    void onKeyReleased(KeyCode key, Event*) override {
        _log->push_back(key == KeyCode::KEY_BACK ? "back released" : "key released");
    }
    std::vector<std::string>* _log = nullptr;
    bool _claim = false;
};

}  // namespace

TEST_F(EngineTest, TouchRanksFollowDrawingOrder) {
    std::vector<std::string> log;
    EventDispatcher* d = input();
    Node* a = named(scene, 0);
    Node* a1 = named(a, 0);
    Node* aNeg = named(a, -1);
    Node* b = named(scene, 0);  // later sibling: above a's whole subtree
    Node* c = named(scene, -5);
    d->addEventListenerWithSceneGraphPriority(recorder("a", &log, false), a);
    d->addEventListenerWithSceneGraphPriority(recorder("a1", &log, false), a1);
    d->addEventListenerWithSceneGraphPriority(recorder("aNeg", &log, false), aNeg);
    d->addEventListenerWithSceneGraphPriority(recorder("b", &log, false), b);
    d->addEventListenerWithSceneGraphPriority(recorder("c", &log, false), c);
    d->addEventListenerWithSceneGraphPriority(recorder("b second", &log, false), b);
    d->addEventListenerWithFixedPriority(recorder("fixed -1", &log, false), -1);
    d->addEventListenerWithFixedPriority(recorder("fixed +1", &log, false), 1);
    tap(Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"fixed -1", "b", "b second", "a1", "a", "aNeg", "c", "fixed +1"}));

    // Raising c's z puts it on top; a node that is not running is skipped.
    log.clear();
    c->setLocalZOrder(5);
    b->retain();
    b->removeFromParentAndCleanup(false);
    tap(Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"fixed -1", "c", "a1", "a", "aNeg", "fixed +1"}));
    b->release();
}

TEST_F(EngineTest, ClaimedTouchKeepsItsEventsAndSwallowingHidesIt) {
    std::vector<std::string> log;
    EventDispatcher* d = input();
    Node* board = named(scene, 0);
    Node* overlay = named(scene, 10);
    Node* button = named(scene, 11);  // added above the overlay
    d->addEventListenerWithSceneGraphPriority(recorder("board", &log, true), board);
    d->addEventListenerWithSceneGraphPriority(recorder("overlay", &log, true, true), overlay);
    auto* buttonListener = recorder("button", &log, false);
    d->addEventListenerWithSceneGraphPriority(buttonListener, button);

    d->dispatchTouchBegan(Vec2(1, 1));
    d->dispatchTouchBegan(Vec2(2, 2));  // a second finger is ignored
    d->dispatchTouchMoved(Vec2(3, 3));
    d->dispatchTouchEnded(Vec2(3, 3));
    d->dispatchTouchMoved(Vec2(4, 4));  // no touch active: nothing
    EXPECT_EQ(log, (std::vector<std::string>{"button", "overlay", "overlay moved", "overlay ended"}));

    // The button claims without swallowing: both it and the overlay track the touch.
    log.clear();
    buttonListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("button");
        return true;
    };
    d->dispatchTouchBegan(Vec2(1, 1));
    d->dispatchTouchCancelled();
    EXPECT_EQ(log, (std::vector<std::string>{"button", "overlay", "button cancelled", "overlay cancelled"}));

    // The overlay goes: the board sees touches again.
    log.clear();
    overlay->removeFromParent();
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"button", "board", "button ended", "board ended"}));
}

TEST_F(EngineTest, ListenersAndNodesChangedDuringDispatch) {
    std::vector<std::string> log;
    EventDispatcher* d = input();
    Node* low = named(scene, 0);
    Node* mid = named(scene, 1);
    Node* top = named(scene, 2);
    auto* lowListener = recorder("low", &log, false);
    d->addEventListenerWithSceneGraphPriority(lowListener, low);
    d->addEventListenerWithSceneGraphPriority(recorder("mid", &log, false), mid);
    auto* topListener = EventListenerTouchOneByOne::create();
    topListener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("top");
        d->removeEventListener(lowListener);  // not called in this dispatch
        mid->removeFromParent();              // its node goes, and its listener
        d->addEventListenerWithSceneGraphPriority(recorder("new", &log, false), top);  // next event
        top->removeFromParent();              // its own node, during its own call
        return false;
    };
    d->addEventListenerWithSceneGraphPriority(topListener, top);
    tap(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"top"}));
    EXPECT_EQ(d->getListenerCount(), 0u);
    d->removeEventListener(lowListener);  // twice, and unregistered: harmless
    d->removeEventListener(nullptr);

    // A claiming node removed before the touch ends gets no more events.
    log.clear();
    Node* n = named(scene, 0);
    d->addEventListenerWithSceneGraphPriority(recorder("n", &log, true), n);
    d->dispatchTouchBegan(Vec2(1, 1));
    n->removeFromParent();
    d->dispatchTouchEnded(Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"n"}));
    EXPECT_FALSE(d->isTouchActive());
}

TEST_F(EngineTest, LayerHandlersAndKeys) {
    std::vector<std::string> log;
    TouchLayer* layer = TouchLayer::create(&log, true);
    scene->addChild(layer);
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    input()->dispatchTouchBegan(Vec2(100, 5));
    input()->dispatchTouchMoved(Vec2(130, 5));
    input()->dispatchTouchEnded(Vec2(140, 5));
    input()->dispatchKeyReleased(KeyCode::KEY_BACK);
    input()->dispatchKeyPressed(KeyCode::KEY_BACK);  // no press handler override: nothing logged
    EXPECT_EQ(log, (std::vector<std::string>{"layer began 100", "layer moved 30", "layer ended from 100",
                                             "back released"}));

    log.clear();
    layer->setTouchEnabled(false);
    tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());

    // A clean-up drops the layer's listeners; enabling again brings them back.
    layer->setTouchEnabled(true);
    layer->retain();
    layer->removeFromParent();
    scene->addChild(layer);
    layer->release();
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeyboardEnabled());
    tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    tap(Vec2(7, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"layer began 7", "layer ended from 7"}));
    log.clear();

    // A plain keyboard listener on a node, removed with the node.
    Node* n = named(scene, 0);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode, Event*) { log.push_back("node key"); };
    input()->addEventListenerWithSceneGraphPriority(keys, n);
    input()->dispatchKeyReleased(KeyCode::KEY_A);
    n->removeFromParent();
    input()->dispatchKeyReleased(KeyCode::KEY_A);
    EXPECT_EQ(log, (std::vector<std::string>{"node key", "key released", "key released"}));
}

TEST_F(EngineTest, MenuPressesOnlyEnabledVisibleItemsOnEndInside) {
    std::string pic = enginetest::writePng("button.png", 100, 50);
    std::string picPressed = enginetest::writePng("button_p.png", 100, 50, 10, 10, 10);
    std::vector<int> pressed;
    auto onPress = [&](Ref* sender) { pressed.push_back(static_cast<Node*>(sender)->getTag()); };
    MenuItemImage* a = MenuItemImage::create(pic, picPressed, onPress);
    MenuItemImage* hidden = MenuItemImage::create(pic, picPressed, onPress);
    MenuItemImage* disabled = MenuItemImage::create(pic, picPressed, pic, onPress);
    a->setTag(1);
    hidden->setTag(2);
    disabled->setTag(3);
    // a at (0, 0); hidden and disabled drawn above a, overlapping its right half.
    a->setPosition(0, 0);
    hidden->setPosition(50, 0);
    disabled->setPosition(0, 100);
    hidden->setVisible(false);
    disabled->setEnabled(false);
    Menu* menu = Menu::create(a, hidden, disabled, nullptr);
    menu->setPosition(500, 500);
    std::vector<std::string> log;
    TouchLayer* below = TouchLayer::create(&log, true);
    scene->addChild(below);
    below->setTouchEnabled(true);
    scene->addChild(menu);
    EXPECT_EQ(a->getContentSize(), Size(100, 50));

    tap(Vec2(530, 500));  // on a, under the hidden item
    EXPECT_EQ(pressed, std::vector<int>{1});
    tap(Vec2(500, 600));  // on the disabled item: not claimed, the layer below gets it
    EXPECT_EQ(pressed, std::vector<int>{1});
    EXPECT_EQ(log.front(), "layer began 500");

    // Pressed look while the finger is down; moving off and ending outside fires nothing.
    input()->dispatchTouchBegan(Vec2(500, 500));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    input()->dispatchTouchMoved(Vec2(800, 800));
    EXPECT_FALSE(a->isSelected());
    input()->dispatchTouchEnded(Vec2(800, 800));
    EXPECT_EQ(pressed, std::vector<int>{1});

    // Scaled item: the hit follows its transform.
    a->setScale(2);
    tap(Vec2(590, 540));
    EXPECT_EQ(pressed, (std::vector<int>{1, 1}));

    // A disabled menu claims nothing; a hidden one neither.
    menu->setEnabled(false);
    tap(Vec2(500, 500));
    menu->setEnabled(true);
    menu->setVisible(false);
    tap(Vec2(500, 500));
    EXPECT_EQ(pressed, (std::vector<int>{1, 1}));

    // An item whose callback removes the whole menu.
    menu->setVisible(true);
    a->setCallback([&](Ref* sender) {
        menu->removeFromParent();
        pressed.push_back(static_cast<Node*>(sender)->getTag() * 10);
    });
    tap(Vec2(500, 500));
    EXPECT_EQ(pressed, (std::vector<int>{1, 1, 10}));
}

TEST_F(EngineTest, MenuAlignsItemsVertically) {
    Node* i1 = MenuItem::create();
    Node* i2 = MenuItem::create();
    i1->setContentSize(Size(10, 100));
    i2->setContentSize(Size(10, 50));
    Menu* menu = Menu::create(static_cast<MenuItem*>(i1), static_cast<MenuItem*>(i2));
    menu->alignItemsVerticallyWithPadding(10);
    // Total 160: the first item's centre 30 above the origin, the second 55 below.
    EXPECT_EQ(i1->getPosition(), Vec2(0, 30));
    EXPECT_EQ(i2->getPosition(), Vec2(0, -55));
    EXPECT_EQ(menu->getPosition(), Vec2(540, 960));
}
