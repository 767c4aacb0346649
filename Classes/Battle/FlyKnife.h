// The thrown knife: once fired it homes on the target point kept in the
// battle registry, 50 units every 0.02 s, until the battle's per-frame
// check sees it over the point and stops it. A knife that passes the point
// turns back on its next step.
#pragma once

#include <string>

#include "scene/Sprite.h"

class FlyKnife : public eng::Sprite {
public:
    // Units a knife moves per step, and seconds between steps.
    static constexpr float kStepLength = 50.0f;
    static constexpr float kStepInterval = 0.02f;

    // Null when the initialisation fails.
    static FlyKnife* create();
    ~FlyKnife() override = default;
    bool init() override;

    // Shows the picture `file`.
    void initKnife(std::string file);
    // Starts and stops the homing steps.
    void fireKnife();
    void stopFireKnife();
    // One step towards the registry's target point.
    void move(float dt);

protected:
    FlyKnife() = default;
};
