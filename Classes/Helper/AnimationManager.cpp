/*
 * Plays the game's visual effects on nodes the caller passes in. The animating methods start
 * engine actions and return at once, so the effect runs over the following frames, and passing
 * sprites are removed by a callback at the end of their sequence. Merging tiles takes two calls
 * that share state: combineTileTarget stores the landing point and tile type, and combineTileOther
 * later bursts another tile into pieces that fly there, so the target call must come first. A null
 * node makes an effect do nothing visible.
 */
#include "AnimationManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "AssetNames.h"
#include "ChineseRead.h"
#include "GameRecord.h"
#include "Tools.h"
#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "draw/ParticleSystem.h"
#include "scene/Sprite.h"

namespace {

bool isOneOf(int v, std::initializer_list<int> list) {
    for (int x : list)
        if (v == x) return true;
    return false;
}

const eng::Color3B kBrown(146, 52, 0);

eng::Label* systemLabel(const std::string& text, float size) {
    return eng::Label::createWithSystemFont(text, "Arial", size);
}

}  // namespace

AnimationManager* AnimationManager::shareAnimation() {
    // Pending callbacks capture `this`, so the instance has to outlive every running action; it is
    // never freed.
    static AnimationManager* instance = new AnimationManager();
    return instance;
}

eng::ParticleBatchNode* AnimationManager::createParticle(const std::string& plistFile) {
    auto* system = eng::ParticleSystem::create(plistFile);
    // When the file fails to load, the caller gets a batch with no system in it. Otherwise the
    // batch takes the system's own texture, which its children must share. Only the system removes
    // itself when finished; the batch stays with its owner.
    if (!system) return eng::ParticleBatchNode::createWithTexture(nullptr, 500);
    system->setAutoRemoveOnFinish(true);
    auto* batch = eng::ParticleBatchNode::createWithTexture(system->getTexture(), 500);
    batch->addChild(system);
    return batch;
}

// Maps a level to the number in its hit picture's file name, so several levels can share one: 30
// gives 2, while 5, which is in no list, stays 5.
int AnimationManager::hitPictureNumber(int level) {
    // Later tests override earlier ones (49 is in the last two and gets 7).
    int k = level;
    if (isOneOf(level, {1, 6, 12})) k = 1;
    if (isOneOf(level, {2, 8, 13, 18, 22, 24, 30, 47})) k = 2;
    if (isOneOf(level, {3, 9, 15, 19, 25, 31, 36, 41})) k = 3;
    if (isOneOf(level, {4, 10, 16, 20, 26, 32, 37, 43, 48})) k = 4;
    if (isOneOf(level, {27, 33, 38, 44, 50})) k = 27;
    if (isOneOf(level, {39, 45, 49, 51})) k = 39;
    if (isOneOf(level, {7, 14, 21, 28, 35, 42, 49})) k = 7;
    return k;
}

void AnimationManager::hitEnemyFaceAnimation(eng::Sprite* enemy) {
    if (!enemy) return;
    GameRecord* record = GameRecord::shared();
    char hit[64];
    std::snprintf(hit, sizeof hit, "level/enemyAnimationLevel_%d.png", hitPictureNumber(record->getSelectLevel()));

    // The boss picture of the frontier level; without a loaded row for it
    // the boss keeps the picture it shows now.
    auto* animation = eng::Animation::create();
    eng::SpriteFrame* boss = nullptr;
    // Level 0 wraps to a huge index here; the tests below reject it before any row is read.
    std::size_t row = std::size_t(record->getNowLevel() - 1);
    if (record->getNowLevel() >= 1 && row < record->allLevels.size() && record->allLevels[row].size() > 6 &&
        !record->allLevels[row][6].empty()) {
        boss = eng::SpriteFrame::create(record->allLevels[row][6]);
    } else {
        eng::log("hitEnemyFaceAnimation: no boss picture for level %d", record->getNowLevel());
        boss = enemy->getSpriteFrame();
    }
    // One boss frame, eight hit frames and the boss again make 10 frames of 0.2 s, so the hit face
    // shows from 0.2 s to 1.8 s. Without a restore the last frame stays on screen, so it must be
    // the boss.
    animation->addSpriteFrame(boss);
    for (int i = 1; i <= 8; ++i) animation->addSpriteFrameWithFile(hit);
    animation->addSpriteFrame(boss);
    animation->setDelayPerUnit(0.2f);
    animation->setRestoreOriginalFrame(false);
    enemy->runAction(eng::Animate::create(animation));
}

