/*
 * Builds a scene as large as the director's window, placed by its lower-left corner but rotated
 * and scaled about its centre.
 */
#include "scene/Scene.h"

#include "director/Director.h"

namespace eng {

Scene* Scene::create() {
    auto* s = new Scene();
    return autoreleaseIfInitialized(s, s->init());
}

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
