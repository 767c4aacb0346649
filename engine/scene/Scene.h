// The root of a screen. Its content size is the window size; the director
// runs one scene at a time.
#pragma once

#include "scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace eng