void AnimationManager::enemyAction(eng::Node* enemy, int kind) {
    if (!enemy || kind != 1) return;
    // The landing point is read now and used as an absolute target, so the enemy must be at its
    // resting place when this is called. The hop, pause and straightening take 0.85 s in all.
    eng::Vec2 p = enemy->getPosition();
    enemy->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateBy::create(0.25f, 15.0f), eng::MoveTo::create(0.25f, eng::Vec2(p.x, p.y + 120))),
        eng::MoveTo::create(0.25f, p), eng::DelayTime::create(0.1f), eng::RotateTo::create(0.25f, 0.0f)));
}

void AnimationManager::addApertureEffect(eng::Node* parent, float x, float y, float scale) {
    if (!parent) return;
    auto* ring = eng::Sprite::create("animation/aperture/thin.png");
    ring->setPosition(x, y);
    ring->setScale(scale);
    parent->addChild(ring, 0);
    // ScaleBy multiplies the scale set above: a ring at 2.0 grows to 2.6 while it fades.
    ring->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleBy::create(0.5f, 1.3f), eng::FadeOut::create(0.5f)),
        eng::CallFuncN::create([this](eng::Node* n) { removeSprite(n); })));
}

void AnimationManager::addAttackEffect(eng::Node* parent, float x, float y) {
    if (!parent) return;
    auto* animation = eng::Animation::create();
    char name[64];
    for (int i = 1; i <= 6; ++i) {
        std::snprintf(name, sizeof name, res::APERTURE_FRAME, i);
        animation->addSpriteFrame(eng::SpriteFrame::create(name, eng::Rect(0, 0, 514, 514)));
    }
    // Six frames of 0.1 s; restoring then puts back the frame of the empty sprite, so nothing is
    // seen after 0.6 s.
    animation->setDelayPerUnit(0.1f);
    animation->setRestoreOriginalFrame(true);
    auto* flash = eng::Sprite::create();
    flash->setPosition(x, y);
    parent->addChild(flash, 0);
    flash->runAction(eng::Animate::create(animation));
}

void AnimationManager::removeSprite(eng::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

// Stores the landing point and type before the null test, so they are set even without a tile.
// There is one such set: a second call before the pieces spawn redirects them. The tile itself
// swells to 1.1 and back twice, 1.4 s in all.
void AnimationManager::combineTileTarget(eng::Node* tile, float x, float y, int type) {
    targetX = x;
    targetY = y;
    tileType = type;
    if (!tile) return;
    tile->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.1f), eng::DelayTime::create(0.3f),
                              eng::ScaleTo::create(0.2f, 1.0f)),
        2));
}

void AnimationManager::combineTileOther(eng::Node* parent, eng::Node* tile, int pieces) {
    if (!tile) return;
    // The tile is the action's target, so it is alive when the calls run; the
    // parent may be anywhere else in the tree, so the call holds it until the
    // action is gone.
    std::shared_ptr<eng::Node> held;
    if (parent) {
        parent->retain();
        // Copies of the callback share this one retain, and the custom deleter releases it once,
        // when the last copy goes.
        held.reset(parent, [](eng::Node* p) { p->release(); });
    }
    // separateTile has to run before removeSprite, as it places the pieces around the tile's
    // position.
    tile->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateBy::create(0.5f, 15.0f), eng::MoveBy::create(0.5f, eng::Vec2(0, 20))),
        eng::CallFuncN::create([this, held, pieces](eng::Node* n) { separateTile(held.get(), n, pieces); }),
        eng::CallFuncN::create([this](eng::Node* n) { removeSprite(n); })));
}

// Takes the piece's offset from the target and gives the rotation, counted clockwise, that turns
// the picture's right side to the target. An offset of (100, 100) makes a = 45 and gives 135;
// (-100, 100) gives 45, (-100, -100) gives 315 and (100, -100) gives 225.
float AnimationManager::pieceRotation(float ax, float ay) {
    // atan2 of the magnitudes is atan(|ay / ax|) without the division, so
    // ax = 0 is defined too; a piece on the target itself gets 180.
    float a = std::atan2(std::fabs(ay), std::fabs(ax)) * 180.0f / float(M_PI);
    if (ay > 0) return ax > 0 ? 180.0f - a : a;
    return ax < 0 ? 360.0f - a : a + 180.0f;
}

