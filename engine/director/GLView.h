// The view the director draws into, as plain data: the frame (window) size
// in pixels, the design resolution and how it is fitted into the frame.
// A host (desktop window, headless surface) creates one and hands it to the
// director, which owns it.
#pragma once

#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"

namespace eng {

enum class ResolutionPolicy {
    // The design size is stretched to the frame, each axis on its own.
    EXACT_FIT,
    // Uniform scale that fills the frame; the overflow is cropped.
    NO_BORDER,
    // Uniform scale that shows all of the design size; bars fill the rest.
    SHOW_ALL,
    // The design height always fits; the width follows the frame's aspect.
    FIXED_HEIGHT,
    // The design width always fits; the height follows the frame's aspect.
    FIXED_WIDTH,
};

class GLView : public Ref {
public:
    static GLView* create(const std::string& title = "", const Size& frameSize = Size(1080, 1920));

    void setTitle(const std::string& title) { _title = title; }
    const std::string& getTitle() const { return _title; }

    // Window size in pixels.
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return _frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy adjusted it (the director's window size).
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    // Pixels per design unit on each axis.
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The rectangle of the frame (pixels, origin top-left) showing the design area.
    const Rect& getViewportRect() const { return _viewport; }
    // The part of the design area that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // A frame pixel (origin top-left, y down) to design coordinates (origin
    // bottom-left, y up).
    Vec2 convertFrameToDesign(const Vec2& framePoint) const;

private:
    GLView() = default;
    void update();

    std::string _title;
    Size _frameSize{1080, 1920};
    Size _requestedDesign{1080, 1920};
    Size _designSize{1080, 1920};
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    float _scaleX = 1, _scaleY = 1;
    Rect _viewport{0, 0, 1080, 1920};
};

}  // namespace eng
