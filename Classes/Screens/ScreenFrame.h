// The frame most screens share: the title bar with the screen's title, the
// nine-slice panels, the one button at the bottom centre and the brown
// "Arial" texts.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "scene/MenuItem.h"

namespace eng {
class Label;
class Node;
class Scale9Sprite;
class Sprite;
}  // namespace eng

namespace screenframe {

// The colour of the frame's texts.
inline const eng::Color3B kBrown(146, 52, 0);

// "public/title_bg.png" at `position` in `parent`, holding `title` 20
// below its middle.
eng::Sprite* addTitleBar(eng::Node* parent, const eng::Vec2& position, const std::string& title);

// A nine-slice of `file` with the content size `size`.
eng::Scale9Sprite* makePanel(const std::string& file, const eng::Size& size);

// The bottom button: an image item (`normal`, `pressed`) calling `callback`,
// with `picture` at (240, h/2) and `word` at (w/2 + 90, h/2) on it, alone in
// a menu at (x, item height/2 + 5) added to `parent`.
eng::MenuItemImage* addBottomButton(eng::Node* parent, float x, const std::string& normal, const std::string& pressed,
                                    const std::string& picture, const std::string& word,
                                    const eng::MenuCallback& callback);

// The frame of a notice screen on a window-sized `layer` (w x h):
// "public/background.png" at (w/2, h/2), the title bar with `title` at
// (w/2, h - 120), the 1060 x 1380 panel "public/publicbg2.png" right under
// it holding the 1040 x 1360 inner panel "public/Notice_panel_5.png" at its
// centre, and the green OK button calling `ok`.
struct NoticeFrame {
    eng::Scale9Sprite* panel;
    eng::Scale9Sprite* inner;
};
NoticeFrame addNoticeFrame(eng::Node* layer, const std::string& title, const eng::MenuCallback& ok);

// The two lines of a notice in its inner panel (size 70, kBrown): `first`
// at (w/2 - 100, h/2 + 300), `second` at (w/2, h/2 - 50); UTF-8 texts.
void addNoticeLines(eng::Node* inner, const std::string& first, const std::string& second);

// A system-font "Arial" label of `size` in kBrown.
eng::Label* brownLabel(const std::string& text, float size);

}  // namespace screenframe
