// The boss of a level: a sprite at the top of the battle screen that the
// flying swords home on.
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

protected:
    EnemyBase() = default;
};
