/*
 * Launches an orb on a random Bezier curve that ends at a hero portrait. The target is read from
 * the registry at launch, so the portrait backgrounds must be registered first, and the path stays
 * fixed if a portrait moves later.
 */
#include "shadowExp.h"

#include <cstdlib>
#include <new>

#include "Manager.h"
#include "actions/Actions.h"
#include "base/Ref.h"
#include "director/Director.h"

shadowExp* shadowExp::create() {
    auto* orb = new (std::nothrow) shadowExp();
    return eng::autoreleaseIfInitialized(orb, orb && orb->init());
}

bool shadowExp::init() { return eng::Sprite::init(); }

int shadowExp::getRandomNumber(int a, int b) {
    // lrand48 gives 0 to 2^31 - 1, so r runs from 0 towards 1: with a = 10 and b = 20, r = 0.57
    // gives 15.7, cut to 15.
    float r = static_cast<float>(lrand48()) / 2147483648.0f;
    return static_cast<int>(r * static_cast<float>(b - a) + static_cast<float>(a));
}

void shadowExp::initShadowExp(std::string picture, int type) {
    setTexture(picture);
    shadowType = type;

    const eng::Size window = eng::Director::getInstance()->getWinSize();
    const eng::Size own = getContentSize();
    eng::BezierConfig curve;
    for (eng::Vec2* control : {&curve.controlPoint1, &curve.controlPoint2}) {
        int x = getRandomNumber(int(own.width / 2), int(window.width - own.width / 2));
        int y = getRandomNumber(int(own.height / 2), int(window.height - own.height / 2));
        *control = eng::Vec2(float(x), float(y));
    }
    Manager* registry = Manager::getInstance();
    eng::Sprite* portrait = type == 3   ? registry->getT_m_firstHero_bg()
                            : type == 2 ? registry->getT_m_secondHero_bg()
                            : type == 4 ? registry->getT_m_thirdHero_bg()
                                        : nullptr;
    // This point is in the portrait's parent space, so the orb must use the same space to land on
    // it.
    curve.endPosition = portrait ? portrait->getPosition() : eng::Vec2();
    runAction(eng::Sequence::create(eng::BezierTo::create(kFlightTime, curve), eng::RemoveSelf::create()));
}
