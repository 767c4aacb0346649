/*
 * Checks how particle systems take their settings from a file or dictionary, and how a finite
 * system emits, moves, fades and ends. The running tests build their settings in code and advance
 * the clock by fixed steps, so the expected count, place and brightness follow from the numbers
 * given.
 */
#include "DrawFixture.h"

#include <cmath>

using namespace eng;

namespace {

class ParticleTest : public drawtest::DrawTest {};

TEST_F(ParticleTest, ReadsTheAssetKeySet) {
    auto* ps = ParticleSystem::create("animation/explosion2.plist");
    ASSERT_TRUE(ps);
    const ParticleConfig& c = ps->getConfig();
    EXPECT_GT(c.emissionRate, 0);
    EXPECT_GT(c.life, 0);
    EXPECT_GT(c.duration, 0);
    EXPECT_GT(c.totalParticles, 0);
    EXPECT_LE(c.totalParticles, ParticleSystem::kMaxParticles);
    ASSERT_TRUE(ps->getTexture());
    EXPECT_FALSE(ps->getTexture()->isPlaceholder());

    LogCapture logs;
    EXPECT_EQ(ParticleSystem::create("animation/none.plist"), nullptr);
    EXPECT_TRUE(logs.contains("bad particle file: animation/none.plist"));
}

TEST_F(ParticleTest, ParticleBudgetFromAFileStaysInRange) {
    const ParticleConfig defaults;
    // The count is held between 0 and kMaxParticles, while NaN, which has no place in that order,
    // falls back to the default. Converting a double beyond int's range to int is undefined in
    // C++, so the limit has to apply before the conversion.
    struct Case {
        Value total;
        int expected;
    } cases[] = {
        {Value(80), 80},
        {Value(4294967296.0), ParticleSystem::kMaxParticles},  // an <integer> beyond int
        {Value(1e300), ParticleSystem::kMaxParticles},         // infinite as a float
        {Value(-7), 0},
        {Value(std::nan("")), defaults.totalParticles},
    };
    for (const Case& c : cases) {
        const ValueMap d{{"totalParticles", c.total}};
        EXPECT_EQ(ParticleSystem::configFromDictionary(d).totalParticles, c.expected) << c.total.asString();
    }
}

TEST_F(ParticleTest, FiniteSystemInABatchNodeDrawsThenRemovesItself) {
    ParticleConfig c;
    c.emissionRate = 600;
    c.life = 0.3f;
    c.speed = 0;
    c.startSize = c.endSize = 20;
    c.startColor = c.endColor = Color4F(1, 1, 1, 1);
    c.duration = 0.2f;
    c.totalParticles = 40;
    c.posVar = Vec2(30, 30);
    auto* ps = ParticleSystem::createWithConfig(c, drawtest::solidTexture(8, 8, Color4B(255, 255, 255, 255)));
    ps->setAutoRemoveOnFinish(true);
    auto* batch = ParticleBatchNode::createWithTexture(ps->getTexture(), 25);
    batch->addChild(ps);
    EXPECT_EQ(ps->getTotalParticles(), 25);  // cut to the batch's room
    batch->setPosition(540, 960);
    scene->addChild(batch);

    step(6);  // 0.1 s
    EXPECT_GT(ps->getParticleCount(), 0);
    // Uncapped, 600 per second would emit 60 in 0.1 s, so the batch's limit of 25 is really put to
    // work here.
    EXPECT_LE(ps->getParticleCount(), 25);
    EXPECT_TRUE(ps->isActive());
    int lit = 0;
    // Particles start within 30 of the centre and reach 10 further, so this grid of 19 by 19
    // points spans their whole area.
    for (float y = 960 - 45; y <= 960 + 45; y += 5)
        for (float x = 540 - 45; x <= 540 + 45; x += 5) lit += pixel(x, y).r > 128;
    EXPECT_GT(lit, 10);
    EXPECT_EQ(pixel(540 + 100, 960).r, 0);  // nothing beyond the start box plus half a particle

    // Removal from the batch drops its reference, so the test needs its own to look at the system
    // afterwards.
    ps->retain();
    step(60);  // past the duration and the last particle's life
    EXPECT_TRUE(ps->isFinished());
    EXPECT_EQ(ps->getParent(), nullptr);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(ps->getReferenceCount(), 1u);  // only the test holds it now
    ps->release();
}

TEST_F(ParticleTest, ParticlesMoveFallAndFade) {
    ParticleConfig c;
    c.emissionRate = 1000;
    c.life = 1;
    c.speed = 100;
    c.angle = 0;  // to the right
    c.gravity = Vec2(0, -100);
    c.startSize = 10;
    c.endSize = 10;
    c.startColor = Color4F(1, 1, 1, 1);
    c.endColor = Color4F(1, 1, 1, 0);
    c.duration = 0.01f;
    c.totalParticles = 1;
    auto* ps = ParticleSystem::createWithConfig(c, drawtest::solidTexture(4, 4, Color4B(255, 255, 255, 255)));
    ps->setPosition(300, 1000);
    scene->addChild(ps);
    // At 1000 per second this frame could emit 20, but totalParticles allows one, and the duration
    // of 0.01 s is already over.
    step(1, 0.02f);  // emits one particle
    ASSERT_EQ(ps->getParticleCount(), 1);
    step(25, 0.02f);  // ~0.5 s: x +50, y -12.5, half faded
    draw();
    int brightest = 0;
    // The particle is 10 wide, so column 350 still meets it if its x is a few units off 350.
    // Half-faded white over black reads about 128.
    for (float y = 1000 - 25; y <= 1000; y += 1) brightest = std::max(brightest, pixel(350, y).r);
    EXPECT_NEAR(brightest, 128, 25);
    EXPECT_EQ(pixel(300, 1000).r, 0);
    EXPECT_FALSE(ps->isActive());
    // This brings the clock to about 1.12 s, past the particle's life of 1 s.
    step(30, 0.02f);
    EXPECT_TRUE(ps->isFinished());
    EXPECT_EQ(ps->getParent(), scene);  // no auto-remove: it stays
}

}  // namespace
