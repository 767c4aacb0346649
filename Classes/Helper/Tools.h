// Text helpers: GBK <-> UTF-8 conversion, line breaking and today's date.
#pragma once

#include <string>

class Tools {
public:
    Tools() {}
    ~Tools() {}

    // Converts in_len bytes of `in` from one character set to another into
    // `out` (zeroed first, out_len bytes). 0 when the whole input converted,
    // -1 otherwise; bytes converted before a failure stay in `out`.
    static int code_convert(char* from_charset, char* to_charset, char* in, unsigned in_len,
                            char* out, unsigned out_len);

    // UTF-8 -> GBK and GBK -> UTF-8 of a zero-terminated text; "" when the
    // conversion fails (an invalid or cut character).
    static std::string u2a(const char* text);
    static std::string a2u(const char* text);

    // Cuts the text into pieces of at most `width` bytes joined by "\n". A
    // character is never split: a piece ends before a character that would
    // straddle the width (UTF-8 sequences when the text is valid UTF-8,
    // otherwise GBK double-byte characters). A text whose length is a
    // multiple of the width ends with "\n" (an empty last piece). A width of
    // 0 or less returns the text unchanged.
    static std::string lineFeed(std::string text, int width);

    // Today's local date as "%d%02d%02d" (year, month, day).
    static std::string getcurrTime();
};
