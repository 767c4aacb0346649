// Shared effects on a manual clock: the hit face's frames, the jump, the
// ring, the flash, the tile pulse and the combine burst.
#include <cmath>
#include <string>
#include <vector>

#include "AnimationManager.h"
#include "StartupTestSupport.h"
#include "draw/ParticleSystem.h"

using namespace eng;
using startuptest::endsWith;
using startuptest::StartupTest;

namespace {

// Calls go through one shared object: the target position and tile type stored by
// combineTileTarget are read by later calls, so a burst test sets its own target before the burst.
AnimationManager* am() { return AnimationManager::shareAnimation(); }

// The cast is unchecked, so pass only sprites. A sprite with no texture yields a marker text,
// which lets a test compare "no picture" like a name.
std::string pictureOf(Node* n) {
    auto* s = static_cast<Sprite*>(n);
    return s->getTexture() ? s->getTexture()->getName() : std::string("<empty>");
}

}  // namespace

TEST(EffectsRules, HitPictureNumberOfEveryLevel) {
    // Level -> hit picture, as the level groups give it.
    const int expected[54] = {0,
                              1,  2,  3,  4,  5,  1,  7,  2,  3,  4,  // 1..10
                              11, 1,  2,  7,  3,  4,  17, 2,  3,  4,  // 11..20
                              7,  2,  23, 2,  3,  4,  27, 7,  29, 2,  // 21..30
                              3,  4,  27, 34, 7,  3,  4,  27, 39, 40,  // 31..40
                              3,  7,  4,  27, 39, 46, 2,  4,  7,  27,  // 41..50
                              39, 52, 53};
    // Index 0 of the table is filler, so a level indexes it directly; level 49, used by the hit
    // face test, gives 7.
    for (int level = 1; level <= 53; ++level) {
        EXPECT_EQ(AnimationManager::hitPictureNumber(level), expected[level]) << "level " << level;
    }
}

TEST(EffectsRules, PieceRotationPointsEachQuadrantAtTheTarget) {
    struct Case {
        float ax, ay, r;
    };
    // The expected angle is 180 minus the usual atan2 angle in degrees: (100, 100) gives 180 - 45
    // = 135, and (-100, -100) gives 180 + 135 = 315. Straight left must come out as 360, not 0,
    // and the zero vector as 180.
    for (Case c : {Case{100, 100, 135}, Case{-100, 100, 45}, Case{-100, -100, 315}, Case{100, -100, 225},
                   Case{100, 0, 180}, Case{-100, 0, 360}, Case{0, 50, 90}, Case{0, -50, 270}, Case{0, 0, 180}}) {
        EXPECT_NEAR(AnimationManager::pieceRotation(c.ax, c.ay), c.r, 1e-3f) << c.ax << "," << c.ay;
    }
    EXPECT_EQ(am()->tileName(1), "main/sword_piece.png");
    EXPECT_EQ(am()->tileName(9), "main/box2_piece.png");
    EXPECT_EQ(am()->tileName(5), "");
}

