// Text helpers: GBK <-> UTF-8 conversion, line breaking and today's date;
// holding a 64-bit count within the int range, and reading stored numbers.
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

    // Cuts a GBK text into pieces of at most `width` bytes joined by "\n". A
    // character is never split: a piece ends before a double-byte character
    // (a lead byte 0x81..0xFE and the byte after it) that would straddle the
    // width. A text whose length is a multiple of the width ends with "\n"
    // (an empty last piece). A width of 0 or less returns the text unchanged.
    // The screens call it with GBK texts.
    static std::string lineFeed(std::string text, int width);
    // The same for a UTF-8 text (a display text already converted, a text of
    // the text table): a piece never ends inside a UTF-8 sequence. A byte
    // that is not part of a well-formed sequence counts as one character.
    static std::string lineFeedUtf8(std::string text, int width);

    // Today's local date as "%d%02d%02d" (year, month, day).
    static std::string getcurrTime();

    // `value` held within the int range: INT_MAX above it, INT_MIN below.
    static int heldToInt(long long value);
    // The number a stored decimal text stands for, read as atoi reads it
    // (leading blanks, a sign, the digits up to the first other character;
    // 0 for a text that starts with no number, and for null) but held within
    // the int range instead of undefined beyond it. Every number the game
    // reads from a stored text (the database's cells, the record's rows, a
    // dialog's texts) goes through here.
    static int storedInt(const char* text);
    static int storedInt(const std::string& text) { return storedInt(text.c_str()); }
};
