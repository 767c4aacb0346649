// The desktop program's stand-ins for the host app's Java methods,
// registered on the activity class (kHostActivityClass):
//   getAndroidInstalltionID (String)String  a random id made once and kept
//                                           in "installation-id" in the
//                                           writable directory
//   getAndroidDeviceInf     (String)String  the system's name, release and
//                                           machine, e.g. "Linux 6.1.0 x86_64"
//   updateGameVersion       ()V             logged
//   exit                    ()V             logged, then `onExit`
//   SMS_SDKBuy              (I)I            logged; reports the payment as
//                                           made (paySuccess with the id)
//   sendMsgToFriend, sendMsgToTimeLine ()V  logged; report a successful share
//   passLevelSendMsgToTimeLine (I)I         logged; reports a successful
//                                           level-pass share
// The reports go through the native call-backs, so they arrive on the main
// thread at the next frame, as from the real app.
#pragma once

#include <functional>
#include <string>

namespace eng {

void registerDesktopJavaMethods(std::function<void()> onExit);

// The installation id kept in `dir` (ending with "/"), made on first use.
std::string desktopInstallationId(const std::string& dir);
std::string desktopDeviceDescription();

}  // namespace eng