void AnimationManager::separateTile(eng::Node* parent, eng::Node* tile, int pieces) {
    if (!tile) return;
    // Undoes the lift of 20 from combineTileOther, so the pieces scatter around the tile's former
    // place.
    tile->setPositionY(tile->getPositionY() - 20);
    std::string picture = tileName(tileType);
    if (!parent || picture.empty()) return;
    // Copied here, so a later combineTileTarget does not turn pieces already on their way.
    eng::Vec2 target(targetX, targetY);
    for (int i = 0; i < pieces; ++i) {
        auto* piece = eng::Sprite::create(picture);
        piece->setScale(0.4f);
        // The remainder is 0 to 400, so each offset lies from -200 to 200. Positions are used
        // unconverted, so the tile's coordinates must be those of `parent`.
        float dx = float(lrand48() % 401 - 200);
        float dy = float(lrand48() % 401 - 200);
        piece->setPosition(tile->getPositionX() + dx, tile->getPositionY() + dy);
        piece->setRotation(pieceRotation(piece->getPositionX() - targetX, piece->getPositionY() - targetY));
        parent->addChild(piece, 0);
        piece->runAction(eng::Sequence::create(eng::EaseBackIn::create(eng::MoveTo::create(0.6f, target)),
                                               eng::CallFuncN::create([this](eng::Node* n) { removeSprite(n); })));
    }
}

std::string AnimationManager::tileName(int type) {
    switch (type) {
        case 1: return res::main_sword_piece;
        case 2: return res::main_crane_piece;
        case 3: return res::main_fish_piece;
        case 4: return res::main_horse_piece;
        case 7: return res::main_box0_piece;
        case 8: return res::main_box1_piece;
        case 9: return res::main_box2_piece;
        // Types 5 and 6 end here too; the empty name makes separateTile skip the pieces.
        default: return "";
    }
}

void AnimationManager::showSprite(eng::Node* sprite) {
    if (sprite) sprite->setVisible(true);
}

// Swings the scale between 1.0 and 0.75, 1.4 s a cycle, until the action is stopped or the node
// removed. showGuide starts it through a callback, because an endless action cannot be a step of a
// Sequence.
void AnimationManager::delayShowHand(eng::Node* node) {
    if (!node) return;
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.7f, 1.0f), eng::ScaleTo::create(0.7f, 0.75f))));
}

void AnimationManager::showGuide(eng::Node* parent, float x, float y, int guideStep) {
    if (!parent || guideStep < 1 || guideStep > 3) return;
    ChineseRead* words = ChineseRead::getInstance();

    auto* ring = eng::Sprite::create(res::guide_guide_quan_1);
    ring->setVisible(false);
    ring->setPosition(x, y);
    ring->setScale(4.0f);
    parent->addChild(ring, 0, kGuideRingTag);
    // This is the unscaled size, so the starting scale of 4 does not push the hand, arrow and
    // panel outwards.
    eng::Size ringSize = ring->getContentSize();
    ring->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f),
                                          eng::CallFuncN::create([this](eng::Node* n) { showSprite(n); }),
                                          eng::ScaleTo::create(0.3f, 0.75f),
                                          eng::CallFuncN::create([this](eng::Node* n) { delayShowHand(n); })));

    auto* hand = eng::Sprite::create(res::guide_guide_hand_1);
    hand->setVisible(false);
    hand->setPosition(x + ringSize.width / 4, y - ringSize.height / 4);
    parent->addChild(hand, 0, kGuideHandTag);
    // Runs beside the endless stroke below, so the hand is already moving while hidden for the
    // first 0.4 s. The two moves cancel out, which keeps the hand from drifting.
    hand->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f),
                                          eng::CallFuncN::create([this](eng::Node* n) { showSprite(n); })));
    // Step 1 pauses 1.0 s between strokes (a null step is skipped).
    hand->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveBy::create(0.7f, eng::Vec2(30, -30)), eng::MoveBy::create(0.7f, eng::Vec2(-30, 30)),
        guideStep == 1 ? eng::DelayTime::create(1.0f) : nullptr)));

    auto* panel = eng::Sprite::create(res::guide_guide_panel_1);
    panel->setPosition(x, y + ringSize.height / 2 + 300);
    parent->addChild(panel, 0, kGuidePanelTag);
    eng::Size p = panel->getContentSize();
    auto addText = [&](const char* key, float dy) {
        auto* text = systemLabel(words->ChineseWord(key), 60);
        text->setColor(eng::Color3B(255, 0, 0));
        text->setPosition(p.width / 2, p.height / 2 + dy);
        panel->addChild(text);
    };
    if (guideStep == 1) {
        addText("quvenkayingdao1", 70);
        addText("quvenkayingdao2", -20);
    } else {
        addText(guideStep == 2 ? "dianjishangshengyiceng" : "dianjigongji", 0);
    }

    auto* arrow = eng::Sprite::create(res::guide_guide_arrow_1);
    arrow->setPosition(x, y + ringSize.height / 2 + 110);
    arrow->setRotation(90.0f);
    parent->addChild(arrow, 0, kGuideArrowTag);
}

