/*
 * Moves a label through one timed sequence and then takes the whole word off the screen. init must
 * have set the start point and the label before floatInOut uses them.
 */
#include "FloatWord.h"

#include <new>

#include "actions/Actions.h"
#include "base/Ref.h"
#include "director/Director.h"
#include "draw/Label.h"

FloatWord* FloatWord::create(const std::string& text, int fontSize, eng::Vec2 start) {
    auto* word = new (std::nothrow) FloatWord();
    return eng::autoreleaseIfInitialized(word, word && word->init(text, fontSize, start));
}

bool FloatWord::init(const std::string& text, int fontSize, eng::Vec2 start) {
    if (!eng::Node::init()) return false;
    startPoint = start;
    label = eng::Label::createWithSystemFont(text, "Verdana-Bold", float(fontSize), eng::Size::zero(),
                                             eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    label->setPosition(start);
    addChild(label);
    return true;
}

void FloatWord::floatInOut(float speed, float delay, std::function<void()> callback) {
    const float centre = eng::Director::getInstance()->getVisibleSize().width / 2;
    // speed is a duration, so a larger value moves the word more slowly: speed 0.5 and delay 1
    // take 2 s in all. Both moves keep the start height.
    label->runAction(eng::Sequence::create(
        eng::MoveTo::create(speed, eng::Vec2(centre, startPoint.y)), eng::DelayTime::create(delay),
        eng::MoveTo::create(speed, eng::Vec2(0, startPoint.y)), eng::CallFunc::create([this] {
            // The parent may hold the last reference: the word goes when the
            // frame's pool drains, after this step.
            retain();
            // This hands the reference just taken to the pool, so the count is balanced.
            autorelease();
            removeFromParentAndCleanup(true);
        }),
        eng::CallFunc::create(std::move(callback))));
}
