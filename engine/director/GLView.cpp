/*
 * Fits a requested design resolution into a frame and maps frame points back to design units.
 * Creation and every change of frame size, design size or policy end in update, which derives the
 * scales, the adjusted design size and the viewport together, so the other methods just read
 * consistent results.
 */
#include "director/GLView.h"

#include <algorithm>
#include <cmath>

namespace eng {

GLView* GLView::create(const std::string& title, const Size& frameSize) {
    auto* v = new GLView();
    v->_title = title;
    v->_frameSize = frameSize;
    v->update();
    v->autorelease();
    return v;
}

void GLView::setFrameSize(const Size& size) {
    _frameSize = size;
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Sizes of zero or less are ignored, because update divides by them.
    if (width <= 0 || height <= 0) return;
    _requestedDesign = Size(width, height);
    _policy = policy;
    update();
}

void GLView::update() {
    // Restart from the request: the FIXED policies overwrite one side of _designSize, and a second
    // update must not build on that result.
    _designSize = _requestedDesign;
    if (_frameSize.width <= 0 || _frameSize.height <= 0) {
        _scaleX = _scaleY = 1;
        _viewport = Rect(0, 0, _designSize.width, _designSize.height);
        return;
    }
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    switch (_policy) {
        case ResolutionPolicy::EXACT_FIT:
            break;
        case ResolutionPolicy::NO_BORDER:
            // A 1080x2160 frame with a 1080x1920 design gives scales 1 and 1.125; taking 1.125
            // makes the viewport 1215 wide, starting at x = -67.5.
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designSize.width = std::ceil(_frameSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designSize.height = std::ceil(_frameSize.height / _scaleY);
            break;
    }
    float vw = _designSize.width * _scaleX;
    float vh = _designSize.height * _scaleY;
    _viewport = Rect((_frameSize.width - vw) / 2, (_frameSize.height - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    if (_policy == ResolutionPolicy::NO_BORDER)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NO_BORDER) {
        // With those numbers 1080 / 1.125 = 960 units are visible, starting at x = (1080 - 960) /
        // 2 = 60.
        Size v = getVisibleSize();
        return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
    }
    return Vec2(0, 0);
}

Vec2 GLView::convertFrameToDesign(const Vec2& p) const {
    float x = (p.x - _viewport.origin.x) / _scaleX;
    float yDown = (p.y - _viewport.origin.y) / _scaleY;
    return Vec2(x, _designSize.height - yDown);
}

}  // namespace eng
