// STAND-IN: see HelpScene.h.
#include "HelpScene.h"

#include "base/Log.h"

HelpScene* HelpScene::create() { return make<HelpScene>("HelpScene::create"); }

void HelpScene::initWithUI(int mode) { eng::log("HelpScene::initWithUI %d", mode); }
