// PNG files decoded straight into the form textures keep: one buffer of
// RGBA32 pixels (R, G, B, A bytes), whatever the file's colour type, bit
// depth or interlacing, with the alpha facts found row by row on the way.
#pragma once

#include <cstddef>
#include <string>

namespace eng {

struct AlphaFacts;

namespace png {

// Whether `size` bytes at `data` start with a PNG signature.
bool isPng(const unsigned char* data, std::size_t size);

// Width and height from the header of the PNG file at `path`; false when
// the file cannot be read or its header is not a valid PNG header.
bool readSize(const std::string& path, int& width, int& height);

struct Decoded {
    // width * height * 4 bytes of pixels, rows top down, from
    // allocatePixels; the caller frees them with freePixels(pixels, bytes).
    unsigned char* pixels = nullptr;
    // The buffer's size: width * height * 4, or height bytes more for an
    // 8-bit RGBA file inflated in place (the room of its rows' filter bytes).
    std::size_t bytes = 0;
    int width = 0, height = 0;
    std::string error;  // why there are no pixels
};

// Decodes the PNG file held in `size` bytes at `data`. When `facts` is
// given it receives the alpha facts of the pixels. A header claiming more
// than kMaxPictureSide (Texture2D.h) a side is refused before any pixel
// memory is allocated. The zlib stream's
// checksum is not checked (the chunks' CRC-32 catches damaged data);
// trailing chunks after the image data are not read.
Decoded decode(const unsigned char* data, std::size_t size, AlphaFacts* facts);

}  // namespace png
}  // namespace eng
