// The layout check: draws a node tree with the software renderer as a frame
// would, keeps what each node drew, and finds the texts a player cannot read
// well: a label outside the screen or outside the picture it stands on,
// drawn over another picture or another label, covered by a picture drawn
// after it, or too close in colour to what lies under it; and pictures
// outside the screen or outside the nine-slice panel they are placed on.
//
// Terms:
// - The ink of a label is its texels of at least half alpha, sampled every
//   other pixel in world space (clipped as the frame clips it). A label's
//   box is the box of its ink: the text as the player sees it, without the
//   blank line spacing and trailing blanks of its layout box.
// - A picture is any other node that draws (sprites, nine-slice panels,
//   colour layers, progress timers); particle systems are left out.
// - Where a picture is opaque: its texel alpha times its opacity is at
//   least half.
// - The picture a label stands on is the last picture drawn before it that
//   is opaque at the centre of the label's box.
// - A touch-blocking overlay (the game's modal layers) starts a new layer:
//   what is drawn above it (a pop-up, a page laid over a screen) may hide
//   what lies below. Overlaps and covers are only looked for within one
//   layer, and a label mostly hidden by a higher layer is not checked.
#pragma once

#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace layout {

// A box in design units, origin bottom-left.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

enum class Rule {
    LabelOffScreen,         // the label's box leaves the screen
    LabelOutsidePicture,    // ... leaves the picture it stands on (second: that picture)
    LabelOverPicture,       // its ink lies over a picture drawn on its ground (second: that picture)
    LabelsOverlap,          // two labels' boxes overlap (second: the later label)
    LabelCovered,           // a later opaque picture covers its ink (second: that picture)
    LowContrast,            // under 4.5:1 against its ground (second: the ground picture)
    PictureOffScreen,       // a picture leaves the screen
    PictureOutsidePanel,    // a picture leaves the nine-slice panel it is placed on (second: the panel)
};
const char* ruleName(Rule rule);

struct Violation {
    std::string screen;
    Rule rule;
    // Short names: a label's text, a picture's file ("nine-slice FILE" for a
    // panel, "colour layer", "screen"), the second empty when the rule
    // names one node.
    std::string first, second;
    Box firstBox, secondBox;
    std::string detail;
    std::string describe() const;
};

// A known case: screen, first and second are patterns where "*" stands for
// any run of characters.
struct Exception {
    const char* screen;
    Rule rule;
    const char* first;
    const char* second;
    const char* reason;
};
bool matches(const Exception& e, const Violation& v);
// "*" matches any run of characters.
bool wildcardMatch(const char* pattern, const std::string& text);

struct Report {
    std::vector<Violation> violations;
    int labels = 0;    // labels looked at (shown, not hidden by a higher layer)
    int pictures = 0;  // pictures drawn
};

// Draws `root` (a scene or a screen layer placed at the origin) into a
// headless 1080 x 1920 target and checks it.
Report check(const std::string& screen, eng::Node* root);

// Contrast ratio of two sRGB colours (1 to 21).
double contrast(unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                unsigned char b2);

constexpr double kMinContrast = 4.5;

}  // namespace layout
