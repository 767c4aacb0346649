// The boss of a level: a sprite at the top of the battle screen that the
// flying swords home on. It reacts to hits and blows up when beaten; the
// rules of its health live in the battle scene.
#pragma once

#include <string>

#include "scene/Sprite.h"

class EnemyBase : public eng::Sprite {
public:
    // Null when the initialisation fails.
    static EnemyBase* create();
    ~EnemyBase() override = default;
    bool init() override;

    // Shows the picture `file`.
    void initEnemy(std::string file);
    // The hit reaction: the attack flash at the boss, the hit face (the
    // tutorial's own frames during the tutorial), the tilt and jump.
    void hit();
    // The boss leaves its parent (with cleanup), then the registry.
    void blowUp();
    // The registry holds no boss any more.
    void removeFromManager();

protected:
    EnemyBase() = default;
};
