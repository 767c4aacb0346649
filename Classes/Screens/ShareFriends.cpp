// STAND-IN: see ShareFriends.h.
#include "ShareFriends.h"

eng::Scene* ShareFriends::createScene() { return wrap(create()); }

ShareFriends* ShareFriends::create() { return make<ShareFriends>("ShareFriends::createScene"); }
