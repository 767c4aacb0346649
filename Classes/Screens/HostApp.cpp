/*
 * Connects the game with the Android activity in both directions. Going out, each request first
 * looks up a static Java method and calls it only when the lookup succeeds, so a missing method
 * ends in a fixed fallback value or false. Coming in, the three handlers take one int each and
 * reach the game only after registerNativeCallbacks has passed them to the engine. They then feed
 * the achievement check or the stored pool of bought knives.
 */
#include "HostApp.h"

#include "AchieveManager.h"
#include "DBManager.h"
#include "GameRecord.h"
#include "PurchaseScene.h"
#include "Tools.h"
#include "base/Log.h"
#include "director/Director.h"
#include "platform/JavaBridge.h"
#include "scene/Scene.h"

namespace hostapp {

namespace {

// Calls a (String)String method of the activity into `text`; false when
// it is missing.
bool callText(const char* name, const char* argument, std::string& text) {
    auto* bridge = eng::JavaBridge::getInstance();
    eng::JavaMethodInfo info;
    // The lookup fills `info`, which the call below needs. On failure `text` stays untouched and
    // the caller returns its own fallback.
    if (!bridge->getStaticMethodInfo(info, eng::kHostActivityClass, name, eng::kSignatureStringToString))
        return false;
    eng::log("call String %s() succeed", name);
    text = bridge->callStaticStringMethod(info, argument);
    return true;
}

}  // namespace

std::string getInstalltionID() {
    std::string id;
    if (!callText("getAndroidInstalltionID", "haha", id)) return "333";
    eng::log("####### Installtion ID: %s #######", id.c_str());
    return id;
}

std::string getDeviceInf() {
    std::string text;
    if (!callText("getAndroidDeviceInf", "wow", text)) return "111";
    eng::log("******* AndroidDeviceInf: %s *******", text.c_str());
    return text;
}

bool updateGameVersion() {
    auto* bridge = eng::JavaBridge::getInstance();
    eng::JavaMethodInfo info;
    if (!bridge->getStaticMethodInfo(info, eng::kHostActivityClass, "updateGameVersion", eng::kSignatureVoid))
        return false;
    eng::log("call updateGameVersion() succeed");
    bridge->callStaticVoidMethod(info);
    return true;
}

void shareSuccess(int result) {
    if (result == 1) AchieveManager::shareAchieve()->achieveShareCheck(eng::Director::getInstance()->getRunningScene(), 2);
}

void sharePassLevelSuccess(int result) {
    eng::log("sssssssssssss");
    if (result == 1) AchieveManager::shareAchieve()->achieveShareCheck(eng::Director::getInstance()->getRunningScene(), 1);
}

void paySuccess(int productId) {
    const KnifePack* pack = PurchaseScene::packForProduct(productId);
    // An id without a pack ends here, before the database is written.
    if (!pack) return;
    // A pool already near the largest int (an edited database) is held there.
    const long long sum = static_cast<long long>(GameRecord::shared()->getOtherLightning()) + pack->knives;
    // The sum was widened before adding, because int plus int could overflow before heldToInt
    // limits it. A pool of 10 and a pack of 45 store 55.
    DBManager::shareManager()->updateOtherLightningNum(Tools::heldToInt(sum));
}

void registerNativeCallbacks() {
    eng::setNativeCallbackHandler(eng::NativeCallback::ShareSuccess, shareSuccess);
    eng::setNativeCallbackHandler(eng::NativeCallback::SharePassLevelSuccess, sharePassLevelSuccess);
    eng::setNativeCallbackHandler(eng::NativeCallback::PaySuccess, paySuccess);
}

}  // namespace hostapp
