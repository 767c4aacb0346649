// One battle-like frame drawn with the software renderer at 1080 x 1920: a
// full-screen background, 56 tiles each with a number label inside the
// board's clipping node (56 cell masks), 10 bars and buttons, 300 particles.
#include <benchmark/benchmark.h>

#include <string>

#include "engine.h"

using namespace eng;

namespace {

// Builds the scene once, outside the timed loop. Google Benchmark may call the benchmark function
// several times to settle the iteration count, and each call sets up the shared director afresh,
// hence the reset first.
struct BattleFrame {
    std::unique_ptr<SdlRenderer> renderer;

    BattleFrame() {
        Director* d = Director::getInstance();
        d->reset();
        renderer = SdlRenderer::createHeadless(1080, 1920);
        d->setRenderer(renderer.get());
        Scene* scene = Scene::create();
        d->runWithScene(scene);

        auto* bg = Sprite::create("main_bg.png");
        bg->setPosition(540, 960);
        scene->addChild(bg);

        // The board: tiles in a layer clipped by 56 cell masks.
        auto* game = Node::create();
        game->setPosition(540, 960);
        scene->addChild(game);
        auto* stencil = Node::create();
        // Eight columns of 130 are 1040 wide and seven rows 910 high, so taking off half of each
        // centres the board on (540, 960). The tiles node repeats this offset; if the two differ,
        // the masks no longer lie over their tiles.
        stencil->setPosition(-520, -455);
        auto* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0);
        game->addChild(clip);
        auto* tiles = Node::create();
        tiles->setPosition(-520, -455);
        clip->addChild(tiles);
        const char* kinds[] = {"sword_piece.png", "crane_piece.png", "fish_piece.png", "horse_piece.png",
                               "box0_piece.png", "box1_piece.png", "box2_piece.png", "blank_piece.png"};
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 8; ++c) {
                auto* mask = Sprite::create("MaskTile.png");
                mask->setPosition(65 + 130 * c, 65 + 130 * r);
                stencil->addChild(mask);
                // The index comes down to c, since r * 8 is a multiple of 8: each row shows all
                // eight pictures, one per column.
                auto* tile = Sprite::create(kinds[(r * 8 + c) % 8]);
                tile->setPosition(65 + 130 * c, 65 + 130 * r);
                // Values run from 2 to 64: row 6, column 7 gives 13 % 6 = 1, so 2 << 1 = 4.
                auto* number = Label::createWithSystemFont(std::to_string(2 << ((r + c) % 6)), "HiraKakuProN-W6",
                                                           100, Size::zero(), TextHAlignment::CENTER);
                number->setScale(0.5f);
                number->setPosition(65, 65);
                tile->addChild(number);
                tiles->addChild(tile);
            }

        // Bars and buttons.
        for (int i = 0; i < 5; ++i) {
            auto* bar = ProgressTimer::create(Sprite::create("main/progress.png"));
            bar->setType(ProgressTimer::Type::BAR);
            bar->setMidpoint(Vec2(0, 0));
            bar->setBarChangeRate(Vec2(1, 0));
            bar->setPercentage(20.0f * float(i + 1));
            bar->setPosition(300, 1500 + 60 * i);
            scene->addChild(bar);
            auto* button = Sprite::create("public/btngreenbg.png");
            button->setScale(0.6f);
            button->setPosition(200 + 170 * i, 150);
            scene->addChild(button);
        }

        // 300 live particles.
        ParticleConfig pc;
        // At 1/60 a step this emits 50 particles, so the cap of 300 is reached on the sixth of the
        // ten steps below.
        pc.emissionRate = 3000;
        pc.life = 100;
        pc.speed = 60;
        pc.speedVar = 40;
        pc.angleVar = 180;
        pc.startSize = 40;
        pc.startSizeVar = 10;
        pc.endSize = 40;
        pc.startColor = Color4F(1, 0.8f, 0.4f, 1);
        pc.endColor = Color4F(1, 0.8f, 0.4f, 0.5f);
        pc.duration = -1;
        pc.totalParticles = 300;
        pc.posVar = Vec2(200, 200);
        pc.textureFileName = "animation/particle_spark.png";
        auto* particles = ParticleSystem::createWithConfig(pc);
        particles->setPosition(540, 1100);
        scene->addChild(particles);
        for (int i = 0; i < 10; ++i) d->mainLoop(1.0f / 60);  // fills to 300, uploads every texture
        // Holds the cloud still, so the timed frames draw the same picture.
        particles->pause();
    }
    // The director was given a plain pointer to the renderer. This body runs before the members
    // are destroyed, so the reset happens while the renderer still exists.
    ~BattleFrame() {
        Director::getInstance()->reset();
    }
};

void BM_BattleFrameSoftware(benchmark::State& state) {
    BattleFrame frame;
    Director* d = Director::getInstance();
    for (auto _ : state) {
        d->drawScene();
        // Timed with the draw, so that work still queued in the renderer counts towards its own
        // frame.
        frame.renderer->flush();
    }
    state.counters["draw_calls"] = frame.renderer->getDrawCallCount();
}
BENCHMARK(BM_BattleFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
