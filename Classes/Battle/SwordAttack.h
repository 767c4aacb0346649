// A sword projectile: one flies from each sword tile of a tapped group
// towards the boss and carries the damage it deals. It homes on the boss
// registered in the battle registry, 18 units every 0.02 s, and never stops
// by itself: the battle's per-frame boss check removes it when it hits, and
// the battle removes every sword left when the boss dies or the turns run
// out.
#pragma once

#include <string>

#include "scene/Sprite.h"

class SwordAttack : public eng::Sprite {
public:
    // Units a sword moves per step, and seconds between steps.
    static constexpr float kStepLength = 18.0f;
    static constexpr float kStepInterval = 0.02f;

    // Null when the initialisation fails.
    static SwordAttack* create();
    bool init() override;
    // Starts the flight once the sword has entered the running scene.
    void onEnterTransitionDidFinish() override;

    virtual int getTkill_hp() const { return kill_hp; }
    virtual void setTkill_hp(int hp) { kill_hp = hp; }

    // Shows the picture `picture`.
    void initSword(std::string picture);
    // One step towards the registered boss; nothing while none is registered
    // (the boss has blown up).
    void move(float dt);

protected:
    SwordAttack() = default;

private:
    int kill_hp = 0;
};
