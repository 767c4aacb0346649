/*
 * Starts a one-way flight as soon as the picture is set; the type chooses its duration, and the
 * sprite's removal is the last step of the same sequence.
 */
#include "LogoAwardAttack.h"

#include <new>

#include "actions/Actions.h"
#include "base/Ref.h"

LogoAwardAttack* LogoAwardAttack::create() {
    auto* award = new (std::nothrow) LogoAwardAttack();
    return eng::autoreleaseIfInitialized(award, award && award->init());
}

bool LogoAwardAttack::init() { return eng::Sprite::init(); }

void LogoAwardAttack::initLogoAwardAttack(std::string file, int type, eng::Vec2 target) {
    setTexture(file);
    logoAwardType = type;
    runAction(eng::Sequence::create(eng::MoveTo::create(flightTime(type), target), eng::RemoveSelf::create()));
}
