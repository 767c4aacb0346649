// Writes a random-play touch script for the program:
//   torvane_soakscript SEED MOVES [--no-finish] [--first-frame N] > script.txt
// and then, for example,
//   torvane --headless --data-dir DIR --touch-script script.txt --frames F
// with F beyond the last event's frame (named in the script's first line).
// Without --no-finish the script ends with a settling sequence and the back
// key, which saves and stops the program.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SoakScript.h"

namespace {

bool parseNumber(const char* text, long long lo, long long& out) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lo) return false;
    out = value;
    return true;
}

int usage() {
    std::fputs("usage: torvane_soakscript SEED MOVES [--no-finish] [--first-frame N]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    soak::Options options;
    long long seed = 0, moves = 0;
    if (argc < 3 || !parseNumber(argv[1], 0, seed) || !parseNumber(argv[2], 1, moves) || moves > 100000000)
        return usage();
    options.seed = static_cast<std::uint64_t>(seed);
    options.moves = static_cast<int>(moves);
    for (int i = 3; i < argc; ++i) {
        long long frame = 0;
        if (std::strcmp(argv[i], "--no-finish") == 0)
            options.finish = false;
        else if (std::strcmp(argv[i], "--first-frame") == 0 && i + 1 < argc && parseNumber(argv[i + 1], 0, frame))
            options.firstFrame = frame, ++i;
        else
            return usage();
    }
    const soak::Script script = soak::makeScript(options);
    return std::fwrite(script.text.data(), 1, script.text.size(), stdout) == script.text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
