/*
 * Moves a sword towards the registered boss in fixed steps, once the scene transition is over. The
 * boss's position is read afresh at each step, so the sword follows a boss that moves.
 */
#include "SwordAttack.h"

#include <new>

#include "Homing.h"
#include "Manager.h"
#include "base/Ref.h"

SwordAttack* SwordAttack::create() {
    auto* sword = new (std::nothrow) SwordAttack();
    return eng::autoreleaseIfInitialized(sword, sword && sword->init());
}

bool SwordAttack::init() { return eng::Sprite::init(); }

void SwordAttack::onEnterTransitionDidFinish() {
    eng::Sprite::onEnterTransitionDidFinish();
    schedule(&SwordAttack::move, kStepInterval);
}

void SwordAttack::initSword(std::string picture) { setTexture(picture); }

void SwordAttack::move(float) {
    EnemyBase* boss = Manager::getInstance()->getT_m_enemy();
    if (!boss) return;
    battle::homeOneStep(this, boss->getPosition(), kStepLength);
}
