// STAND-IN: see DialogScene.h.
#include "DialogScene.h"

#include "base/Log.h"

DialogScene* DialogScene::create() { return make<DialogScene>("DialogScene::create"); }

void DialogScene::initUI(std::string t1, std::string t2, std::string t3, int type) {
    text1 = std::move(t1);
    text2 = std::move(t2);
    text3 = std::move(t3);
    dialogType = type;
    eng::log("DialogScene::initUI %d", type);
}
