// STAND-IN: see SwordAttack.h.
#include "SwordAttack.h"

#include <new>

#include "base/Ref.h"

SwordAttack* SwordAttack::create() {
    auto* sword = new (std::nothrow) SwordAttack();
    return eng::autoreleaseIfInitialized(sword, sword && sword->init());
}

bool SwordAttack::init() { return eng::Sprite::init(); }

void SwordAttack::initSword(std::string picture) { setTexture(picture); }
