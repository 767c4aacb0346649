// One tile of the battle board: its kind, its number, its cell, the flags of
// the board searches and the tier a treasure box shows, with the sprite that
// shows it in the battle scene's tile layer and the number label drawn on
// that sprite. A plain reference-counted object, not a scene node: the board
// creates tiles with new and destroys them with delete, and the scene graph
// owns the sprite (and through it the label).
#pragma once

#include "base/Ref.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

// The kind of a tile. The same numbers are stored in the saved board and
// index the picture table.
enum CardType {
    CARD_SWORD = 1,
    CARD_CRANE = 2,
    CARD_FISH = 3,
    CARD_HORSE = 4,
    CARD_BLANK = 5,
    CARD_CROSSBOMB = 6,
    CARD_BOX0 = 7,
    CARD_BOX1 = 8,
    CARD_BOX2 = 9,
};

// The tier a treasure box shows; 0 for every tile that is not an upgraded box.
enum BoxDisplayMode {
    BOX_DISPLAY_DEFAULT = 0,
    BOX_DISPLAY_UPGRADED_ONCE = 1,
    BOX_DISPLAY_UPGRADED_TWICE = 2,
};

class PlayCard : public eng::Ref {
public:
    // The picture of each card type, indexed by type - 1 (top of the asset tree).
    static const char* const pieceSpriteNames[9];
    // The font of the number label and its size when the label is made.
    static constexpr const char* kNumberFont = "HiraKakuProN-W6";
    static constexpr float kNumberFontSize = 100;
    // The tag of the number label on the tile's sprite.
    static constexpr int kNumberLabelTag = 8;

    PlayCard() = default;
    ~PlayCard() override = default;

    virtual BoxDisplayMode getBoxDisplayMode() { return boxDisplayMode; }
    virtual eng::Label* getTlabelTTFCardNumber() { return labelTTFCardNumber; }
    virtual void setTlabelTTFCardNumber(eng::Label* label) { labelTTFCardNumber = label; }
    virtual eng::Sprite* getTSprite() { return sprite; }
    virtual void setTSprite(eng::Sprite* s) { sprite = s; }
    virtual int getTcardType() { return cardType; }
    virtual void setTcardType(int type) { cardType = type; }
    virtual int getTcolumn() { return column; }
    virtual void setTcolumn(int c) { column = c; }
    virtual int getTrow() { return row; }
    virtual void setTrow(int r) { row = r; }
    virtual bool getTselected() { return selected; }
    virtual void setTselected(bool s) { selected = s; }
    virtual bool getTbombSelected() { return bombSelected; }
    virtual void setTbombSelected(bool s) { bombSelected = s; }
    virtual bool getTtipSelected() { return tipSelected; }
    virtual void setTtipSelected(bool s) { tipSelected = s; }

    // The picture of the tile's card type (not checked: the type is 1 to 9).
    const char* spriteName();
    int getNumber() const { return number; }
    // Stores n and shows it: font size by its digits (n >= 1), no text below
    // 2, a sword at or above the boss health left turns yellow for good; the
    // label always stands at 45 degrees. The label must exist.
    void setNumber(int n);
    // Stores m; modes 1 and 2 also show the upgraded box pictures. The
    // sprite must exist.
    void setBoxDisplayMode(BoxDisplayMode m);

    // The label's font size for a number of n's digits (n >= 1).
    static float numberFontSize(int n);

private:
    BoxDisplayMode boxDisplayMode = BOX_DISPLAY_DEFAULT;
    int number = 0;
    eng::Label* labelTTFCardNumber = nullptr;
    eng::Sprite* sprite = nullptr;
    int cardType = 0;
    int column = 0;
    int row = 0;
    bool selected = false;
    bool bombSelected = false;
    bool tipSelected = false;
};
