// STAND-IN: see RankingScene.h.
#include "RankingScene.h"

eng::Scene* RankingScene::createScene() { return wrap(create()); }

RankingScene* RankingScene::create() { return make<RankingScene>("RankingScene::createScene"); }
