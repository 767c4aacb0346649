// What the screens of the menus and the level flow share: the frame they
// are drawn in (the backdrop, the title bar with the screen's title word,
// the panel right under the bar and the one button at the bottom centre),
// the notice frame of the reward screens, the texts they draw, the way a
// screen hands over to another one, and bounded reads of row tables.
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

// "public/title_bg.png" at `position` in `parent`, holding the picture
// `titleWord` 20 below its middle.
eng::Sprite* addTitleBar(eng::Node* parent, const eng::Vec2& position, const std::string& titleWord);
// The same at (parent width / 2, window height - 120).
eng::Sprite* addTitleBar(eng::Node* parent, const std::string& titleWord);

// A nine-slice of `file` with the content size `size`.
eng::Scale9Sprite* makePanel(const std::string& file, const eng::Size& size);
// A nine-slice `picture` of `size` at `position`, added to `parent`.
eng::Scale9Sprite* addNineSlice(eng::Node* parent, const std::string& picture, const eng::Size& size,
                                const eng::Vec2& position);

// An image item (`normal`, `pressed`) calling `callback`, carrying `picture`
// at (pictureX, h/2) and `word` at (w/2 + wordShift, h/2).
eng::MenuItemImage* decoratedButton(const std::string& normal, const std::string& pressed, const std::string& picture,
                                    const std::string& word, const eng::MenuCallback& callback, float pictureX = 240,
                                    float wordShift = 90);

// The bottom button: the decorated button of `picture` and `word`, alone in
// a menu at (x, item height/2 + lift) added to `parent`.
eng::MenuItemImage* addBottomButton(eng::Node* parent, float x, const std::string& normal, const std::string& pressed,
                                    const std::string& picture, const std::string& word,
                                    const eng::MenuCallback& callback, float lift = 5);

// The frame, added to `layer` in this order for a window (w, h):
// "public/background.png" at (w/2, h/2); the title bar at (w/2, h - 120)
// carrying `titleWord`; the nine-slice `panelPicture` of `panelWidth` x
// kPanelHeight right under the bar, at (w/2, h - barH - kPanelHeight/2);
// the close button "public/closebtnbg.png" (pressed "public/closebtnbg_p.png")
// calling `close`, with "public/closeimage.png" and "public/closeword.png".
// Returns the panel.
eng::Scale9Sprite* addFrame(eng::Node* layer, const eng::Size& win, const std::string& titleWord,
                            const std::string& panelPicture, float panelWidth, const eng::MenuCallback& close);

// Size of the tall panel of the level result and the share screen.
constexpr float kTallPanelWidth = 1068;
constexpr float kTallPanelHeight = 1660;
// Their frame on a window-sized `layer` (w x h): "public/background.png" at
// (w/2, h/2), the title bar with `titleWord` at (w/2, h - 120) and the
// nine-slice "public/publicbg1.png" of kTallPanelWidth x kTallPanelHeight
// right under the bar. Returns the panel.
eng::Scale9Sprite* addTallFrame(eng::Node* layer, const std::string& titleWord);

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
// The notice frame's two panels alone, right under a title bar of
// `titleHeight`, centred in the parent's width.
NoticeFrame addNoticePanel(eng::Node* parent, float titleHeight);
// The green OK button ("hero/continue_flag.png" and "public/ok.png" on it),
// in a menu at (parent width / 2, button height / 2 + 5).
eng::MenuItemImage* addOkButton(eng::Node* parent, const eng::MenuCallback& ok);

// The two lines of a notice in its inner panel (size 70, kTextBrown):
// `first` at (w/2 - 100, h/2 + 300), `second` at (w/2, h/2 - 50); UTF-8 texts.
void addNoticeLines(eng::Node* inner, const std::string& first, const std::string& second);

// A vertical table as large as `panel`, anchored at its lower-left corner at
// (0, 0) inside it, rows filled from the top, with `source` and `delegate`;
// added to the panel and loaded (showing its top).
eng::TableView* addTable(eng::Node* panel, eng::TableViewDataSource* source, eng::TableViewDelegate* delegate);
// The cell to fill for a row: a recycled one or a new one, emptied.
eng::TableViewCell* freshCell(eng::TableView* table);
// A vertical offset of `view` kept within its content, in
// [view height - content height, 0], where the view settles after a bounce.
float withinContent(const eng::ScrollView* view, float offset);

// A system-font label of UTF-8 `text` in `font` at `size`, tinted `color`.
eng::Label* label(const std::string& text, const char* font, float size, const eng::Color3B& color);
// The same for a GBK text, shown through Tools::a2u.
eng::Label* gbkLabel(const std::string& gbkText, const char* font, float size, const eng::Color3B& color);
// A system-font "Arial" label of `size` in kTextBrown.
eng::Label* brownLabel(const std::string& text, float size);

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
