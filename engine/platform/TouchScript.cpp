/*
 * Turns a text script into input events and feeds them to an event dispatcher frame by frame. The
 * load method reads a file within a size limit and hands its text to parse, which checks each
 * line, sorts the events by frame and enforces the per-frame limit before storing anything. Then
 * play walks the stored events with the cursor _next, so a script must be parsed before play has
 * anything to send, and each event is sent once per successful parse. Failures come back as a
 * message and a line number.
 */
#include "platform/TouchScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/Log.h"
#include "base/Text.h"
#include "input/EventDispatcher.h"
#include "base/FileUtils.h"

namespace eng {

// Lowercases the name, drops one leading "key_", then tries the table, single digits, single
// letters and function keys in that order. "KEY_Back" becomes "back" and is found in the table.
KeyCode keyCodeFromName(const std::string& rawName) {
    std::string name;
    for (char c : rawName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.rfind("key_", 0) == 0) name = name.substr(4);
    struct Named {
        const char* name;
        KeyCode code;
    };
    static const Named named[] = {
        {"back", KeyCode::KEY_BACK},          {"menu", KeyCode::KEY_MENU},
        {"escape", KeyCode::KEY_ESCAPE},      {"enter", KeyCode::KEY_ENTER},
        {"space", KeyCode::KEY_SPACE},        {"backspace", KeyCode::KEY_BACKSPACE},
        {"tab", KeyCode::KEY_TAB},            {"left", KeyCode::KEY_LEFT_ARROW},
        {"right", KeyCode::KEY_RIGHT_ARROW},  {"up", KeyCode::KEY_UP_ARROW},
        {"down", KeyCode::KEY_DOWN_ARROW},    {"left_arrow", KeyCode::KEY_LEFT_ARROW},
        {"right_arrow", KeyCode::KEY_RIGHT_ARROW}, {"up_arrow", KeyCode::KEY_UP_ARROW},
        {"down_arrow", KeyCode::KEY_DOWN_ARROW},
    };
    for (const auto& n : named)
        if (name == n.name) return n.code;
    // The offset arithmetic needs the digit codes to be consecutive from KEY_0 in KeyCode, and
    // likewise the letters from KEY_A and the function keys from KEY_F1. For "7" the result is
    // KEY_0 + 7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (name[0] - '0'));
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (name[0] - 'a'));
    // A lone "f" has already been returned as a letter, so at least one character follows here.
    if (name.size() >= 2 && name[0] == 'f') {
        char* end = nullptr;
        long n = std::strtol(name.c_str() + 1, &end, 10);
        // The end check refuses trailing text such as "f5x", and the test of name[1] refuses a
        // leading zero, so "f05" is unknown. "f12" gives KEY_F1 + 11, and "f13" falls through to
        // KEY_NONE.
        if (*end == '\0' && name[1] != '0' && n >= 1 && n <= 12)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + (n - 1));
    }
    return KeyCode::KEY_NONE;
}

namespace {

bool parseFrame(const std::string& text, long long& out) {
    // strtoll would skip leading blanks and take a sign, so the first character must be a digit;
    // "-1" and "+1" are refused here.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    // strtoll leaves errno alone on success, so it is cleared first; otherwise an old ERANGE would
    // make a good number look like an overflow.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE;
}

// A token as error messages show it, between quotes: at most
// kShownTokenCharacters characters (a UTF-8 sequence counts as one; a
// continuation byte outside a sequence counts on its own, so no run of
// stray bytes passes uncounted), bytes below 0x20 and 0x7F written as \xNN,
// and "..." when it was cut.
std::string shown(const std::string& token) {
    std::string out = "\"";
    std::size_t characters = 0;
    int continuations = 0;  // still expected in the current UTF-8 sequence
    std::size_t i = 0;
    for (; i < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        const bool continuation = (c & 0xC0) == 0x80 && continuations > 0;
        if (continuation) {
            --continuations;
        } else {
            // The lead byte tells how many continuation bytes may follow uncounted. For C3 A9 the
            // first byte counts as one character and expects one more, and the second only lowers
            // that expectation.
            continuations = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // The comparison uses the count before this character. With a limit of 40, a
            // 40-character token runs to its end, while a 41-character one breaks at its last
            // character, leaving i short of the size, which is what adds the dots.
            if (characters++ == TouchScript::kShownTokenCharacters) break;
        }
        out += printable(&token[i], 1);
    }
    if (i < token.size()) out += "...";
    return out + "\"";
}

bool parseCoordinate(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan", and turns huge numbers into infinity, so the value must
    // be finite and within ten million either way before it is narrowed to float.
    if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = static_cast<float>(v);
    return true;
}

}  // namespace

