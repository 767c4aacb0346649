// Shared by the fuzz targets: the entry point's declaration, a check that
// stops the run as a crash, a silent log and the lines logged by one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// A broken promise of the code under test: reported, then a crash for the
// fuzzer to keep.
#define FUZZ_CHECK(cond)                                                                   \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

namespace fuzzing {

// The readers log every refusal; printing them would be most of a run.
inline void silenceLog() {
    static const bool once = [] {
        eng::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)once;
}

// Collects the lines logged while alive; the log is silent again after.
class LoggedLines {
public:
    LoggedLines() {
        eng::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LoggedLines() { eng::setLogSink([](const std::string&) {}); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // The lines that start with `prefix`.
    std::size_t count(const std::string& prefix) const {
        std::size_t n = 0;
        for (const std::string& line : lines) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    std::vector<std::string> lines;
};

inline std::string bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzing
