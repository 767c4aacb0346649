// STAND-IN: see PurchaseScene.h.
#include "PurchaseScene.h"

eng::Scene* PurchaseScene::createScene() { return wrap(create()); }

PurchaseScene* PurchaseScene::create() { return make<PurchaseScene>("PurchaseScene::createScene"); }
