// The help pages: a strip of help pictures shown one page at a time with a
// single next button, which slides to the following page and, on the last
// page, leaves for a new battle. The mode selects the pages: the full help
// (mode 0, as far as the frontier level goes), the first-visit help of a
// level (its number), the cross-bomb help (100) and the stacking tip (101).
#pragma once

#include "draw/ScrollView.h"
#include "scene/Layer.h"

namespace eng {
class Ref;
class Texture2D;
}

class HelpScene : public eng::LayerColor, public eng::ScrollViewDelegate {
public:
    // Null when the initialisation fails.
    static HelpScene* create();
    ~HelpScene() override = default;
    // The black page with its title, panel and next button.
    bool init() override;
    // The help creates no scroll view; the notification does nothing.
    void scrollViewDidScroll(eng::ScrollView* view) override;

    // Builds the pages of `mode`.
    void initWithUI(int mode);
    void initScroll(int mode);
    // The next button: slides one page on, or leaves on the last page.
    void menuNext(eng::Ref* sender);

    int getCurrentPage() const { return currentPage; }
    int getPageCount() const { return pageCount; }
    eng::Layer* getPageStrip() const { return pageStrip; }

protected:
    HelpScene() = default;

private:
    // The picture of page `page` (1-based), or null.
    eng::Texture2D* pagePicture(int page) const;
    // The shown page and the next one keep their pictures decoded; the
    // others let go of theirs.
    void keepPagesNearCurrent();

    eng::Layer* pageStrip = nullptr;  // every page of the mode, side by side
    int currentPage = 1;              // 1-based
    int pageCount = 0;                // a count below 1 leaves at the first press
    eng::Size winSize;
};
