// A picture that flies from where the caller put it to a target point and
// removes itself: the stars and hearts of a stacked sword group, flying from
// the heroes' seats into the stacked tile.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "scene/Sprite.h"

class LogoAwardAttack : public eng::Sprite {
public:
    // Null when the initialisation fails.
    static LogoAwardAttack* create();
    ~LogoAwardAttack() override = default;
    bool init() override;

    virtual int getTlogoAwardType() const { return logoAwardType; }
    virtual void setTlogoAwardType(int type) { logoAwardType = type; }

    // Shows `file`, keeps `type` and starts the flight to `target`: 1.5 s
    // for type 2 (a heart), 1.0 s for any other (a star); then the sprite
    // removes itself. The caller places and adds it, before or after.
    void initLogoAwardAttack(std::string file, int type, eng::Vec2 target);

    // Seconds of the flight of each type.
    static float flightTime(int type) { return type == 2 ? 1.5f : 1.0f; }

protected:
    LogoAwardAttack() = default;

private:
    int logoAwardType = 0;
};
