// The game's side of the host app: the static methods it calls on the app's
// activity class through the engine's bridge (a method that is missing is
// not called), and what the app's three native call-backs do. The
// call-backs may come on any thread; the engine hands them to the main
// thread, where their effects run, once each, at the next frame.
#pragma once

#include <string>

namespace hostapp {

// The installation id (getAndroidInstalltionID, passed "haha"); "333"
// when the method is missing, "" for a null text.
std::string getInstalltionID();
// The device description (getAndroidDeviceInf, passed "wow"); "111" when
// the method is missing.
std::string getDeviceInf();
// Asks the app to update the game (updateGameVersion); false when the
// method is missing.
bool updateGameVersion();

// Sets the handlers of the three native call-backs (start-up).
void registerNativeCallbacks();

// The call-backs' effects, on the main thread:
// a share from the share screen succeeded (result 1): share achievement kind 2;
void shareSuccess(int result);
// logs "sssssssssssss"; a level-pass share succeeded (result 1): kind 1;
void sharePassLevelSuccess(int result);
// a payment succeeded: the knives of the product's pack join the bought pool.
void paySuccess(int productId);

}  // namespace hostapp
