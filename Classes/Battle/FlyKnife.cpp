/*
 * Repeats a homing step on a timer between fireKnife and stopFireKnife.
 */
#include "FlyKnife.h"

#include <new>

#include "Homing.h"
#include "Manager.h"
#include "base/Ref.h"

FlyKnife* FlyKnife::create() {
    auto* knife = new (std::nothrow) FlyKnife();
    return eng::autoreleaseIfInitialized(knife, knife && knife->init());
}

bool FlyKnife::init() { return eng::Sprite::init(); }

void FlyKnife::initKnife(std::string file) { setTexture(file); }

void FlyKnife::fireKnife() { schedule(&FlyKnife::move, kStepInterval); }

void FlyKnife::stopFireKnife() { unschedule(&FlyKnife::move); }

// The target is read afresh each step. From 0 towards 120 the knife goes 50, 100, 150, then back
// to 100.
void FlyKnife::move(float) { battle::homeOneStep(this, Manager::getInstance()->getT_m_playCardPoint(), kStepLength); }
