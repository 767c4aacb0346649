#pragma once
// Draws one manifest picture in its style.

#include "Canvas.h"
#include "Manifest.h"

#include <memory>

namespace assetgen {

// The caption split into its optional leading colour and the rest.
struct Caption {
    RGBA colour;
    bool hasColour = false;
    std::string text;  // may be a symbol "@name"
};

Caption splitCaption(const std::string& caption);
// A stable colour for a picture without one, from its path.
RGBA colourForPath(const std::string& path);

std::unique_ptr<Canvas> drawPicture(const PictureEntry& e, Fonts& fonts);

}  // namespace assetgen
