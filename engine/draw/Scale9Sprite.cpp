/*
 * Draws one part of a texture as up to nine quads, whose corners keep their size while the rest
 * stretches to the content size. The create overloads lead to createWithTexture, which fixes the
 * picture part and starts the content size from it. draw then derives four cut positions per axis
 * from getCapInsets, on screen and in the picture, and pairs them cell by cell.
 */
#include "draw/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "director/Director.h"
#include "director/Renderer.h"
#include "scene/Texture2D.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create(const std::string& fileName) { return create(fileName, Rect::zero(), Rect::zero()); }

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& rect) {
    return create(fileName, rect, Rect::zero());
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& rect, const Rect& capInsets) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(fileName);
    // The caller's rect was meant for the requested picture, so a placeholder is used whole.
    return createWithTexture(t, t && t->isPlaceholder() ? Rect::zero() : rect, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    s->init();
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    safeAssign(s->_texture, texture);
    s->_rect = rect;
    if (texture && rect.size.width <= 0 && rect.size.height <= 0)
        s->_rect = Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
    s->_insets = capInsets;
    s->setContentSize(s->_rect.size);
    s->autorelease();
    return s;
}

Scale9Sprite::~Scale9Sprite() { safeRelease(_texture); }

void Scale9Sprite::setCapInsets(const Rect& insets) { _insets = insets; }

Rect Scale9Sprite::getCapInsets() const {
    if (_insets.size.width > 0 && _insets.size.height > 0) return _insets;
    float w = _rect.size.width, h = _rect.size.height;
    // Rounded down so the cuts fall on whole pixels; the centre takes the remainder: a width of 32
    // gives caps of 10 and a centre of 12.
    float cw = std::floor(w / 3), ch = std::floor(h / 3);
    return Rect(cw, ch, w - 2 * cw, h - 2 * ch);
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& world, const Color4B& displayed) {
    if (!renderer || !_texture || displayed.a == 0) return;
    const float rw = _rect.size.width, rh = _rect.size.height;
    if (rw <= 0 || rh <= 0) return;
    const Rect in = getCapInsets();
    // Cap sizes in the picture: left, right, top, bottom.
    float left = std::max(0.0f, in.origin.x), right = std::max(0.0f, rw - in.getMaxX());
    float top = std::max(0.0f, in.origin.y), bottom = std::max(0.0f, rh - in.getMaxY());
    const float W = _contentSize.width, H = _contentSize.height;
    if (W <= 0 || H <= 0) return;
    // On screen the caps keep their size unless the content is too small.
    float sx = left + right > W ? W / (left + right) : 1;
    // Caps of 20 and 20 in a height of 30 scale by 0.75 to 15 each; the middle row is then 0 high
    // and is skipped below.
    float sy = top + bottom > H ? H / (top + bottom) : 1;
    const float xs[4] = {0, left * sx, W - right * sx, W};
    const float ys[4] = {0, bottom * sy, H - top * sy, H};  // node space, bottom up
    const float us[4] = {0, left, rw - right, rw};
    const float vs[4] = {rh, rh - bottom, top, 0};  // picture rows matching ys
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect quad(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            // vs falls while ys rises, so vs[row + 1] is the upper picture row of the cell: row 0
            // takes the bottom cap, from rh - bottom to rh.
            Rect tex(_rect.origin.x + us[col], _rect.origin.y + vs[row + 1], us[col + 1] - us[col],
                     vs[row] - vs[row + 1]);
            if (quad.size.width <= 0 || quad.size.height <= 0 || tex.size.width <= 0 || tex.size.height <= 0)
                continue;
            renderer->drawTexturedQuad(_texture, tex, quad, world, displayed, false, false);
        }
}

}  // namespace eng
