/*
 * Formats a printf-style call into one string and hands it to the installed sink, or to stderr
 * when there is none. A single mutex guards both replacing and calling the sink, and LogCapture
 * works by installing a sink that appends to its own list.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void log(const char* format, ...) {
    // Most lines fit the buffer and are formatted once; longer ones again
    // into a string of their size.
    char buffer[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    // Formatting consumes an argument list, so the first pass uses a copy and leaves args intact
    // for a possible second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
        line.assign(buffer, static_cast<size_t>(n));
    } else if (n > 0) {
        line.assign(static_cast<size_t>(n), '\0');
        std::vsnprintf(&line[0], line.size() + 1, format, args);
    }
    va_end(args);

    // Held while the sink runs, so a sink must not call log or setLogSink: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(line);
    } else {
        std::fputs(line.c_str(), stderr);
        if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
    }
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    currentSink() = std::move(sink);
}

LogCapture::LogCapture() {
    setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.push_back(line);
    });
}

// Goes back to stderr, not to whichever sink was installed before the capture.
LogCapture::~LogCapture() { setLogSink(nullptr); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lines;
}

bool LogCapture::contains(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& l : _lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.clear();
}

}  // namespace eng
