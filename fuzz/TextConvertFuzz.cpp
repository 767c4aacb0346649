// GBK <-> UTF-8 conversion and the line break, on any bytes: the first byte
// is the line width (signed), the second the output room of a direct
// conversion, the rest the text.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Tools.h"

namespace {

char kUtf8[] = "utf-8";
char kGbk[] = "gbk";
char kUtf32[] = "utf-32le";

// The conversion of all of `text` with room to spare, cut at its first zero
// byte as u2a and a2u return it; false when the text does not convert.
bool convertAll(char* from, char* to, const std::string& text, std::string* result = nullptr) {
    std::vector<char> in(text.begin(), text.end());
    in.push_back('\0');
    std::vector<char> out(4 * text.size() + 4);  // four bytes per input byte at most
    if (Tools::code_convert(from, to, in.data(), static_cast<unsigned>(text.size()), out.data(),
                            static_cast<unsigned>(out.size())) != 0)
        return false;
    if (result) *result = out.data();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    const int width = size > 0 ? static_cast<signed char>(data[0]) : 0;
    const unsigned room = size > 1 ? data[1] : 0;
    const std::size_t skip = std::min<std::size_t>(size, 2);
    const std::string text = fuzzing::bytes(data + skip, size - skip);
    // What the callers passing a zero-terminated text see of it.
    const std::string ctext = text.substr(0, text.find('\0'));

    // u2a and a2u give the whole conversion or nothing.
    std::string whole;
    FUZZ_CHECK(Tools::u2a(ctext.c_str()) == (convertAll(kUtf8, kGbk, ctext, &whole) ? whole : ""));
    FUZZ_CHECK(Tools::a2u(ctext.c_str()) == (convertAll(kGbk, kUtf8, ctext, &whole) ? whole : ""));

    // A direct conversion stays inside the room it is given, embedded zero
    // bytes and all.
    for (int direction = 0; direction < 2; ++direction) {
        std::vector<char> in(text.begin(), text.end());
        std::vector<char> out(room);
        char none = 0;
        const int r = Tools::code_convert(direction ? kGbk : kUtf8, direction ? kUtf8 : kGbk,
                                          in.empty() ? &none : in.data(), static_cast<unsigned>(in.size()),
                                          out.empty() ? &none : out.data(), room);
        FUZZ_CHECK(r == 0 || r == -1);
    }

    // The two line breaks: every byte kept, pieces of at most the width (or
    // one character wider), and a valid text of their encoding never cut
    // inside a character (glibc's decoder is the judge of valid).
    if (width <= 0) {
        FUZZ_CHECK(Tools::lineFeed(text, width) == text);
        FUZZ_CHECK(Tools::lineFeedUtf8(text, width) == text);
        return 0;
    }
    if (text.find('\n') != std::string::npos) return 0;  // pieces not told apart from the text's own lines
    for (int utf8Cut = 0; utf8Cut < 2; ++utf8Cut) {
        const std::string cut = utf8Cut ? Tools::lineFeedUtf8(text, width) : Tools::lineFeed(text, width);
        char* encoding = utf8Cut ? kUtf8 : kGbk;
        std::vector<std::string> pieces;
        for (std::size_t pos = 0;;) {
            const std::size_t nl = cut.find('\n', pos);
            pieces.push_back(cut.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
            if (nl == std::string::npos) break;
            pos = nl + 1;
        }
        std::string joined;
        for (const std::string& p : pieces) joined += p;
        FUZZ_CHECK(joined == text);
        const bool valid = convertAll(encoding, kUtf32, text);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string& p = pieces[i];
            FUZZ_CHECK(!p.empty() || i + 1 == pieces.size());
            FUZZ_CHECK(p.size() <= static_cast<std::size_t>(width) || p.size() <= 4);
            if (valid) FUZZ_CHECK(convertAll(encoding, kUtf32, p));
        }
    }
    return 0;
}