void AnimationManager::operationDataShowAnimation(eng::Node* parent, float x, float y, int column, bool stacked,
                                                  int number, int kind) {
    if (!parent) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    auto* numberLabel = systemLabel(Tools::a2u(digits), 110);
    // `stacked` wins over `kind`, and any kind but 1 gives the third word.
    const char* key = stacked ? "quvenka" : (kind == 1 ? "daji" : "jingyan");
    auto* wordLabel = systemLabel(ChineseRead::getInstance()->ChineseWord(key), 80);
    parent->addChild(numberLabel);
    parent->addChild(wordLabel);

    // A tile in column 0 at x = 60 gets its labels at 225; column 7 shifts them 165 the other way.
    float dx = column == 0 ? 165.0f : (column == 7 ? -165.0f : 0.0f);
    numberLabel->setPosition(x + dx, y + 340);
    wordLabel->setPosition(x + dx, y + 260);
    // Both labels rise by the same 80, so they keep their distance, and each removes itself after
    // 0.7 s.
    for (eng::Node* label : {static_cast<eng::Node*>(numberLabel), static_cast<eng::Node*>(wordLabel)}) {
        label->runAction(eng::Sequence::create(eng::EaseOut::create(eng::MoveBy::create(0.7f, eng::Vec2(0, 80)), 0.5f),
                                               eng::CallFuncN::create([this](eng::Node* n) { removeSprite(n); })));
    }
}

void AnimationManager::achieveTipAnomation(eng::Node* parent, int award) {
    if (!parent) return;
    auto* director = eng::Director::getInstance();
    eng::Vec2 o = director->getVisibleOrigin();
    eng::Size v = director->getVisibleSize();

    auto* panel = eng::Sprite::create(res::achieve_Notice_panel_22);
    eng::Size p = panel->getContentSize();
    float y = o.y + v.height - 300;
    // Starts just past the right edge. With a visible width of 1000 from 0 and a panel 400 wide,
    // the centre goes from 1200 in to 900, waits 2 s, moves back to 1020 and is removed there, 2.8
    // s after the start.
    panel->setPosition(o.x + v.width + p.width / 2, y);
    parent->addChild(panel, 0);

    auto* title = systemLabel(ChineseRead::getInstance()->ChineseWord("xinchengjiu"), 50);
    title->setColor(kBrown);
    title->setPosition(p.width / 2, p.height / 2 + 30);
    panel->addChild(title);

    auto* knife = eng::Sprite::create(res::hero_lightning_flag);
    knife->setPosition(p.width / 2 - 150, p.height / 2);
    panel->addChild(knife);

    char text[24];
    std::snprintf(text, sizeof text, "+%d", award);
    auto* amount = systemLabel(text, 50);
    amount->setColor(kBrown);
    amount->setPosition(p.width / 2 - 50, p.height / 2 - 30);
    panel->addChild(amount);

    panel->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, eng::Vec2(o.x + v.width - p.width / 2 + 100, y)),
                                           eng::DelayTime::create(2.0f),
                                           eng::MoveTo::create(0.3f, eng::Vec2(o.x + v.width + p.width / 2 - 180, y)),
                                           eng::CallFuncN::create([this](eng::Node* n) { removeSprite(n); })));
}
