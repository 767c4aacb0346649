// The frame most full-screen pages share: the title bar at the top with the
// page's title word, the tall panel under it with its inner panel, and the
// green OK button at the bottom centre with its continue sign and word.
// Positions are taken in the parent, whose content is as wide as the window.
#pragma once

#include <string>

#include "scene/MenuItem.h"

namespace eng {
class Node;
class Scale9Sprite;
class Sprite;
}  // namespace eng

namespace screenframe {

// The title bar "public/title_bg.png" at (parent width / 2, window height -
// 120), with `titleWord` 20 below its middle.
eng::Sprite* addTitleBar(eng::Node* parent, const std::string& titleWord);
// The nine-slice panel of 1060 x 1380 right under a title bar of
// `titleHeight`, and centred in it the 1040 x 1360 inner panel, which is
// returned.
eng::Scale9Sprite* addPanel(eng::Node* parent, float titleHeight);
// The OK button, in a menu at (parent width / 2, button height / 2 + 5).
eng::MenuItemImage* addOkButton(eng::Node* parent, const eng::MenuCallback& callback);

}  // namespace screenframe
