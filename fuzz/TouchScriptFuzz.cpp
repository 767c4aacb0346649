// The touch script (--touch-script): any text is either refused with a line
// number and a reason, keeping nothing, or read into events in frame order,
// at most 64 a frame, that come out the same when written back as a script
// and read again.
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/TouchScript.h"

using eng::KeyCode;
using eng::ScriptedInput;

namespace {

// The documented key names, by code.
const std::map<KeyCode, std::string>& keyNames() {
    static const std::map<KeyCode, std::string> names = [] {
        std::vector<std::string> all = {"back", "menu",  "escape", "enter", "space", "backspace",
                                        "tab",  "left",  "right",  "up",    "down"};
        for (char c = '0'; c <= '9'; ++c) all.emplace_back(1, c);
        for (char c = 'a'; c <= 'z'; ++c) all.emplace_back(1, c);
        for (int f = 1; f <= 12; ++f) all.push_back("f" + std::to_string(f));
        std::map<KeyCode, std::string> m;
        // emplace keeps the name already there, so if two names give one code the earlier in the
        // list is written; reading it back gives the same code either way.
        for (const std::string& n : all) m.emplace(eng::keyCodeFromName(n), n);
        return m;
    }();
    return names;
}

// Writes one event a line in list order, so a second read can be compared with the first index by
// index. The source line of an event is not written.
std::string writeScript(const std::vector<ScriptedInput>& events) {
    std::string out;
    char line[128];
    for (const ScriptedInput& e : events) {
        if (e.kind == ScriptedInput::Kind::Key) {
            auto it = keyNames().find(e.key);
            // Each key code the parser accepts needs a name in the table above; this also guards
            // the use of the iterator below.
            FUZZ_CHECK(it != keyNames().end());
            std::snprintf(line, sizeof line, "%lld key %s\n", e.frame, it->second.c_str());
        } else {
            const char* kind = e.kind == ScriptedInput::Kind::Down   ? "down"
                               : e.kind == ScriptedInput::Kind::Move ? "move"
                                                                     : "up";
            // Nine significant digits bring a float back to exactly the same value, which the ==
            // on the locations after the second read relies on.
            std::snprintf(line, sizeof line, "%lld %s %.9g %.9g\n", e.frame, kind, e.location.x,
                          e.location.y);
        }
        out += line;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    const std::string text = fuzzing::bytes(data, size);

    eng::TouchScript script;
    std::string error;
    // Starts out of range, so a refusal that sets no line number fails the check below.
    int errorLine = -1;
    if (!script.parse(text, error, errorLine)) {
        FUZZ_CHECK(errorLine >= 1);
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(script.events().empty());
        return 0;
    }

    int lines = 0;
    for (char c : text) lines += c == '\n';
    // A last line without a line feed counts too: "a\nb" has 2 lines, "a\n" has 1, and an empty
    // text 0, which leaves no valid line for an event.
    if (!text.empty() && text.back() != '\n') ++lines;
    const std::vector<ScriptedInput>& events = script.events();
    std::size_t inFrame = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ScriptedInput& e = events[i];
        FUZZ_CHECK(e.frame >= 0);
        FUZZ_CHECK(e.line >= 1 && e.line <= lines);
        if (i > 0) {
            // Frame order, file order within a frame.
            FUZZ_CHECK(events[i - 1].frame <= e.frame);
            // Strictly less, so one script line cannot give two events in the same frame.
            if (events[i - 1].frame == e.frame) FUZZ_CHECK(events[i - 1].line < e.line);
        }
        // Length of the current run of equal frames: frames 5, 5, 7 give 1, 2, 1. Counting by runs
        // works because the frame order was checked just above.
        inFrame = i > 0 && events[i - 1].frame == e.frame ? inFrame + 1 : 1;
        FUZZ_CHECK(inFrame <= eng::TouchScript::kMaxEventsPerFrame);
        if (e.kind == ScriptedInput::Kind::Key) {
            FUZZ_CHECK(e.key != KeyCode::KEY_NONE);
        } else {
            FUZZ_CHECK(std::isfinite(e.location.x) && std::isfinite(e.location.y));
        }
    }

    eng::TouchScript again;
    FUZZ_CHECK(again.parse(writeScript(events), error, errorLine));
    // Equal sizes are needed before the loop indexes both lists with the same i.
    FUZZ_CHECK(again.events().size() == events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ScriptedInput& a = events[i];
        const ScriptedInput& b = again.events()[i];
        // All fields are compared whatever the kind, so the key of a touch event must also be the
        // same after both reads. The line is left out, since the rewritten script numbers its
        // lines anew.
        FUZZ_CHECK(a.frame == b.frame && a.kind == b.kind && a.key == b.key);
        FUZZ_CHECK(a.location.x == b.location.x && a.location.y == b.location.y);
    }

    // Playing without a dispatcher only logs; every event is due by the end.
    script.play(LLONG_MAX, nullptr);
    FUZZ_CHECK(script.remaining() == 0);
    return 0;
}
