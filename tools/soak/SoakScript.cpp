#include "SoakScript.h"

#include <algorithm>
#include <cstdio>

namespace soak {

namespace {

// A small generator of our own (splitmix64): the same numbers from a seed
// on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    // True `percent` times in a hundred.
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::uint64_t state;
};

struct Point {
    int x, y;
};

// ---- the layout, in design coordinates --------------------------------------
//
// The board: the cell of column c (0..7) and row r (0..6, bottom up) is 130
// square and centred at (85 + 130c, 635 + 130r).
constexpr int kColumns = 8, kRows = 7, kCell = 130;
Point cellCentre(int c, int r) { return {85 + kCell * c, 635 + kCell * r}; }
// The up button (300 x 100) hangs under the board, centred at (540, 504).
constexpr Point kUpButton{540, 504};
// The knife offer of cell (c, r): a flag at (105 + 130c, 635 + 130r) holding
// the destroy (open) button above and the cancel button below, 260 x 130
// each; on the edge columns both turn 104 towards the board.
Point knifeButton(int c, int r, bool destroy) {
    const int turn = c == 0 ? 104 : c == kColumns - 1 ? -104 : 0;
    return {105 + kCell * c + turn, (destroy ? 741 : 529) + kCell * r};
}
// The hero bar: the portraits (160 x 160) of seats 1 to 3 at y 192.
constexpr int kPortraitX[3] = {144, 540, 936};
constexpr int kPortraitY = 192;
// A portrait's pop-up (items 320 wide) centred on it: use (140 high),
// details, list and cancel (80 each) 10 apart; without a ready skill the
// use item is left out and the other three are centred. The centres' y.
constexpr int kPopupUseY = 327;
constexpr int kPopupCancelY[] = {27, 102};           // with and without the use item
constexpr int kPopupLeavingY[] = {207, 117, 282, 192};  // details and list, with and without
// The bottom bar (80 high): the knife-shop button (420 x 76), then the hero
// list, achievements, share and main-menu buttons (110 x 76).
constexpr Point kBottomButtons[] = {{231, 38}, {576, 38}, {713, 38}, {851, 38}, {988, 38}};
// The close, OK or next button of every other screen (600 x 160 at (540,
// 85); the level result's continue and the share screen's close are higher,
// from 40 and 30 up). Between y 86 and 106 it misses the battle's bar
// buttons (up to 76) and seat 2's portrait (from 112).
constexpr int kCloseLeft = 400, kCloseRight = 680, kCloseBottom = 86, kCloseTop = 106;
// A two-button dialog (the map's level entry, a hero's leave or decline):
// OK at (540, 903) over cancel at (540, 777), 360 x 96 each.
constexpr Point kDialogOk{540, 903}, kDialogCancel{540, 777};
// The panel of a frame screen, under the title bar.
constexpr int kPanelLeft = 40, kPanelRight = 1040, kPanelBottom = 320, kPanelTop = 1660;
constexpr int kWidth = 1080, kHeight = 1920;

// The number of frames a fast player leaves between two gestures: mostly a
// few, sometimes a pause that lets a fall or a reveal finish.
int gap(Random& rnd) {
    const int p = rnd.between(1, 100);
    if (p <= 65) return rnd.between(2, 8);
    if (p <= 87) return rnd.between(9, 24);
    if (p <= 97) return rnd.between(25, 60);
    return rnd.between(61, 150);
}

class Writer {
public:
    Writer(const Options& o, Script& s) : rnd(o.seed), frame(o.firstFrame), script(s) {}

    Random rnd;
    long long frame;

    void event(const char* kind, Point p) {
        p.x = std::clamp(p.x, 0, kWidth - 1);
        p.y = std::clamp(p.y, 0, kHeight - 1);
        char line[64];
        std::snprintf(line, sizeof line, "%lld %s %d %d\n", frame, kind, p.x, p.y);
        body += line;
        script.lastFrame = frame;
    }
    void key(const char* code) {
        body += std::to_string(frame) + " key " + code + "\n";
        script.lastFrame = frame;
    }
    void count(Gesture g) { ++script.counts[std::size_t(g)]; ++gestures; }
    void wait(int frames) { frame += frames; }

