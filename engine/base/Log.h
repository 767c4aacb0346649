// printf-style logging with a replaceable sink. Thread-safe.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// Formats and hands one line (without trailing newline handling) to the sink.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces the sink; an empty function restores the default (stderr).
void setLogSink(LogSink sink);

// Collects every logged line while alive (tests read `lines()`).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

}  // namespace eng
