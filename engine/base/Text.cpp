/*
 * Cuts and escapes byte strings without decoding characters. logQuote finds its cut with
 * utf8PrefixLength, which asks utf8SequenceLength whether a character crosses it, and then escapes
 * what is left through printable.
 */
#include "base/Text.h"

#include <cstdio>

namespace eng {

std::size_t utf8SequenceLength(const std::string& text, std::size_t at) {
    if (at >= text.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const std::size_t n = c < 0x80                 ? 1
                          : c >= 0xC2 && c <= 0xDF ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
    // Subtracting cannot wrap, because at < text.size() was checked above.
    if (n == 0 || n > text.size() - at) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    return n;
}

std::size_t utf8PrefixLength(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // A sequence that straddles the cut starts at most three bytes before it.
    for (std::size_t back = 1; back <= 3 && back <= maxBytes; ++back) {
        const std::size_t start = maxBytes - back;
        if ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) continue;
        // For the bytes 61 C3 A9 and maxBytes 2, back is 1 and C3 leads a sequence of 2, which is
        // more than 1, so the cut moves to 1.
        return utf8SequenceLength(text, start) > back ? start : maxBytes;
    }
    return maxBytes;
}

std::string utf8Prefix(const std::string& text, std::size_t maxBytes) {
    return text.substr(0, utf8PrefixLength(text, maxBytes));
}

std::string printable(const char* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x20 || c == 0x7F) {
            // Holds the backslash, x, two hex digits and the ending null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The limit counts bytes before escaping, so 200 control bytes come out as 800 characters.
std::string logQuote(const std::string& text) {
    if (text.size() <= kLogQuoteBytes) return printable(text);
    return printable(text.data(), utf8PrefixLength(text, kLogQuoteBytes)) + "... (" + std::to_string(text.size()) +
           " bytes)";
}

}  // namespace eng
