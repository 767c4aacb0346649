// PNG files made by hand for the picture reader's tests: chunks with their
// CRCs, and whole files of one image data chunk.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace test {

inline void appendBe32(std::string& out, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) out += char((v >> (8 * i)) & 0xFF);
}

// Appends a chunk of `type` holding `body`, with its length and CRC.
inline void appendPngChunk(std::string& png, const char* type, const std::string& body) {
    appendBe32(png, std::uint32_t(body.size()));
    const std::size_t start = png.size();
    png += std::string(type, 4) + body;
    appendBe32(png, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + start), uInt(body.size() + 4))));
}

// `raw` compressed as a zlib stream; empty if compression fails.
inline std::string zlibCompressed(const std::string& raw) {
    uLongf zlen = compressBound(uLong(raw.size()));
    std::string z(zlen, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&z[0]), &zlen, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()),
                  6) != Z_OK)
        return "";
    z.resize(zlen);
    return z;
}

// The signature, the header of a w x h picture of 8-bit samples of colour
// type `colour` (0 grey, 2 RGB, 6 RGBA), one image data chunk holding
// `imageData` as it stands, and the end.
inline std::string pngFile(std::uint32_t w, std::uint32_t h, int colour, const std::string& imageData) {
    std::string png("\x89PNG\r\n\x1a\n", 8), header;
    appendBe32(header, w);
    appendBe32(header, h);
    header += char(8);
    header += char(colour);
    header += std::string(3, '\0');
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", imageData);
    appendPngChunk(png, "IEND", "");
    return png;
}

// 69 bytes: a header claiming `w` x `h` RGBA pixels and 12 bytes of image data.
inline std::string pngClaiming(std::uint32_t w, std::uint32_t h) {
    return pngFile(w, h, 6, std::string("\x78\x9c\x63\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));
}

}  // namespace test
