// Scripted input for the program: one event per line,
//   FRAME down X Y    FRAME move X Y    FRAME up X Y    FRAME key CODE
// FRAME counts frames from 0; X, Y are design coordinates (origin
// bottom-left); CODE is a key name: back, menu, escape, enter, space,
// backspace, tab, left, right, up, down, 0-9, a-z, f1-f12 (any case, an
// optional "KEY_" prefix allowed). Blank lines and lines starting with '#'
// are skipped. A key event is a press followed by a release. Files over
// 64 MiB are refused, and so is a script with more than 64 events in one
// frame.
#pragma once

#include <string>
#include <vector>

#include "base/Geometry.h"
#include "input/KeyCode.h"

namespace eng {

class EventDispatcher;

struct ScriptedInput {
    enum class Kind { Down, Move, Up, Key };
    long long frame = 0;
    Kind kind = Kind::Down;
    Vec2 location;
    KeyCode key = KeyCode::KEY_NONE;
    int line = 0;
};

// KEY_NONE for an unknown name.
KeyCode keyCodeFromName(const std::string& name);

class TouchScript {
public:
    // The largest script file read: 64 MiB.
    static constexpr std::size_t kMaxBytes = std::size_t(64) << 20;
    // The most events one frame may have; the line of the first event past
    // it is refused as a malformed line is.
    static constexpr std::size_t kMaxEventsPerFrame = 64;
    // Error messages show at most this many characters of a token.
    static constexpr std::size_t kShownTokenCharacters = 40;

    // On a malformed line, or an event past kMaxEventsPerFrame in its
    // frame, returns false, with `errorLine` its number (from 1) and
    // `error` what is wrong; nothing is kept then. A line holding a
    // NUL byte is malformed. The token a message names is shown cut to
    // kShownTokenCharacters characters, with bytes below 0x20 and 0x7F
    // written as \xNN.
    bool parse(const std::string& text, std::string& error, int& errorLine);
    // Reads and parses a file; `errorLine` is 0 when the file can't be read
    // or is larger than kMaxBytes (refused before it is read).
    bool load(const std::string& path, std::string& error, int& errorLine);

    // Events ordered by frame, file order within a frame.
    const std::vector<ScriptedInput>& events() const { return _events; }

    // Dispatches (and logs) the events due up to and including `frame` that
    // were not played yet.
    void play(long long frame, EventDispatcher* dispatcher);
    // Events left for frames after the last one played.
    std::size_t remaining() const { return _events.size() - _next; }

private:
    std::vector<ScriptedInput> _events;
    std::size_t _next = 0;
};

}  // namespace eng
