#include "platform/DesktopJavaMethods.h"

#include <sys/utsname.h>

#include <cstdio>
#include <random>
#include <vector>

#include "base/Log.h"
#include "base/FileUtils.h"
#include "platform/JavaBridge.h"

namespace eng {

namespace {

constexpr const char* kIdFileName = "installation-id";
// The most of that file read: an id is 36 bytes and a line end. A file
// that holds more is replaced as an unreadable one is.
constexpr std::size_t kIdFileBytes = 4096;

// Accepts 36 characters with dashes at positions 8, 13, 18 and 23 and lower-case hex digits
// elsewhere. Upper-case digits are refused, and the version digit is not checked.
bool looksLikeId(const std::string& s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = s[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID in lower-case text.
std::string makeId() {
    std::random_device rd;
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(rd());
    // The high half of byte 6 becomes the version, 4, and the top two bits of byte 8 become the
    // variant, binary 10. For example 0xab turns into 0x4b in byte 6, and 0xff into 0xbf in byte
    // 8.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    // 32 hex digits, 4 dashes and the terminating zero make 37.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return out;
}

}  // namespace

std::string desktopInstallationId(const std::string& dir) {
    auto* fu = FileUtils::getInstance();
    std::string path = dir + kIdFileName;
    std::vector<unsigned char> data;
    fu->getDataFromFile(path, data, kIdFileBytes);
    std::string id(data.begin(), data.end());
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    if (looksLikeId(id)) return id;
    if (fu->isFileExist(path)) log("installation id in %s is unreadable; making a new one", path.c_str());
    id = makeId();
    if (!fu->writeStringToFile(id + "\n", path)) log("installation id could not be kept in %s", path.c_str());
    return id;
}

std::string desktopDeviceDescription() {
    struct utsname u;
    // uname can fail, and the fields of `u` are then not filled in, so a fixed word is returned
    // instead.
    if (::uname(&u) != 0) return "desktop";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

void registerDesktopJavaMethods(std::function<void()> onExit) {
    auto* bridge = JavaBridge::getInstance();
    const std::string cls = kHostActivityClass;
    // The string argument is ignored. The writable path is asked for at each call, so a directory
    // set after registration is still honoured.
    bridge->registerStringMethod(cls, "getAndroidInstalltionID", [](const std::string&) {
        return std::optional<std::string>(desktopInstallationId(FileUtils::getInstance()->getWritablePath()));
    });
    bridge->registerStringMethod(cls, "getAndroidDeviceInf",
                                 [](const std::string&) { return std::optional<std::string>(desktopDeviceDescription()); });
    bridge->registerVoidMethod(cls, "updateGameVersion", [] { log("host: asked to update the game version"); });
    // The call-back is captured by value because the lambda outlives this function; an empty one
    // is allowed and leaves just the log line.
    bridge->registerVoidMethod(cls, "exit", [onExit] {
        log("host: asked to exit");
        if (onExit) onExit();
    });
    bridge->registerIntMethod(cls, "SMS_SDKBuy", [](int product) {
        log("host: payment for product %d asked; reported as paid", product);
        Java_org_torvane_app_TorvaneActivity_paySuccess(nullptr, nullptr, product);
        return 0;
    });
    bridge->registerVoidMethod(cls, "sendMsgToFriend", [] {
        log("host: share with a friend asked; reported as shared");
        Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess(nullptr, nullptr, 1);
    });
    bridge->registerVoidMethod(cls, "sendMsgToTimeLine", [] {
        log("host: share on the timeline asked; reported as shared");
        Java_com_orlenta_game_zq_wxapi_WXEntryActivity_shareSuccess(nullptr, nullptr, 1);
    });
    bridge->registerIntMethod(cls, "passLevelSendMsgToTimeLine", [](int number) {
        log("host: level-pass share of picture %d asked; reported as shared", number);
        Java_com_orlenta_game_zq_wxapi_WXEntryActivity_sharePassLevelSuccess(nullptr, nullptr, 1);
        return 0;
    });
}

}  // namespace eng
