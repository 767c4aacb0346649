#include "Tools.h"

#include <iconv.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/Log.h"
#include "base/Text.h"

namespace {

bool isAscii(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

// Shared body of u2a and a2u.
std::string convertText(const char* from, const char* to, const char* text) {
    if (!text) return std::string();
    const std::size_t n = std::strlen(text);
    // ASCII is the same in GBK and UTF-8; most cells are numbers and picture
    // names, so they skip the converter.
    if (isAscii(text, n)) return std::string(text, n);
    std::vector<char> in(text, text + n + 1);
    // Room for the longest result and its terminator. GBK -> UTF-8 can take
    // three bytes per input byte: the single bytes 0x80 (the euro sign) and
    // 0xFF convert to three-byte characters. UTF-8 -> GBK never grows.
    std::vector<char> out(3 * n + 1);
    if (Tools::code_convert(const_cast<char*>(from), const_cast<char*>(to), in.data(),
                            static_cast<unsigned>(n), out.data(),
                            static_cast<unsigned>(out.size())) != 0) {
        return std::string();
    }
    return std::string(out.data());
}

bool isGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

int Tools::code_convert(char* from_charset, char* to_charset, char* in, unsigned in_len, char* out,
                        unsigned out_len) {
    std::memset(out, 0, out_len);
    iconv_t cd = iconv_open(to_charset, from_charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = in_len;
    std::size_t outLeft = out_len;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        iconv_close(cd);
        return -1;
    }
    iconv_close(cd);
    return 0;
}

std::string Tools::u2a(const char* text) { return convertText("utf-8", "gbk", text); }

std::string Tools::a2u(const char* text) { return convertText("gbk", "utf-8", text); }

namespace {

enum class Encoding { Gbk, Utf8 };

// Byte length of the character at `i`: a GBK lead byte with its trail byte,
// or a whole UTF-8 sequence; any other byte alone.
std::size_t characterLength(const std::string& text, std::size_t i, Encoding encoding) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t left = text.size() - i;
    if (encoding == Encoding::Gbk) return (isGbkLead(c) && left > 1) ? 2 : 1;
    return std::max<std::size_t>(1, eng::utf8SequenceLength(text, i));
}

// Shared body of lineFeed and lineFeedUtf8.
std::string cutLines(const std::string& text, int width, Encoding encoding) {
    eng::log("%d", static_cast<int>(text.size()));
    if (width <= 0) return text;
    const std::size_t len = text.size();
    const std::size_t w = static_cast<std::size_t>(width);
    // While a full width is left, a piece that fits it and "\n"; then the rest.
    std::string result;
    std::size_t pos = 0;
    while (pos + w <= len) {
        // The longest run of whole characters that fits the width; at least
        // one character, so a width of 1 still moves on.
        std::size_t end = pos;
        while (end < len) {
            const std::size_t step = characterLength(text, end, encoding);
            if (end - pos + step > w) {
                if (end == pos) end += step;
                break;
            }
            end += step;
        }
        result.append(text, pos, end - pos);
        result += '\n';
        pos = end;
    }
    result.append(text, pos, std::string::npos);
    return result;
}

}  // namespace

std::string Tools::lineFeed(std::string text, int width) { return cutLines(text, width, Encoding::Gbk); }

std::string Tools::lineFeedUtf8(std::string text, int width) {
    return cutLines(text, width, Encoding::Utf8);
}

std::string Tools::getcurrTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    eng::log("year = %d", local.tm_year + 1900);
    char buffer[32];
    std::memset(buffer, 0, sizeof buffer);
    std::snprintf(buffer, sizeof buffer, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    eng::log("%s", buffer);
    return std::string(buffer);
}

int Tools::heldToInt(long long value) { return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value); }

int Tools::storedInt(const char* text) { return text ? heldToInt(std::strtoll(text, nullptr, 10)) : 0; }

