// What this process has read, for tests that a file is read within a bound
// (or not at all).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace test {

// Bytes this process has read through read calls so far (its "rchar"),
// less what these looks at /proc/self/io read themselves; -1 when the
// kernel does not tell.
inline long long bytesRead() {
    static long long looks = 0;
    std::ifstream io("/proc/self/io");
    const std::string text((std::istreambuf_iterator<char>(io)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("rchar: ");
    if (at == std::string::npos) return -1;
    const long long read = std::stoll(text.substr(at + 7)) - looks;
    looks += (long long)text.size();
    return read;
}

}  // namespace test
