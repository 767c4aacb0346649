// The bridge to the host app's Java part: a registry of static methods
// looked up by class, name and signature, called in one of three shapes.
// On the desktop the host registers its own implementations
// (DesktopJavaMethods.h); tests register fakes or leave methods missing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

namespace eng {

// The host app's activity class, in the slash form of class lookups.
constexpr const char* kHostActivityClass = "org/torvane/app/TorvaneActivity";

// The three method shapes, as type signatures.
constexpr const char* kSignatureStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kSignatureVoid = "()V";
constexpr const char* kSignatureIntToInt = "(I)I";

class JavaBridge;
struct JavaMethodEntry;

// A method found by getStaticMethodInfo. It stays callable even if the
// method is unregistered afterwards.
struct JavaMethodInfo {
    std::string className, methodName, signature;
    std::shared_ptr<const JavaMethodEntry> entry;
    explicit operator bool() const { return entry != nullptr; }
};

class JavaBridge {
public:
    // A null result stands for a null Java string.
    using StringMethod = std::function<std::optional<std::string>(const std::string&)>;
    using VoidMethod = std::function<void()>;
    using IntMethod = std::function<int(int)>;

    static JavaBridge* getInstance();

    // Registering again replaces the earlier method of that name and shape.
    void registerStringMethod(const std::string& className, const std::string& name, StringMethod method);
    void registerVoidMethod(const std::string& className, const std::string& name, VoidMethod method);
    void registerIntMethod(const std::string& className, const std::string& name, IntMethod method);
    void unregisterMethod(const std::string& className, const std::string& name, const std::string& signature);
    void clear();

    // Fills `info` and returns true when a static method with exactly this
    // class, name and signature is registered; otherwise clears `info`,
    // logs and returns false.
    bool getStaticMethodInfo(JavaMethodInfo& info, const std::string& className, const std::string& name,
                             const std::string& signature) const;

    // Calls on an empty info or of the wrong shape are logged and return
    // the shape's zero value. A null Java string comes back as "".
    std::string callStaticStringMethod(const JavaMethodInfo& info, const std::string& argument) const;
    void callStaticVoidMethod(const JavaMethodInfo& info) const;
    int callStaticIntMethod(const JavaMethodInfo& info, int argument) const;

private:
    JavaBridge() = default;
    void add(const std::string& className, const std::string& name, const std::string& signature,
             std::shared_ptr<const JavaMethodEntry> entry);

    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex _mutex;
    std::map<Key, std::shared_ptr<const JavaMethodEntry>> _methods;
};

struct JavaMethodEntry {
    JavaBridge::StringMethod stringMethod;
    JavaBridge::VoidMethod voidMethod;
    JavaBridge::IntMethod intMethod;
};

// ---- call-backs from the Java part --------------------------------------------

enum class NativeCallback { ShareSuccess, SharePassLevelSuccess, PaySuccess };
using NativeCallbackHandler = std::function<void(int value)>;

// What runs, on the main thread, when the Java part calls back. Until a
// handler is set (or after it is set to null) the call is only logged.
void setNativeCallbackHandler(NativeCallback which, NativeCallbackHandler handler);

}  // namespace eng

// The native methods the Java part calls, from any thread. Each only posts
// its work to the MainThreadQueue. Arguments: environment, calling object,
// one int; env and caller are unused here.
extern "C" {
__attribute__((visibility("default"))) void Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess(
    void* env, void* caller, int result);
__attribute__((visibility("default"))) void Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess(
    void* env, void* caller, int result);
__attribute__((visibility("default"))) void Java_org_torvane_app_TorvaneActivity_paySuccess(void* env, void* caller,
                                                                                          int productId);
}
