// Helpers for texts that come from outside (a save file, a server reply):
// cutting them on a UTF-8 character boundary, and quoting them in the log
// escaped and bounded, so that no such text can flood the log or put
// control bytes into it.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

// The most bytes of an outside text a log line quotes.
constexpr std::size_t kLogQuoteBytes = 200;

// The byte length of the well-formed UTF-8 sequence that starts at byte
// `at` of `text` (1 to 4), 0 when none does (a byte that leads no sequence,
// or one cut short or broken by a byte that does not continue it).
std::size_t utf8SequenceLength(const std::string& text, std::size_t at);

// The length of the longest prefix of `text` of at most `maxBytes` bytes
// that does not end inside a UTF-8 character: a well-formed sequence that
// would straddle the cut is left out whole. Bytes that lead or continue no
// well-formed sequence count as characters of their own.
std::size_t utf8PrefixLength(const std::string& text, std::size_t maxBytes);
// That prefix itself.
std::string utf8Prefix(const std::string& text, std::size_t maxBytes);

// Bytes for the log and the terminal: those below 0x20 and 0x7F written as
// "\xNN", every other byte as it is.
std::string printable(const char* data, std::size_t size);
inline std::string printable(const std::string& text) { return printable(text.data(), text.size()); }

// An outside text as a log line quotes it: printable, and when it is longer
// than kLogQuoteBytes, its first bytes up to that many (cut on a UTF-8
// character boundary) followed by "... (N bytes)", N being its whole length.
std::string logQuote(const std::string& text);

}  // namespace eng
