// What the menu screens share: the frame they are drawn in (the backdrop,
// the title bar with the screen's title word, the panel right under the bar
// and the close button at the bottom centre), the texts they draw, the way
// a screen hands over to another one, and bounded reads of row tables.
#pragma once

#include <cstddef>
#include <string>

#include "GameRecord.h"
#include "base/Geometry.h"
#include "draw/TableView.h"
#include "scene/MenuItem.h"

namespace eng {
class Label;
class Node;
class Scale9Sprite;
class Scene;
class Sprite;
}  // namespace eng

namespace screen {

// Height of every panel under the title bar.
constexpr float kPanelHeight = 1380;
// The brown of the screens' texts.
constexpr eng::Color3B kTextBrown(146, 52, 0);
// Font names the screens ask for (mapped by the font table).
inline constexpr const char* kArial = "Arial";
inline constexpr const char* kHeiti = "黑体";

// The frame, added to `layer` in this order for a window (w, h):
// "public/background.png" at (w/2, h/2); the title bar "public/title_bg.png"
// at (w/2, h - 120) carrying `titleWord` at (barW/2, barH/2 - 20); the
// nine-slice `panelPicture` of `panelWidth` x kPanelHeight right under the
// bar, at (w/2, h - barH - kPanelHeight/2); the close button
// "public/closebtnbg.png" (pressed "public/closebtnbg_p.png") calling
// `close`, in a menu that puts its centre at (w/2, itemH/2 + 5), with
// "public/closeimage.png" at (240, itemH/2) and "public/closeword.png" at
// (itemW/2 + 90, itemH/2) on it. Returns the panel.
eng::Scale9Sprite* addFrame(eng::Node* layer, const eng::Size& win, const std::string& titleWord,
                            const std::string& panelPicture, float panelWidth, const eng::MenuCallback& close);
// A nine-slice `picture` of `size` at `position`, added to `parent`.
eng::Scale9Sprite* addNineSlice(eng::Node* parent, const std::string& picture, const eng::Size& size,
                                const eng::Vec2& position);

// A vertical table as large as `panel`, anchored at its lower-left corner at
// (0, 0) inside it, rows filled from the top, with `source` and `delegate`;
// added to the panel and loaded (showing its top).
eng::TableView* addTable(eng::Node* panel, eng::TableViewDataSource* source, eng::TableViewDelegate* delegate);
// The cell to fill for a row: a recycled one or a new one, emptied.
eng::TableViewCell* freshCell(eng::TableView* table);

// A system-font label of UTF-8 `text` in `font` at `size`, tinted `color`.
eng::Label* label(const std::string& text, const char* font, float size, const eng::Color3B& color);
// The same for a GBK text, shown through Tools::a2u.
eng::Label* gbkLabel(const std::string& gbkText, const char* font, float size, const eng::Color3B& color);

// A new scene holding `layer` (none when it is null).
eng::Scene* sceneWith(eng::Node* layer);
// Replaces the running scene with a new scene holding `layer`. A null
// layer (its factory failed) is logged under `what` and the running scene
// stays, so a failed build never leaves an empty screen.
void showLayer(eng::Node* layer, const char* what);
// The close buttons: Audio::playMenuCansel, then a new battle scene
// replaces the running one.
void closeToBattle();

// Column `column` of row `row`, or "" when the table has no such cell.
const std::string& cellText(const RowTable& rows, std::size_t row, std::size_t column);

}  // namespace screen
