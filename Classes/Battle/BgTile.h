// The holder of one board cell's mask sprite in the stencil of the board's
// clipping node. The battle scene keeps one per cell for its whole life.
#pragma once

#include "base/Ref.h"

namespace eng {
class Sprite;
}

class BgTile : public eng::Ref {
public:
    BgTile() = default;
    ~BgTile() override = default;

    virtual eng::Sprite* getTSprite() { return sprite; }
    virtual void setTSprite(eng::Sprite* s) { sprite = s; }

private:
    eng::Sprite* sprite = nullptr;
};
