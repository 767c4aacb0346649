#include "EnemyBase.h"

#include <new>

#include "base/Ref.h"

EnemyBase* EnemyBase::create() {
    auto* enemy = new (std::nothrow) EnemyBase();
    return eng::autoreleaseIfInitialized(enemy, enemy && enemy->init());
}

bool EnemyBase::init() { return eng::Sprite::init(); }

void EnemyBase::initEnemy(std::string file) { setTexture(file); }
