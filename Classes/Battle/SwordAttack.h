// STAND-IN sword projectile: a sprite that carries the damage it deals to
// the boss. It does not fly yet; the flight towards the boss replaces this
// file under the same name.
#pragma once

#include <string>

#include "scene/Sprite.h"

class SwordAttack : public eng::Sprite {
public:
    // Null when the initialisation fails.
    static SwordAttack* create();
    bool init() override;

    virtual int getTkill_hp() const { return kill_hp; }
    virtual void setTkill_hp(int hp) { kill_hp = hp; }

    // Shows the picture `picture`.
    void initSword(std::string picture);

protected:
    SwordAttack() = default;

private:
    int kill_hp = 0;
};
