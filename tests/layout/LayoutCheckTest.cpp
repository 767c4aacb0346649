// The layout check itself, on small made-up screens: each rule finds its
// fault and only that one, a sound screen passes, and what a higher layer
// hides is left alone.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "../startup/StartupTestSupport.h"
#include "LayoutCheck.h"
#include "NoTouchLayer.h"

using layout::Rule;

namespace {

// The name passed to createWithSurface is what violations report as the picture's file, so the
// expected "solid" and "nine-slice solid" below depend on it. SDL_FillRect writes pixels without
// blending, so the alpha lands in the texture as given.
eng::Texture2D* solid(int w, int h, eng::Color4B c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    return eng::Texture2D::createWithSurface(s, "solid");
}
const eng::Color4B kDark(20, 20, 30, 255), kLight(240, 235, 220, 255);

// x and y place the picture's centre in its parent's coordinates. Children draw in the order they
// are added, so the call order in a test decides what lies on top.
eng::Sprite* picture(eng::Node* parent, float x, float y, int w, int h, eng::Color4B c) {
    auto* s = eng::Sprite::createWithTexture(solid(w, h, c));
    s->setPosition(x, y);
    parent->addChild(s);
    return s;
}
eng::Label* text(eng::Node* parent, const std::string& s, float x, float y, eng::Color3B colour = {255, 255, 255}) {
    auto* l = eng::Label::createWithSystemFont(s, "Arial", 50);
    l->setColor(colour);
    l->setPosition(x, y);
    parent->addChild(l);
    return l;
}

class LayoutCheckTest : public startuptest::StartupTest {
protected:
    // A dark screen with a dark panel in the middle, on the running scene.
    eng::Node* screen() {
        // Centred at (540, 960), the backdrop fills the 1080 x 1920 target exactly. The panel
        // covers x 240 to 840 and y 760 to 1160, and (300, 200) is its centre for children.
        picture(scene, 540, 960, 1080, 1920, kDark);
        return panel = picture(scene, 540, 960, 600, 400, eng::Color4B(40, 30, 60, 255));
    }
    std::vector<layout::Violation> found() { return layout::check("made up", scene).violations; }

