// STAND-IN: see MapScene.h.
#include "MapScene.h"

eng::Scene* MapScene::createScene() { return wrap(create()); }

MapScene* MapScene::create() { return make<MapScene>("MapScene::createScene"); }
