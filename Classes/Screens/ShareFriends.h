// The share screen, opened from the battle's bottom bar: a letter inviting
// the player to share the game, a button that sends the invitation to one
// friend, one that posts it on the timeline, and a close button back to
// the battle. A share the host app reports as done grants the share
// achievement (HostApp.h).
#pragma once

#include "scene/Layer.h"

namespace eng {
class Ref;
class Scene;
}  // namespace eng

class ShareFriends : public eng::Layer {
public:
    // A new scene holding a fresh ShareFriends.
    static eng::Scene* createScene();
    // Null when the initialisation fails.
    static ShareFriends* create();
    bool init() override;

    // The yellow button: the invitation to one friend. The screen stays.
    void menuShare(eng::Ref* sender);
    // The green button: the invitation on the timeline. The screen stays.
    void menuShowFriends(eng::Ref* sender);
    // Close: back to a new battle scene.
    void closeFun(eng::Ref* sender);

protected:
    ShareFriends() = default;
};
