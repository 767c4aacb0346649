// STAND-IN experience orb: a sprite that carries the kind of tile it came
// from and the experience it stands for. It does not fly yet; the flight to
// the hero portrait replaces this file under the same name.
#pragma once

#include <string>

#include "scene/Sprite.h"

class shadowExp : public eng::Sprite {
public:
    // Null when the initialisation fails.
    static shadowExp* create();
    bool init() override;

    virtual int getTshadowType() const { return shadowType; }
    virtual void setTshadowType(int type) { shadowType = type; }
    virtual int getTadd_Exp() const { return add_Exp; }
    virtual void setTadd_Exp(int exp) { add_Exp = exp; }

    // Shows the picture `picture` and keeps the kind `type` (3 fish, 2
    // crane, 4 horse).
    void initShadowExp(std::string picture, int type);

protected:
    shadowExp() = default;

private:
    int shadowType = 0;
    int add_Exp = 0;
};
