// The home screen, the first screen of every start: background music, the
// title artwork with a light sweeping across the title word, and the login
// to the game server. A login reply whose "id" is "7" hands over to the
// host app's version update and the screen stays; any other reply, and
// every failure, leads 2.0 s later to the daily reward on the first start
// of a calendar day, else to the battle.
#pragma once

#include <string>

#include "scene/Layer.h"

namespace eng {
class HttpClient;
class HttpResponse;
class Label;
class Scene;
}  // namespace eng

class HomeScene : public eng::Layer {
public:
    // A new scene holding a fresh home screen.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static HomeScene* create();
    ~HomeScene() override;
    // Builds the screen and sends the login; false only when the layer
    // itself cannot be made.
    bool init() override;

    // The login reply (main thread).
    void onHttpRequestCompleted(eng::HttpClient* client, eng::HttpResponse* response);
    // The routing step, run once by the 2.0 s one-shot.
    void updateOnce(float dt);
    // The host app's version update; nothing when its method is missing.
    void updateVersion();
    std::string getInstalltionID();
    std::string getDeviceInf();

    // The hidden label holding the reply's status line.
    eng::Label* getStatusLabel() const { return statusLabel; }

protected:
    HomeScene() = default;

    eng::Label* statusLabel = nullptr;
};
