// The weapon-found page, laid over the battle after a treasure box gave a
// weapon piece: it names the hero and the weapon tier, shows the weapon
// and its effect, the hero's three weapon slots with every weapon it now
// holds, and the hero's picture. It blocks every touch to the battle; its
// continue button returns to a new battle scene.
#pragma once

#include "scene/Layer.h"

class HeroWeapon : public eng::Layer {
public:
    // Null when the initialisation fails.
    static HeroWeapon* create();
    ~HeroWeapon() override;
    bool init() override;

    // Builds the page for hero `heroNumber` and the weapon kind found
    // (1 copper, 2 silver, 3 gold). Called once, right after create.
    void initWithUI(int heroNumber, int kind);
    // The continue button.
    void removeSelfLayerFromParent(eng::Ref* sender);

protected:
    HeroWeapon() = default;
};