TEST_F(StartupTest, HitFaceShowsTheSelectedLevelsHitPictureAndEndsOnTheBoss) {
    GameRecord* r = GameRecord::shared();
    r->allLevels.assign(53, std::vector<std::string>(10, ""));
    // Rows count from 0 and levels from 1, so row 2 belongs to level 3; column 6 holds the boss
    // picture.
    r->allLevels[2][6] = "enemy/enemy_3.png";
    r->setNowLevel(3);
    // The two levels differ on purpose: the hit picture follows the selected level (49 gives 7),
    // while the face shown before and after it comes from the row of level 3.
    r->setSelectLevel(49);
    auto* boss = Sprite::create("enemy/enemy_1.png");
    scene->addChild(boss);
    am()->hitEnemyFaceAnimation(boss);
    // A step of zero length starts the action at time 0, so the later steps add up to exact times.
    step(1, 0);
    EXPECT_EQ(pictureOf(boss), "enemy/enemy_3.png");
    step(1, 0.3f);  // frame 1
    EXPECT_EQ(pictureOf(boss), "level/enemyAnimationLevel_7.png");
    step(1, 1.5f);  // frame 9 from 1.8 s
    EXPECT_EQ(pictureOf(boss), "enemy/enemy_3.png");
    EXPECT_EQ(boss->getNumberOfRunningActions(), 1u);
    // The clock goes from 1.8 s, where the action still runs, to 2.05 s, where it must have ended
    // without changing the picture again.
    step(1, 0.25f);
    EXPECT_EQ(boss->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(pictureOf(boss), "enemy/enemy_3.png");

    // With no row for the frontier level the boss keeps its own picture.
    r->allLevels.clear();
    auto* other = Sprite::create("enemy/enemy_1.png");
    scene->addChild(other);
    am()->hitEnemyFaceAnimation(other);
    step(1, 0);
    step(1, 2.1f);
    EXPECT_EQ(pictureOf(other), "enemy/enemy_1.png");
}

TEST_F(StartupTest, JumpRisesTurnsAndComesBackToItsStart) {
    Node* boss = Node::create();
    boss->setPosition(300, 900);
    scene->addChild(boss);
    am()->enemyAction(boss, 1);
    am()->enemyAction(boss, 2);  // unknown kinds do nothing
    EXPECT_EQ(boss->getNumberOfRunningActions(), 1u);
    step(1, 0);
    // A quarter second is the top of the jump: 120 above the start, with the full turn of 15
    // degrees.
    step(1, 0.25f);
    EXPECT_NEAR(boss->getPositionY(), 1020, 0.01f);
    EXPECT_NEAR(boss->getRotation(), 15, 0.01f);
    step(1, 0.25f);
    // At 0.6 s the node is back on its start point but still tilted; the turn is undone only
    // afterwards, by 0.85 s. The position is compared exactly, so a jump may leave no drift
    // behind.
    step(1, 0.1f);
    EXPECT_EQ(boss->getPosition(), Vec2(300, 900));
    EXPECT_NEAR(boss->getRotation(), 15, 0.01f);
    step(1, 0.25f);
    EXPECT_NEAR(boss->getRotation(), 0, 0.01f);
    EXPECT_EQ(boss->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(boss->getPosition(), Vec2(300, 900));
}

TEST_F(StartupTest, RingGrowsFadesAndGoesFlashStaysEmpty) {
    am()->addApertureEffect(scene, 100, 200, 2.0f);
    am()->addAttackEffect(scene, 300, 400);
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    // The children are told apart by the order of the two calls above, ring first.
    Node* ring = scene->getChildren().at(0);
    Node* flash = scene->getChildren().at(1);
    EXPECT_EQ(ring->getPosition(), Vec2(100, 200));
    EXPECT_EQ(flash->getPosition(), Vec2(300, 400));
    EXPECT_EQ(pictureOf(flash), "<empty>");
    step(1, 0);
    step(1, 0.05f);
    EXPECT_EQ(pictureOf(flash), "animation/aperture/a1.png");
    EXPECT_EQ(static_cast<Sprite*>(flash)->getTextureRect(), Rect(0, 0, 514, 514));
    // The clock reads 0.35 s. The first picture at 0.05 s and the fourth now fit 0.1 s for each
    // picture.
    step(1, 0.3f);
    EXPECT_EQ(pictureOf(flash), "animation/aperture/a4.png");
    EXPECT_GT(ring->getScale(), 2.0f);
    EXPECT_LT(ring->getOpacity(), 255);
    step(1, 0.15f);  // 0.5 s: the ring is done and removes itself
    step(1, 0.01f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Unlike the ring, the flash sprite stays in the scene after its last picture and only loses
    // its texture.
    step(1, 0.1f);  // 0.61 s: the flash is over and empty again
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().at(0), flash);
    EXPECT_EQ(pictureOf(flash), "<empty>");
}

TEST_F(StartupTest, PulseEndsAtScaleOneWhateverTheScaleBefore) {
    auto* tile = Sprite::create("main/sword_piece.png");
    // Starting at 0.5 shows that the pulse uses absolute scales: a relative one would peak at 0.5
    // * 1.1 = 0.55, not 1.1.
    tile->setScale(0.5f);
    scene->addChild(tile);
    am()->combineTileTarget(tile, 650, 420, 2);
    EXPECT_EQ(am()->getTargetX(), 650);
    EXPECT_EQ(am()->getTargetY(), 420);
    EXPECT_EQ(am()->getTileType(), 2);
    step(1, 0);
    advance(0.2f);
    EXPECT_NEAR(tile->getScale(), 1.1f, 0.01f);
    advance(0.9f);  // second pulse up
    EXPECT_NEAR(tile->getScale(), 1.1f, 0.01f);
    // The total is now 1.4 s, after both pulses; the tile rests at 1, not at the 0.5 it had
    // before.
    advance(0.3f);
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(tile->getScale(), 1.0f);
}

TEST_F(StartupTest, CombineBurstsTheTileIntoPiecesThatFlyToTheLatestTargetAndAreGoneBy1p1s) {
    Node* board = Node::create();
    scene->addChild(board);
    auto* target = Sprite::create("main/fish_piece.png");
    target->setPosition(65, 130);
    board->addChild(target);
    auto* tile = Sprite::create("main/sword_piece.png");
    tile->setPosition(975, 910);  // the board's far corner
    board->addChild(tile);
    tile->retain();  // kept to look at after it is removed
    am()->combineTileTarget(target, 65, 130, 1);
    am()->combineTileOther(board, tile, 8);
    // A second combine target before the burst redirects the pieces.
    am()->combineTileTarget(nullptr, 500, 600, 3);

    step(1, 0);
    // The tile rises 10 in this quarter second, half of the lift. The separateTile test shows the
    // burst taking 20 off the height again, so 910 goes to 930 and back to 910, the point the
    // pieces are measured from.
    advance(0.25f);
    EXPECT_NEAR(tile->getPositionY(), 920, 0.5f);
    advance(0.25f);
    step();
    // The tile is gone; eight pieces started around where it rested.
    EXPECT_EQ(tile->getParent(), nullptr);
    EXPECT_EQ(tile->getNumberOfRunningActions(), 0u);
    tile->release();
    ASSERT_EQ(board->getChildrenCount(), 9u);
    std::vector<float> startDistance;
    for (Node* piece : board->getChildren()) {
        if (piece == target) continue;
        // The burst tile shows a sword, yet its pieces show a fish: the picture follows the type
        // stored last (3), not the tile or the earlier type 1.
        EXPECT_EQ(pictureOf(piece), "main/fish_piece.png");
        EXPECT_FLOAT_EQ(piece->getScale(), 0.4f);
        Vec2 off = piece->getPosition() - Vec2(975, 910);
        EXPECT_LE(std::fabs(off.x), 200.0f);
        EXPECT_LE(std::fabs(off.y), 200.0f);
        // Distances are stored in child order with the target left out. The second loop skips it
        // too, so its index meets the same pieces as long as the order of the children stays
        // unchanged.
        startDistance.push_back(piece->getPosition().distance(Vec2(500, 600)));
    }
    advance(0.5f);
    std::size_t i = 0;
    for (Node* piece : board->getChildren()) {
        if (piece == target) continue;
        // Late in the flight (back-in easing: about 0.4 of the way) each is
        // well on its way to the new target.
        EXPECT_LT(piece->getPosition().distance(Vec2(500, 600)), 0.7f * startDistance[i++]);
    }
    // This brings the total to 1.1 s; after two more frames only the target tile may be left on
    // the board.
    advance(0.1f);
    step(2);
    EXPECT_EQ(board->getChildrenCount(), 1u);
}

TEST_F(StartupTest, BurstParentRemovedDuringTheLiftStillTakesThePieces) {
    // The pieces go to a layer outside the tile's own subtree, which is taken
    // off the scene (and nothing else holds it) while the tile lifts.
    Node* effects = Node::create();
    scene->addChild(effects);
    auto* tile = Sprite::create("main/sword_piece.png");
    tile->setPosition(300, 300);
    scene->addChild(tile);
    tile->retain();  // kept to look at after it is removed
    am()->combineTileTarget(nullptr, 500, 600, 1);
    am()->combineTileOther(effects, tile, 3);
    step(1, 0);
    advance(0.25f);
    // The extra reference spans the removal, so the release below is what leaves the pending burst
    // as sole owner. A burst that kept only a plain pointer would add its pieces to a destroyed
    // node. Don't use effects after this point, as the burst may let it go.
    effects->retain();
    effects->removeFromParent();
    effects->release();  // only the pending burst holds it now
    advance(0.25f);
    step();
    EXPECT_EQ(tile->getParent(), nullptr);
    tile->release();
    step(2);
}

TEST_F(StartupTest, BurstWithoutAPiecePictureOnlyDropsTheTile) {
    auto* tile = Sprite::create("main/sword_piece.png");
    tile->setPosition(100, 100);
    scene->addChild(tile);
    am()->combineTileTarget(nullptr, 0, 0, 5);
    // Called directly, the burst skips the lift and acts at once: the tile sinks by 20, from 100
    // to 80, and stays the scene's only child, with no pieces added.
    am()->separateTile(scene, tile, 8);
    EXPECT_EQ(tile->getPositionY(), 80);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(StartupTest, ParticleBurstSitsInABatchNodeAndRemovesItselfWhenDone) {
    auto* batch = am()->createParticle("animation/explosion1.plist");
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 500);
    ASSERT_EQ(batch->getChildrenCount(), 1u);
    auto* system = dynamic_cast<ParticleSystem*>(batch->getChildren().at(0));
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->isAutoRemoveOnFinish());
    // A batch node draws its children with one texture, so the system must share it.
    EXPECT_EQ(system->getTexture(), batch->getTexture());
    batch->setPosition(540, 960);
    scene->addChild(batch);
    // The longest possible run is the emission time plus the longest particle life. It is read now
    // because the system removes itself when done and the pointer must not be used after that.
    float lifetime = system->getDuration() + system->getConfig().life + system->getConfig().lifeVar;
    step(3);
    EXPECT_GT(system->getParticleCount(), 0);
    advance(lifetime + 0.1f);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getParent(), scene);  // the batch node stays, empty

    LogCapture log;
    // A missing particle file still gives a batch node, only without a system in it, so callers
    // can place the result without a null check.
    auto* missing = am()->createParticle("animation/no_such.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
}
