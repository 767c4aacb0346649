// Random play for long runs of the program: a touch script (the format of
// --touch-script) of random gestures on the battle screen, made from a seed
// and a number of moves, with the gaps between gestures of a fast player.
//
// The gestures hit the real layout of the battle (design coordinates, 1080 x
// 1920, origin bottom-left): taps and long presses on the cells, slides,
// the up button, the knife offer's buttons, the hero bar's portraits and
// their pop-up items, the bottom bar's buttons, and taps anywhere. A move
// that may leave the battle for another screen (a bottom-bar button, the
// pop-up's details and list, a tap anywhere near the bottom bar) is followed
// by a few taps in that screen and by its close button, which leads back.
// The back key saves and stops the program, so it comes only at the end,
// after a settling sequence that brings any screen back to a battle.
//
// The same seed and number of moves always give the same script, and a
// longer script of a seed starts with the moves of every shorter one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace soak {

// The kinds of gestures, as counted in a script's header.
enum class Gesture {
    CellTap,        // down and up on one cell, 1 to 3 frames apart
    DoubleTap,      // two taps on one cell a few frames apart
    LongPress,      // down on a cell, up after 36 to 70 frames (the stack fires at 0.6 s)
    Slide,          // down on a cell, moves along a row, a column or anywhere, up
    PressAndSlide,  // a long press that then slides before the finger lifts
    UpButton,       // the push-up button under the board
    KnifeOffer,     // a cell, then the destroy (open) or cancel button of its offer
    HeroBar,        // a portrait, then one of its pop-up items
    BottomBar,      // the knife shop, hero list, achievements, share or main menu button
    ScreenTap,      // a tap or slide in another screen's panel, after leaving the battle
    AnyTap,         // a tap anywhere on the screen
    Close,          // the close (OK, next) button every other screen has at its bottom
    DialogButton,   // the OK or cancel button of a two-button dialog
    BackKey,        // the phone's back key: saves and stops the program
};
constexpr int kGestureKinds = 14;
const char* gestureName(Gesture g);

struct Options {
    std::uint64_t seed = 1;
    int moves = 2000;  // gestures of random play, the settling sequence not counted
    // The frame of the first gesture: the home screen hands over to the
    // battle at about frame 130 (2 s after the refused login).
    long long firstFrame = 160;
    // The settling sequence and the back key after the moves.
    bool finish = true;
};

struct Script {
    std::string text;          // the touch-script lines, a header comment first
    long long lastFrame = 0;   // the frame of the last event
    std::array<int, kGestureKinds> counts{};  // gestures of each kind
};

Script makeScript(const Options& options);

}  // namespace soak
