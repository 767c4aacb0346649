/*
 * Drives the boss sprite from its picture to its removal. Neither create nor init gives it a
 * picture, so initEnemy has to run before its size is used. hit passes most of the reaction to
 * AnimationManager, and blowUp ends by clearing the boss in Manager.
 */
#include "EnemyBase.h"

#include <new>

#include "AnimationManager.h"
#include "GameRecord.h"
#include "Manager.h"
#include "actions/Actions.h"
#include "base/Ref.h"

namespace {

// The tutorial boss's hit: its own picture first and last, the hit picture
// in between, 0.2 s a frame.
constexpr const char* kTutorialBoss = "hero/hero1.png";
constexpr const char* kTutorialHit = "level/hitQorven.png";
constexpr int kTutorialHitFrames = 10;
constexpr float kTutorialHitFrameTime = 0.2f;

}  // namespace

EnemyBase* EnemyBase::create() {
    auto* enemy = new (std::nothrow) EnemyBase();
    return eng::autoreleaseIfInitialized(enemy, enemy && enemy->init());
}

bool EnemyBase::init() { return eng::Sprite::init(); }

void EnemyBase::initEnemy(std::string file) { setTexture(file); }

void EnemyBase::hit() {
    AnimationManager* effects = AnimationManager::shareAnimation();
    // The flash is placed in the parent's coordinates, so the boss must already have been added to
    // a node.
    effects->addAttackEffect(getParent(), getPositionX(), getPositionY());
    if (GameRecord::shared()->getNewGuideFlag() == 1) {
        effects->hitEnemyFaceAnimation(this);
    } else if (GameRecord::shared()->getNewGuideFlag() == 0) {
        auto* animation = eng::Animation::create();
        // Frames 2 to 9 show the hit picture, 1.6 s of the 2 s in all.
        for (int frame = 1; frame <= kTutorialHitFrames; ++frame)
            animation->addSpriteFrameWithFile(frame == 1 || frame == kTutorialHitFrames ? kTutorialBoss : kTutorialHit);
        animation->setDelayPerUnit(kTutorialHitFrameTime);
        runAction(eng::Animate::create(animation));
    }
    effects->enemyAction(this, 1);
}

void EnemyBase::blowUp() {
    runAction(eng::Sequence::create(eng::RemoveSelf::create(true),
                                    eng::CallFunc::create([this] { removeFromManager(); })));
}

void EnemyBase::removeFromManager() { Manager::getInstance()->setT_m_enemy(nullptr); }
