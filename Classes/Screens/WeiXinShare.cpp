/*
 * Forwards share requests to static Java methods of the host activity. Each request looks its
 * method up by name and signature first and makes the call only when the lookup succeeds.
 */
#include "WeiXinShare.h"

#include "base/Log.h"
#include "platform/JavaBridge.h"

namespace {

// Looks up a static method of the activity; logs "jni:<name> is null"
// when it is missing.
bool findMethod(eng::JavaMethodInfo& info, const char* name, const char* signature) {
    if (eng::JavaBridge::getInstance()->getStaticMethodInfo(info, eng::kHostActivityClass, name, signature))
        return true;
    eng::log("jni:%s is null", name);
    return false;
}

void callVoid(const char* name) {
    eng::JavaMethodInfo info;
    // info is filled in by the lookup, so it may be used only after findMethod returns true.
    if (findMethod(info, name, eng::kSignatureVoid)) eng::JavaBridge::getInstance()->callStaticVoidMethod(info);
}

}  // namespace

void WeiXinShare::sendToFriend() { callVoid("sendMsgToFriend"); }

void WeiXinShare::sendToTimeLine() { callVoid("sendMsgToTimeLine"); }

void WeiXinShare::passLevelSendToTimeLine(int number) {
    eng::JavaMethodInfo info;
    // The signature must match the Java method exactly, int result included, although the result
    // is dropped.
    if (findMethod(info, "passLevelSendMsgToTimeLine", eng::kSignatureIntToInt))
        eng::JavaBridge::getInstance()->callStaticIntMethod(info, number);
}
