// An experience orb: one flies from each fish, crane or horse tile of a
// tapped group whose battle seat holds a hero, on a random curve to that
// seat's portrait, and removes itself on arrival. It carries the kind of
// tile it came from and the experience it stands for; the battle grants
// the experience itself and never reads it back.
#pragma once

#include <string>

#include "scene/Sprite.h"

class shadowExp : public eng::Sprite {
public:
    // Seconds of the flight to the portrait.
    static constexpr float kFlightTime = 1.0f;

    // Null when the initialisation fails.
    static shadowExp* create();
    bool init() override;

    virtual int getTshadowType() const { return shadowType; }
    virtual void setTshadowType(int type) { shadowType = type; }
    virtual int getTadd_Exp() const { return add_Exp; }
    virtual void setTadd_Exp(int exp) { add_Exp = exp; }

    // Shows the picture `picture`, keeps the kind `type` (3 fish, 2 crane,
    // 4 horse) and starts the flight: a cubic curve through two random
    // points of the window to the portrait background of seat 1, 2 or 3
    // (the origin for any other kind), in 1 s, then the orb removes itself.
    // The flight starts from wherever the orb stands when it first runs.
    void initShadowExp(std::string picture, int type);
    // A random integer from a to b - 1 from lrand48 in single precision; b
    // only for the draws that round up to 1.
    static int getRandomNumber(int a, int b);

protected:
    shadowExp() = default;

private:
    int shadowType = 0;
    int add_Exp = 0;
};
