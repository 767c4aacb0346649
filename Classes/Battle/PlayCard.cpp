/*
 * Turns a tile's stored values into what its sprite and label show. The type picks a picture by
 * name, while the number and the box tier go straight to the label and the sprite, so both must be
 * attached before those setters run.
 */
#include "PlayCard.h"

#include <cstdio>

#include "GameRecord.h"
#include "actions/Actions.h"
#include "director/Director.h"
#include "draw/Label.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

const char* const PlayCard::pieceSpriteNames[9] = {
    "sword_piece.png", "crane_piece.png", "fish_piece.png", "horse_piece.png", "blank_piece.png",
    "crossbom_piece.png", "box0_piece.png", "box1_piece.png", "box2_piece.png",
};

const char* PlayCard::spriteName() { return pieceSpriteNames[getTcardType() - 1]; }

float PlayCard::numberFontSize(int n) {
    // One size per count of decimal digits; ten and more digits share the last.
    static const float kSizes[] = {110, 90, 66, 56, 45, 40, 33, 30, 27, 25};
    int digits = 1;
    // 1234 leaves 123, 12 and 1 in turn, so digits ends at 4 and the size is 56.
    for (int rest = n / 10; rest > 0 && digits < 10; rest /= 10) ++digits;
    return kSizes[digits - 1];
}

void PlayCard::setNumber(int n) {
    number = n;
    eng::Label* label = getTlabelTTFCardNumber();
    if (n >= 1) label->setSystemFontSize(numberFontSize(n));
    if (n < 2) {
        label->setString("");
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%i", n);
        label->setString(text);
        // The record's nowLevelScore must be current here, since a later change does not recolour
        // the label until the next setNumber.
        if (n >= GameRecord::shared()->getNowLevelScore() && getTcardType() == CARD_SWORD)
            label->setColor(eng::Color3B(255, 255, 0));
    }
    label->runAction(eng::RotateTo::create(0, 45));
}

void PlayCard::setBoxDisplayMode(BoxDisplayMode m) {
    boxDisplayMode = m;
    const char* picture = m == BOX_DISPLAY_UPGRADED_ONCE    ? "box1_piece.png"
                          : m == BOX_DISPLAY_UPGRADED_TWICE ? "box2_piece.png"
                                                            : nullptr;
    // Mode 0 leaves the sprite with the picture it has.
    if (picture) getTSprite()->setTexture(eng::Director::getInstance()->getTextureCache()->addImage(picture));
}