    // Down at p, up `hold` frames later at the same point.
    void tap(Point p, int hold) {
        event("down", p);
        wait(hold);
        event("up", p);
    }
    // A point within `dx`, `dy` of p.
    Point near(Point p, int dx, int dy) { return {p.x + rnd.between(-dx, dx), p.y + rnd.between(-dy, dy)}; }
    Point anyCell() { return near(cellCentre(rnd.between(0, kColumns - 1), rnd.between(0, kRows - 1)), 45, 45); }
    Point closeButton() { return {rnd.between(kCloseLeft, kCloseRight), rnd.between(kCloseBottom, kCloseTop)}; }
    Point anywhere() { return {rnd.between(0, kWidth - 1), rnd.between(0, kHeight - 1)}; }
    Point inPanel() { return {rnd.between(kPanelLeft, kPanelRight), rnd.between(kPanelBottom, kPanelTop)}; }

    // Moves from `from` to `to` in `steps` steps, 1 to 3 frames apart.
    void slide(Point from, Point to, int steps) {
        for (int i = 1; i <= steps; ++i) {
            wait(rnd.between(1, 3));
            event("move", {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
    }

    // A slide's end: along the row, along the column, a neighbour, or anywhere.
    Point slideEnd(Point from) {
        switch (rnd.between(0, 4)) {
            case 0: return {from.x + rnd.between(-3, 3), from.y + rnd.between(-400, 400)};
            case 1: return {from.x + rnd.between(-400, 400), from.y + rnd.between(-3, 3)};
            case 2: return near(from, 140, 140);
            case 3: return {from.x + rnd.between(-3, 3), from.y + rnd.between(-3, 3)};
            default: return anywhere();
        }
    }

    // Another screen is (probably) showing: a few taps or slides in its
    // panel, then its close button, and a second close for a screen
    // reached from the first.
    void inOtherScreen() {
        wait(rnd.between(20, 40));
        for (int n = rnd.between(0, 3); n > 0; --n) {
            count(Gesture::ScreenTap);
            const Point p = inPanel();
            if (rnd.chance(75)) {
                tap(p, rnd.between(1, 3));
            } else {
                event("down", p);
                slide(p, near(p, 60, 500), rnd.between(3, 8));
                wait(1);
                event("up", near(p, 60, 500));
            }
            wait(rnd.between(12, 40));
        }
        close();
        if (rnd.chance(50)) {
            wait(rnd.between(30, 60));
            close();
        }
        wait(rnd.between(30, 60));
    }
    void close() {
        count(Gesture::Close);
        tap(closeButton(), rnd.between(1, 3));
    }

    void move() {
        const int p = rnd.between(1, 100);
        if (p <= 34) {
            count(Gesture::CellTap);
            tap(anyCell(), rnd.between(1, 3));
        } else if (p <= 38) {
            count(Gesture::DoubleTap);
            const Point at = anyCell();
            tap(at, 1);
            wait(rnd.between(2, 5));
            tap(near(at, 3, 3), 1);
        } else if (p <= 50) {
            count(Gesture::LongPress);
            tap(anyCell(), rnd.between(36, 70));
        } else if (p <= 58) {
            count(Gesture::Slide);
            const Point from = anyCell(), to = slideEnd(from);
            event("down", from);
            slide(from, to, rnd.between(2, 6));
            wait(rnd.between(1, 3));
            event("up", to);
        } else if (p <= 61) {
            count(Gesture::PressAndSlide);
            const Point from = anyCell(), to = slideEnd(from);
            event("down", from);
            wait(rnd.between(38, 60));
            slide(from, to, rnd.between(2, 6));
            wait(rnd.between(1, 3));
            event("up", to);
        } else if (p <= 68) {
            count(Gesture::UpButton);
            tap(near(kUpButton, 120, 35), rnd.between(1, 3));
        } else if (p <= 77) {
            count(Gesture::KnifeOffer);
            const int c = rnd.between(0, kColumns - 1), r = rnd.between(0, kRows - 1);
            tap(near(cellCentre(c, r), 45, 45), rnd.between(1, 3));
            wait(rnd.between(8, 20));
            const int choice = rnd.between(1, 100);
            if (choice <= 55)
                tap(near(knifeButton(c, r, true), 80, 40), rnd.between(1, 3));
            else if (choice <= 85)
                tap(near(knifeButton(c, r, false), 80, 40), rnd.between(1, 3));
            else
                tap(anyCell(), rnd.between(1, 3));  // outside the offer: it closes
        } else if (p <= 85) {
            count(Gesture::HeroBar);
            const int x = kPortraitX[rnd.between(0, 2)];
            tap(near({x, kPortraitY}, 50, 50), rnd.between(1, 3));
            wait(rnd.between(13, 25));  // the pop-up's 0.2 s opening
            const int item = rnd.between(1, 100);
            if (item <= 30) {
                tap(near({x, kPopupUseY}, 100, 40), rnd.between(1, 3));
            } else if (item <= 65) {
                tap(near({x, kPopupCancelY[rnd.between(0, 1)]}, 100, 25), rnd.between(1, 3));
            } else {
                tap(near({x, kPopupLeavingY[rnd.between(0, 3)]}, 100, 25), rnd.between(1, 3));
                inOtherScreen();  // the details page or the hero list may have opened
            }
        } else if (p <= 89) {
            count(Gesture::BottomBar);
            const Point b = kBottomButtons[rnd.between(0, int(std::size(kBottomButtons)) - 1)];
            tap(near(b, 35, 25), rnd.between(1, 3));
            inOtherScreen();
        } else if (p <= 93) {
            count(Gesture::AnyTap);
            const Point at = anywhere();
            tap(at, rnd.between(1, 3));
            if (at.y < 320) inOtherScreen();  // the bar and the seats may lead away
        } else if (p <= 98) {
            close();
        } else {
            count(Gesture::DialogButton);
            tap(near(rnd.chance(50) ? kDialogOk : kDialogCancel, 100, 30), rnd.between(1, 3));
        }
        wait(gap(rnd));
    }

    // Whatever screen the moves left showing comes back to a battle (a won
    // level's sweep ends in the level result, whose continue starts the next
    // battle; help pages go one a tap), which the back key then saves.
    void finish() {
        wait(240);
        for (int i = 0; i < 6; ++i) {
            close();
            wait(100);
        }
        wait(200);
        count(Gesture::BackKey);
        key("back");
    }

    std::string body;
    int gestures = 0;

private:
    Script& script;
};

}  // namespace

const char* gestureName(Gesture g) {
    static const char* const names[kGestureKinds] = {
        "cell tap", "double tap", "long press", "slide", "press and slide", "up button", "knife offer",
        "hero bar", "bottom bar", "screen tap", "tap anywhere", "close", "dialog button", "back key"};
    const int i = int(g);
    return i >= 0 && i < kGestureKinds ? names[i] : "?";
}

Script makeScript(const Options& options) {
    Script script;
    Writer w(options, script);
    while (w.gestures < options.moves) w.move();
    const int moves = w.gestures;
    if (options.finish) w.finish();

    std::string header = "# random play: seed " + std::to_string(options.seed) + ", " + std::to_string(moves) +
                         " moves, last event at frame " + std::to_string(script.lastFrame) + "\n#";
    const char* separator = " ";
    for (int i = 0; i < kGestureKinds; ++i) {
        if (script.counts[std::size_t(i)] == 0) continue;
        header += separator + std::string(gestureName(Gesture(i))) + " " + std::to_string(script.counts[std::size_t(i)]);
        separator = ", ";
    }
    script.text = header + "\n" + w.body;
    return script;
}

}  // namespace soak