    eng::Node* panel = nullptr;
};

TEST_F(LayoutCheckTest, EachRuleFindsItsFault) {
    struct Case {
        const char* what;
        std::function<void(eng::Node* scene, eng::Node* panel)> build;
        Rule rule;  // the one violation expected
        const char* second;
    };
    const Case cases[] = {
        {"a text running out of its panel", [](eng::Node*, eng::Node* p) { text(p, "越界的文字", 560, 200); },
         Rule::LabelOutsidePicture, "solid"},
        {"a text off the screen's edge", [](eng::Node* s, eng::Node*) { text(s, "出界", 1070, 600); },
         Rule::LabelOffScreen, ""},
        {"two texts over each other",
         [](eng::Node*, eng::Node* p) {
             // Offset by only 20 and 10 units, the two boxes must overlap. The report names the
             // later label as second.
             text(p, "第一行", 300, 200);
             text(p, "第二行", 320, 210);
         },
         Rule::LabelsOverlap, "第二行"},
        {"a picture drawn over a text",
         [](eng::Node*, eng::Node* p) {
             // The text has to come first: added after the picture, it would stand on it instead
             // of being covered by it.
             text(p, "被盖住", 300, 200);
             picture(p, 300, 200, 60, 60, kDark);
         },
         Rule::LabelCovered, "solid"},
        {"a text over an icon on its panel",
         [](eng::Node*, eng::Node* p) {
             // The icon spans x 230 to 290 and so stops short of the label's centre at 300. The
             // panel therefore remains the ground, while the ink's left part runs over the icon.
             picture(p, 260, 200, 60, 60, eng::Color4B(200, 40, 40, 255));
             text(p, "压着图标", 300, 200);
         },
         Rule::LabelOverPicture, "solid"},
        {"a dark text on the dark panel", [](eng::Node*, eng::Node* p) { text(p, "看不清", 300, 200, {70, 50, 90}); },
         Rule::LowContrast, "solid"},
        {"a picture half off the screen", [](eng::Node* s, eng::Node*) { picture(s, 1060, 300, 100, 100, kLight); },
         Rule::PictureOffScreen, ""},
        {"a picture sticking out of its nine-slice panel",
         [](eng::Node* s, eng::Node*) {
             auto* box = eng::Scale9Sprite::createWithTexture(solid(30, 30, kDark));
             box->setContentSize(eng::Size(300, 200));
             box->setPosition(540, 400);
             s->addChild(box);
             // The picture spans x 250 to 330 in a box 300 wide, so it sticks out by 30 yet stays
             // well inside the screen.
             picture(box, 290, 100, 80, 80, kLight);
         },
         Rule::PictureOutsidePanel, "nine-slice solid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        // screen() runs as an argument, so backdrop and panel are already in the emptied scene
        // when build adds its nodes above them.
        c.build(scene, screen());
        auto v = found();
        // The assertion ends the test on any other count, because the lines below read v[0].
        ASSERT_EQ(v.size(), 1u) << (v.empty() ? "none" : v[0].describe() + " ...");
        EXPECT_EQ(v[0].rule, c.rule) << v[0].describe();
        EXPECT_EQ(v[0].second, c.second) << v[0].describe();
        EXPECT_NE(v[0].describe().find("[made up]"), std::string::npos) << "names the screen";
    }
}

TEST_F(LayoutCheckTest, SoundTextsPassAndWhatAHigherLayerHidesIsLeftAlone) {
    eng::Node* p = screen();
    text(p, "清楚的文字", 300, 300);
    auto* outlined = text(p, "描边", 300, 100, {255, 255, 255});
    outlined->enableOutline(eng::Color4B(0, 0, 0, 255));
    picture(p, 100, 100, 20, 20, kLight);  // a picture beside the texts
    EXPECT_TRUE(found().empty()) << found()[0].describe();

    // A pop-up over an overlay hides the text under it: neither the cover
    // nor the hidden text counts.
    scene->addChild(NoTouchLayer::create());
    // The pop-up covers y 960 to 1160 around the first text, whose centre is at (540, 1060) on
    // screen. The outlined text, at y 860, stays visible and is still checked below. Added before
    // the overlay, the pop-up would count as a cover.
    auto* popUp = picture(scene, 540, 1060, 300, 200, kLight);
    text(popUp, "弹出", 150, 100, {20, 20, 20});
    EXPECT_TRUE(found().empty()) << found()[0].describe();

    // An outline too close to the text's colour.
    outlined->enableOutline(eng::Color4B(230, 230, 230, 255));
    auto v = found();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].rule, Rule::LowContrast);
    // The rule alone does not tell a poor outline from a poor ground, so the detail has to say
    // which.
    EXPECT_NE(v[0].detail.find("outline"), std::string::npos) << v[0].describe();
}

TEST(LayoutExceptions, PatternsMatchScreensAndNames) {
    layout::Violation v{"hero detail, hero 4", Rule::LabelsOverlap, "【技能】 ", "神箭\n射向", {}, {}, ""};
    // The second pattern's "*" has to run across the line break in the label's text.
    EXPECT_TRUE(layout::matches({"hero detail*", Rule::LabelsOverlap, "【技能】 ", "*", ""}, v));
    EXPECT_FALSE(layout::matches({"hero detail*", Rule::LowContrast, "【技能】 ", "*", ""}, v));
    EXPECT_FALSE(layout::matches({"level-up*", Rule::LabelsOverlap, "【技能】 ", "*", ""}, v));
    // Patterns must match the whole text: without the trailing blank this one fails.
    EXPECT_FALSE(layout::matches({"hero detail*", Rule::LabelsOverlap, "【技能】", "*", ""}, v));
    EXPECT_TRUE(layout::wildcardMatch("a*c*e", "abcde"));
    // After "c" the last "*" can take "d", but no "e" is left to match.
    EXPECT_FALSE(layout::wildcardMatch("a*c*e", "abcd"));
    EXPECT_NEAR(layout::contrast(255, 255, 255, 0, 0, 0), 21.0, 1e-9);
    EXPECT_NEAR(layout::contrast(146, 52, 0, 255, 255, 255), 7.7, 0.05);
}

}  // namespace
