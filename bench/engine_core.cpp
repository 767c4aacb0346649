// Frame step and touch dispatch over a scene of 2,000 nodes.
#include <benchmark/benchmark.h>

#include "engine.h"

using namespace eng;

namespace {

// scene -> 40 groups -> 49 nodes each (2,000 nodes in all, the scene aside);
// 1,000 of them run a looping move, 100 have a per-frame update, 100 a timer,
// 200 a touch listener with a hit test that misses, and a full-screen layer
// at the bottom claims every touch.
class Updater : public Node {
public:
    // The pool takes over the reference from new, so the node needs a parent before the pool is
    // next cleared.
    static Updater* create() {
        auto* u = new Updater();
        u->init();
        u->autorelease();
        return u;
    }
    void update(float dt) override { acc += dt; }
    float acc = 0;
};

struct Fixture {
    Fixture() {
        Director* d = Director::getInstance();
        d->reset();
        Scene* scene = Scene::create();
        d->runWithScene(scene);
        Layer* bottom = Layer::create();
        // Order -1 puts the layer below the groups, which use 0 to 2, so its listener gets what
        // theirs refuse.
        scene->addChild(bottom, -1);
        auto* claim = EventListenerTouchOneByOne::create();
        claim->setSwallowTouches(true);
        claim->onTouchBegan = [](Touch*, Event*) { return true; };
        claim->onTouchEnded = [](Touch*, Event*) {};
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(claim, bottom);

        int made = 0, leaf = 0;
        // Here made numbers groups and leaves together, leaf the leaves alone: group g is number
        // 50 * g and its children 50 * g + 1 to 50 * g + 49. Remainders of made pick the roles
        // below.
        for (int g = 0; g < 40; ++g) {
            Node* group = Node::create();
            group->setPosition(float(g * 20), float(g * 30));
            group->setContentSize(Size(500, 500));
            scene->addChild(group, g % 3);
            ++made;
            for (int i = 0; i < 49; ++i, ++made, ++leaf) {
                Node* n = (made % 20 == 0) ? Updater::create() : Node::create();
                n->setContentSize(Size(40, 40));
                n->setAnchorPoint(Vec2(0.5f, 0.5f));
                n->setPosition(float(i * 9 % 480), float(i * 13 % 480));
                n->setRotation(float(i % 7) * 10);
                group->addChild(n, i % 5);
                // Spreads the moves evenly: leaf 0 gives 0 and moves, leaf 1 gives 1000 and does
                // not, leaf 2 gives 40 and moves. The pattern repeats every 49 leaves, 25 of them
                // below 1000.
                if (leaf * 1000 % 1960 < 1000) {  // 1,000 of the 1,960 leaves
                    // The two moves cancel out, so the nodes do not drift however long the run.
                    n->runAction(RepeatForever::create(Sequence::create(
                        MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(-10, 0)), nullptr)));
                }
                if (made % 20 == 0) n->scheduleUpdate();
                // Flips the lowest opacity bit, 255 to 254 and back. The interval is longer than a
                // 1/60 step, so some frames only add to the timer's time.
                if (made % 20 == 1) n->schedule([n](float) { n->setOpacity(n->getOpacity() ^ 1); }, "blink", 0.02f);
                if (made % 10 == 3) {
                    auto* l = EventListenerTouchOneByOne::create();
                    l->onTouchBegan = [n](Touch* t, Event*) {
                        Vec2 p = n->convertToNodeSpace(t->getLocation());
                        // The point is converted and tested, yet the answer is false even for a
                        // hit, so the touch goes on to the next listener.
                        return Rect(0, 0, 40, 40).containsPoint(p) && false;
                    };
                    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
                }
            }
        }
        // Drops the pool's references now, leaving the nodes to their parents, so that this work
        // stays out of the timed loop.
        AutoreleasePool::getInstance()->clear();
    }
    ~Fixture() { Director::getInstance()->reset(); }
};

void BM_FrameStep(benchmark::State& state) {
    Fixture f;
    Director* d = Director::getInstance();
    for (auto _ : state) d->mainLoop(1.0f / 60);
    state.counters["actions"] = double(d->getActionManager()->getNumberOfRunningActions());
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TouchDispatch(benchmark::State& state) {
    Fixture f;
    EventDispatcher* e = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        // Began and ended stay paired, so the touch claimed by the bottom layer is finished before
        // the next one starts.
        e->dispatchTouchBegan(Vec2(300, 300));
        e->dispatchTouchEnded(Vec2(300, 300));
    }
    state.counters["listeners"] = double(e->getListenerCount());
}
BENCHMARK(BM_TouchDispatch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same after a change of the tree (a node added), which makes the
// dispatcher walk the whole scene again to rank the listeners.
void BM_TouchDispatchAfterTreeChange(benchmark::State& state) {
    Fixture f;
    Director* d = Director::getInstance();
    EventDispatcher* e = d->getEventDispatcher();
    Node* extra = Node::create();
    // Keeps the node alive through each removal, when the parent gives up its own reference; the
    // release after the loop balances it.
    extra->retain();
    for (auto _ : state) {
        d->getRunningScene()->addChild(extra);
        e->dispatchTouchBegan(Vec2(300, 300));
        e->dispatchTouchEnded(Vec2(300, 300));
        // Takes the node out so that the next pass can add it again; the removal is timed too.
        extra->removeFromParentAndCleanup(false);
    }
    extra->release();
}
BENCHMARK(BM_TouchDispatchAfterTreeChange)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