// Works on a local list and moves it into _events only after every check has passed, so a failed
// call leaves the earlier events and the play position as they were.
bool TouchScript::parse(const std::string& text, std::string& error, int& errorLine) {
    std::vector<ScriptedInput> events;
    int number = 0;
    // Lines as std::getline gives them, without copying the whole text.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++number;
        auto fail = [&](const std::string& what) {
            error = what;
            errorLine = number;
            return false;
        };
        // A NUL would end the numbers early and pass what follows it.
        if (line.find('\0') != std::string::npos) return fail("the line holds a NUL byte");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Only a line whose first word starts with '#' is a comment. A '#' after an event counts
        // as an extra word, so "5 up 1 2 # x" is refused.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptedInput e;
        e.line = number;
        if (!parseFrame(w[0], e.frame)) return fail(shown(w[0]) + " is not a frame number");
        if (w.size() < 2) return fail("an event is missing after the frame number");
        const std::string& kind = w[1];
        if (kind == "down" || kind == "move" || kind == "up") {
            e.kind = kind == "down" ? ScriptedInput::Kind::Down
                     : kind == "move" ? ScriptedInput::Kind::Move
                                      : ScriptedInput::Kind::Up;
            if (w.size() != 4) return fail("\"" + kind + "\" needs X and Y");
            if (!parseCoordinate(w[2], e.location.x)) return fail(shown(w[2]) + " is not a coordinate");
            if (!parseCoordinate(w[3], e.location.y)) return fail(shown(w[3]) + " is not a coordinate");
        } else if (kind == "key") {
            e.kind = ScriptedInput::Kind::Key;
            if (w.size() != 3) return fail("\"key\" needs one key name");
            e.key = keyCodeFromName(w[2]);
            if (e.key == KeyCode::KEY_NONE) return fail(shown(w[2]) + " is not a key name");
        } else {
            return fail(shown(kind) + " is not down, move, up or key");
        }
        events.push_back(e);
    }
    // The sort must be stable: a "down" and an "up" of the same frame have to keep their file
    // order, and play relies on ascending frames to know where to stop.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.frame < b.frame; });
    // Every event of a frame runs before the frame ends, and what each one
    // opens lives until then; no input device gives more than a few a frame.
    // The line named is the first one in the file past the limit of its frame.
    const ScriptedInput* overLimit = nullptr;
    for (std::size_t first = 0, i = 0; i < events.size(); ++i) {
        if (events[i].frame != events[first].frame) first = i;
        if (i - first == kMaxEventsPerFrame && (!overLimit || events[i].line < overLimit->line))
            overLimit = &events[i];
    }
    if (overLimit) {
        error = "frame " + std::to_string(overLimit->frame) + " has more than " +
                std::to_string(kMaxEventsPerFrame) + " events";
        errorLine = overLimit->line;
        return false;
    }
    _events = std::move(events);
    _next = 0;
    return true;
}

bool TouchScript::load(const std::string& path, std::string& error, int& errorLine) {
    // Zero marks a failure of the file itself; parse sets a real line number, from 1, when the
    // content is at fault.
    errorLine = 0;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    FILE* f = full.empty() ? nullptr : std::fopen(full.c_str(), "rb");
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    // The size is looked at before anything is read, and the read stops
    // past the limit should the file grow meanwhile.
    struct stat st;
    std::string text;
    bool tooLarge = ::fstat(::fileno(f), &st) == 0 && st.st_size > static_cast<off_t>(kMaxBytes);
    if (!tooLarge) {
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            text.append(buffer, n);
            // Exactly kMaxBytes still passes; one byte more stops the reading.
            if (text.size() > kMaxBytes) {
                tooLarge = true;
                break;
            }
        }
    }
    // fread returns 0 both at the end of the file and on an error, so the stream's error flag is
    // needed to tell them apart, and it must be read before fclose.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge) {
        error = path + " is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return false;
    }
    if (readError) {
        error = "cannot read " + path;
        return false;
    }
    return parse(text, error, errorLine);
}

void TouchScript::play(long long frame, EventDispatcher* dispatcher) {
    // Frames that were skipped are caught up: after play(7), play(10) sends the events of 8, 9 and
    // 10 in order. The log lines show the frame passed in, which may be later than the one in the
    // script.
    while (_next < _events.size() && _events[_next].frame <= frame) {
        // The cursor moves on before the dispatch. The reference points into _events, so that
        // vector must not be replaced until the dispatch has returned.
        const ScriptedInput& e = _events[_next++];
        if (e.kind == ScriptedInput::Kind::Key)
            log("script line %d, frame %lld: key %d", e.line, frame, static_cast<int>(e.key));
        else
            log("script line %d, frame %lld: %s (%.1f, %.1f)", e.line, frame,
                e.kind == ScriptedInput::Kind::Down ? "down" : e.kind == ScriptedInput::Kind::Move ? "move" : "up",
                e.location.x, e.location.y);
        // Without a dispatcher the events are still logged and used up; they are not kept for a
        // later call.
        if (!dispatcher) continue;
        switch (e.kind) {
            case ScriptedInput::Kind::Down: dispatcher->dispatchTouchBegan(e.location); break;
            case ScriptedInput::Kind::Move: dispatcher->dispatchTouchMoved(e.location); break;
            case ScriptedInput::Kind::Up: dispatcher->dispatchTouchEnded(e.location); break;
            case ScriptedInput::Kind::Key:
                dispatcher->dispatchKeyPressed(e.key);
                dispatcher->dispatchKeyReleased(e.key);
                break;
        }
    }
}

}  // namespace eng
