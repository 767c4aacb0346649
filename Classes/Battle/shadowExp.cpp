// STAND-IN: see shadowExp.h.
#include "shadowExp.h"

#include <new>

#include "base/Ref.h"

shadowExp* shadowExp::create() {
    auto* orb = new (std::nothrow) shadowExp();
    return eng::autoreleaseIfInitialized(orb, orb && orb->init());
}

bool shadowExp::init() { return eng::Sprite::init(); }

void shadowExp::initShadowExp(std::string picture, int type) {
    setTexture(picture);
    shadowType = type;
}
