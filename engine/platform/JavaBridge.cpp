/*
 * Keeps a table of callable functions standing in for static Java methods, and passes calls from
 * the Java part on to handlers on the main thread. Outgoing calls take two steps:
 * getStaticMethodInfo finds an entry, then the call function matching its shape runs it. Incoming
 * calls enter through the exported C functions, which queue work that looks up its handler when it
 * runs. The table and the handlers each have a mutex, held only while they are read or changed, so
 * registered functions and handlers run unlocked and may call back into this code.
 */
#include "platform/JavaBridge.h"

#include "base/Log.h"
#include "base/MainThreadQueue.h"

namespace eng {

JavaBridge* JavaBridge::getInstance() {
    // Never deleted, so the bridge stays usable while other static objects are destroyed at
    // program end.
    static JavaBridge* instance = new JavaBridge();
    return instance;
}

void JavaBridge::add(const std::string& className, const std::string& name, const std::string& signature,
                     std::shared_ptr<const JavaMethodEntry> entry) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The signature is part of the key, so one name can be registered in several shapes side by
    // side. Replacing an entry leaves alone any JavaMethodInfo that already shares the old one.
    _methods[Key(className, name, signature)] = std::move(entry);
}

void JavaBridge::registerStringMethod(const std::string& className, const std::string& name, StringMethod method) {
    auto e = std::make_shared<JavaMethodEntry>();
    // Only the function for this shape is set. The other two stay empty, which is how the call
    // functions detect a call of the wrong shape.
    e->stringMethod = std::move(method);
    add(className, name, kSignatureStringToString, std::move(e));
}

void JavaBridge::registerVoidMethod(const std::string& className, const std::string& name, VoidMethod method) {
    auto e = std::make_shared<JavaMethodEntry>();
    e->voidMethod = std::move(method);
    add(className, name, kSignatureVoid, std::move(e));
}

void JavaBridge::registerIntMethod(const std::string& className, const std::string& name, IntMethod method) {
    auto e = std::make_shared<JavaMethodEntry>();
    e->intMethod = std::move(method);
    add(className, name, kSignatureIntToInt, std::move(e));
}

void JavaBridge::unregisterMethod(const std::string& className, const std::string& name,
                                  const std::string& signature) {
    std::lock_guard<std::mutex> lock(_mutex);
    _methods.erase(Key(className, name, signature));
}

void JavaBridge::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _methods.clear();
}

bool JavaBridge::getStaticMethodInfo(JavaMethodInfo& info, const std::string& className, const std::string& name,
                                     const std::string& signature) const {
    std::shared_ptr<const JavaMethodEntry> entry;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _methods.find(Key(className, name, signature));
        // Sharing the entry under the lock keeps it alive if another thread unregisters the method
        // right afterwards.
        if (it != _methods.end()) entry = it->second;
    }
    info = JavaMethodInfo{};
    if (!entry) {
        log("java bridge: no static method %s.%s %s", className.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    info.className = className;
    info.methodName = name;
    info.signature = signature;
    info.entry = std::move(entry);
    return true;
}

std::string JavaBridge::callStaticStringMethod(const JavaMethodInfo& info, const std::string& argument) const {
    // Tests the stored function, not the signature text, so an info that was never filled and one
    // of another shape both end here.
    if (!info.entry || !info.entry->stringMethod) {
        log("java bridge: %s is not a (String)String method", info.methodName.c_str());
        return "";
    }
    std::optional<std::string> result = info.entry->stringMethod(argument);
    return result ? *result : std::string();
}

void JavaBridge::callStaticVoidMethod(const JavaMethodInfo& info) const {
    if (!info.entry || !info.entry->voidMethod) {
        log("java bridge: %s is not a ()V method", info.methodName.c_str());
        return;
    }
    info.entry->voidMethod();
}

int JavaBridge::callStaticIntMethod(const JavaMethodInfo& info, int argument) const {
    if (!info.entry || !info.entry->intMethod) {
        log("java bridge: %s is not an (I)I method", info.methodName.c_str());
        return 0;
    }
    return info.entry->intMethod(argument);
}

// ---- native call-backs --------------------------------------------------------

namespace {

std::mutex handlerMutex;
// Indexed by the value of NativeCallback, so a new enumerator needs a larger array as well as a
// case in callbackName.
NativeCallbackHandler handlers[3];

const char* callbackName(NativeCallback which) {
    switch (which) {
        case NativeCallback::ShareSuccess: return "shareSuccess";
        case NativeCallback::SharePassLevelSuccess: return "sharePassLevelSuccess";
        case NativeCallback::PaySuccess: return "paySuccess";
    }
    return "?";
}

// Runs on the main thread: the handler is read when the work runs.
void postCallback(NativeCallback which, int value) {
    MainThreadQueue::getInstance()->post([which, value] {
        NativeCallbackHandler handler;
        {
            std::lock_guard<std::mutex> lock(handlerMutex);
            // Copied so that it can be called after the lock is released. The mutex is not
            // recursive, and a handler that sets a new handler would otherwise deadlock.
            handler = handlers[static_cast<int>(which)];
        }
        if (handler)
            handler(value);
        else
            log("%s(%d): nothing handles it yet", callbackName(which), value);
    });
}

}  // namespace

void setNativeCallbackHandler(NativeCallback which, NativeCallbackHandler handler) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    handlers[static_cast<int>(which)] = std::move(handler);
}

}  // namespace eng

extern "C" {

// The Java runtime finds native methods by exported name: Java_, then package, class and method
// joined by underscores. Renaming either side alone breaks the link, and extern "C" keeps the C++
// compiler from altering the name.
void Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess(void*, void*, int result) {
    eng::postCallback(eng::NativeCallback::ShareSuccess, result);
}

void Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess(void*, void*, int result) {
    eng::postCallback(eng::NativeCallback::SharePassLevelSuccess, result);
}

// Belongs to the class named by kHostActivityClass, so the two must change together. The handler
// receives the product id as its value, where the share calls pass a result.
void Java_org_torvane_app_TorvaneActivity_paySuccess(void*, void*, int productId) {
    eng::postCallback(eng::NativeCallback::PaySuccess, productId);
}

}
