// Scene-graph behaviour: transforms, spaces, child order, removal, lifecycle.
#include <vector>

#include "EngineFixture.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

void expectNear(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

Node* sized(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Records lifecycle calls into a shared log.
class Probe : public Node {
public:
    static Probe* make(const std::string& name, std::vector<std::string>* log) {
        auto* p = new Probe();
        p->init();
        p->setName(name);
        p->_log = log;
        p->autorelease();
        return p;
    }
    void onEnter() override {
        Node::onEnter();
        _log->push_back("enter " + getName());
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        _log->push_back("entered " + getName());
    }
    void onExit() override {
        Node::onExit();
        _log->push_back("exit " + getName());
    }
    ~Probe() override {
        if (_log) _log->push_back("dtor " + getName());
    }
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

TEST_F(EngineTest, BoundingBoxCoversRotatedScaledContent) {
    struct Case {
        Vec2 anchor;
        float rotation, sx, sy;
        Rect expected;
    };
    // Content 100 x 50 at (200, 300).
    const Case cases[] = {
        {{0, 0}, 0, 1, 1, {200, 300, 100, 50}},
        {{0.5f, 0.5f}, 0, 1, 1, {150, 275, 100, 50}},
        {{0.5f, 0.5f}, 0, 2, 3, {100, 225, 200, 150}},
        {{0.5f, 0.5f}, 90, 1, 1, {175, 250, 50, 100}},
        // Clockwise: the content's right edge swings down from the anchor.
        {{0, 0}, 90, 1, 1, {200, 200, 50, 100}},
        {{1, 1}, 180, 1, 1, {200, 300, 100, 50}},
        {{0.5f, 0.5f}, 0, -1, 1, {150, 275, 100, 50}},
    };
    for (const auto& c : cases) {
        Node* n = sized(100, 50);
        n->setPosition(200, 300);
        n->setAnchorPoint(c.anchor);
        n->setRotation(c.rotation);
        n->setScale(c.sx, c.sy);
        Rect b = n->getBoundingBox();
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " anchor " << c.anchor.x);
        EXPECT_NEAR(b.origin.x, c.expected.origin.x, 1e-3);
        EXPECT_NEAR(b.origin.y, c.expected.origin.y, 1e-3);
        EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3);
    }
}

TEST_F(EngineTest, SpaceConversionThroughNestedTransforms) {
    Node* outer = sized(400, 400);
    outer->setAnchorPoint(Vec2(0.5f, 0.5f));
    outer->setPosition(500, 600);
    outer->setRotation(90);
    outer->setScale(2);
    Node* inner = sized(100, 100);
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(300, 200);  // in outer's space
    inner->setScale(0.5f, 1.0f);
    outer->addChild(inner);
    scene->addChild(outer);

    // inner's centre: outer point (300, 200) is (100, 0) from outer's anchor
    // (200, 200); scaled by 2 -> (200, 0); turned 90 degrees clockwise -> (0, -200).
    expectNear(inner->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(500, 400));
    // (10, 0) from inner's anchor: x scale 0.5 -> 5, outer x2 -> 10, turned -> (0, -10).
    expectNear(inner->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(500, 390));
    // Round trips at several points and both forms.
    for (Vec2 p : {Vec2(0, 0), Vec2(37, -12), Vec2(1000, 2000)}) {
        expectNear(inner->convertToNodeSpace(inner->convertToWorldSpace(p)), p, 1e-2f);
        expectNear(inner->convertToNodeSpaceAR(inner->convertToWorldSpaceAR(p)), p, 1e-2f);
    }
    expectNear(inner->convertToNodeSpace(Vec2(500, 400)), Vec2(50, 50));
    expectNear(inner->convertToNodeSpaceAR(Vec2(500, 400)), Vec2(0, 0));

    // A layer ignores its anchor for the position but turns about it.
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    layer->setScale(0.5f);
    expectNear(layer->convertToWorldSpace(Vec2(540, 960)), Vec2(550, 980));
}

TEST_F(EngineTest, ChildrenOrderedByZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, 7);
    parent->addChild(b, -1);
    parent->addChild(c, 1, 7);
    parent->addChild(d, 0);
    std::vector<Node*> order(parent->getChildren().begin(), parent->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{b, d, a, c}));
    EXPECT_EQ(parent->getChildByTag(7), a);  // first match in child order

    // Reordering makes the child the latest arrival of its new z.
    a->setLocalZOrder(1);
    order.assign(parent->getChildren().begin(), parent->getChildren().end());
    EXPECT_EQ(order, (std::vector<Node*>{b, d, c, a}));
    EXPECT_EQ(parent->getChildByTag(7), c);

    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(c->getParent(), nullptr);
    parent->removeChildByTag(99);  // nothing to remove
    EXPECT_EQ(parent->getChildrenCount(), 3u);
}

TEST_F(EngineTest, LifecycleOrderAndRemoval) {
    std::vector<std::string> log;
    Probe* p = Probe::make("p", &log);
    Probe* c = Probe::make("c", &log);
    p->addChild(c);
    EXPECT_TRUE(log.empty());  // not running yet
    scene->addChild(p);
    AutoreleasePool::getInstance()->clear();  // the tree holds the only references now
    // An override that calls the base first runs after its children's.
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p", "entered c", "entered p"}));
    EXPECT_TRUE(c->isRunning());

    log.clear();
    p->retain();
    p->removeFromParentAndCleanup(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit c", "exit p"}));
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(p->getParent(), nullptr);

    log.clear();
    scene->addChild(p);
    p->release();
    EXPECT_TRUE(c->isRunning());
    p->removeAllChildren();
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p", "entered c", "entered p", "exit c", "dtor c"}));
    p->removeFromParent();
    EXPECT_EQ(log.back(), "dtor p");

    // A child added while its parent enters gets one enter-finished, with the parent's.
    struct Adder : Node {
        Node* kid = nullptr;
        void onEnter() override {
            Node::onEnter();
            addChild(kid);
        }
    };
    auto* adder = new Adder();
    adder->autorelease();
    adder->kid = Probe::make("k", &log);
    log.clear();
    scene->addChild(adder);
    EXPECT_EQ(log, (std::vector<std::string>{"enter k", "entered k"}));
    adder->removeFromParent();  // k logs its exit while `log` is alive
    AutoreleasePool::getInstance()->clear();  // and its destruction
    EXPECT_EQ(log.back(), "dtor k");
}

TEST_F(EngineTest, OpacityCascadesColourDoesNotByDefault) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B(100, 100, 100));
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::white());
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(100, 100, 100));
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(EngineTest, CountedVectorRetainsAndReleases) {
    Node* n = Node::create();
    n->retain();
    AutoreleasePool::getInstance()->clear();  // ours is the only reference
    {
        Vector<Node*> v;
        v.pushBack(n);
        v.pushBack(n);
        EXPECT_EQ(n->getReferenceCount(), 3u);
        Vector<Node*> copy = v;
        EXPECT_EQ(n->getReferenceCount(), 5u);
        v.eraseObject(n);
        EXPECT_EQ(n->getReferenceCount(), 4u);
    }
    EXPECT_EQ(n->getReferenceCount(), 1u);
    n->release();
}
