#pragma once
// Draws one manifest picture in its style.

#include "Canvas.h"
#include "Manifest.h"

#include <memory>

namespace assetgen {

// The caption split into its optional leading colour, its options and the
// rest. Options are "key=value" words between the colour and the text:
//   area=X,Y,W,H     the style is drawn in that part of the picture, the rest
//                    stays transparent
//   face=#rrggbb     buttons: the face inside the rim (the caption colour)
//   top=#rrggbb      backgrounds: the colour at the top ...
//   bottom=#rrggbb   ... and at the bottom (in place of the derived ones)
//   right=F,#rrggbb  panels and frames: from F (0..1) of the width to the
//                    right edge the fill has this colour
//   border=#rrggbb   frames: the border colour
struct Caption {
    RGBA colour;
    bool hasColour = false;
    std::string text;  // may be a symbol "@name"

    bool hasArea = false;
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;
    bool hasFace = false;
    RGBA face;
    bool hasTop = false, hasBottom = false;
    RGBA top, bottom;
    bool hasRight = false;
    float rightFrom = 1;
    RGBA right;
    bool hasBorder = false;
    RGBA border;
};

// False with a message when an option is malformed or unknown, or an area
// leaves a picture of `width` x `height`.
bool parseCaption(const std::string& caption, int width, int height, Caption& out, std::string& error);
// A stable colour for a picture without one, from its path.
RGBA colourForPath(const std::string& path);

std::unique_ptr<Canvas> drawPicture(const PictureEntry& e, Fonts& fonts);

}  // namespace assetgen
