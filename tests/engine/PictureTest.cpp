// Picture files decoded into textures: every PNG kind gives the RGBA bytes
// SDL_image gives for it, with alpha facts as a plain scan finds them, and
// damaged files are refused.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <SDL_image.h>

#include "EngineFixture.h"
#include "PngFile.h"
#include "TempDir.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

// A PNG to write: its kind, and how it is stored.
struct PngKind {
    // The table of kinds fills these fields by position, so a new field belongs at the end; put
    // anywhere else it would shift the values of the rows that list more than the defaults.
    const char* name;
    int colour;  // PNG_COLOR_TYPE_*
    // Bits for one sample, not for a pixel: RGBA at 16 takes 8 bytes a pixel.
    int depth;
    bool interlaced = false;
    int filters = PNG_ALL_FILTERS;  // one filter, or libpng's choice per row
    bool transparentColour = false;  // a tRNS chunk
    int chunkBytes = 0;              // image data chunks of this size (0: one)
    bool keyInPixels = false;        // the transparent colour stands in some pixels
};

// Samples stored for each pixel. writePng makes this many values per pixel before it packs them
// into bytes.
int channelsOf(int colour) {
    switch (colour) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette indices
    }
}

// Writes a w x h picture of `kind`: gradients, noise and runs of alpha 0,
// 255 and in between, so every filter and every alpha case comes up.
bool writePng(const std::string& path, const PngKind& kind, int w, int h, unsigned seed) {
    // The picture depends only on the arguments, and a transparent colour draws no random number.
    // Two calls with the same size, seed, colour type and depth, differing only in that flag, thus
    // write the same samples, which the grey twin below relies on.
    std::mt19937 rnd(seed);
    const int channels = channelsOf(kind.colour), maxValue = (1 << kind.depth) - 1;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        std::vector<unsigned> samples;
        for (int x = 0; x < w; ++x) {
            // Blocks of 7 x 5 pixels step through four bands along the diagonals: at (8, 5) the
            // band is (1 + 1) % 4 = 2. Band 0 gets alpha 0, band 1 full alpha, bands 2 and 3
            // random alpha.
            const int band = (x / 7 + y / 5) % 4;
            for (int c = 0; c < channels; ++c) {
                const bool alpha = (kind.colour & PNG_COLOR_MASK_ALPHA) && c == channels - 1;
                unsigned v;
                // Band times 4 plus 0 to 3 stays within 0 to 15, so an index always has an entry
                // in the 16-colour palette and fits in 4 bits.
                if (kind.colour == PNG_COLOR_TYPE_PALETTE)
                    v = unsigned(band * 4 + int(rnd() % 4));
                else if (alpha)
                    v = band == 0 ? 0u : band == 1 ? unsigned(maxValue) : unsigned(rnd()) % unsigned(maxValue + 1);
                else if (kind.keyInPixels && band == 0)
                    v = unsigned(37 % (maxValue + 1));  // the transparent colour's value
                else
                    v = unsigned((x * 37 + y * 11 + c * 60) % (maxValue + 1) + (band == 3 ? rnd() % 3 : 0)) %
                        unsigned(maxValue + 1);
                samples.push_back(v);
            }
        }
        auto& row = rows[std::size_t(y)];
        // PNG stores 16-bit samples with the high byte first.
        if (kind.depth == 16) {
            for (unsigned v : samples) row.push_back(png_byte(v >> 8)), row.push_back(png_byte(v));
        } else if (kind.depth == 8) {
            for (unsigned v : samples) row.push_back(png_byte(v));
        } else {
            const int perByte = 8 / kind.depth;
            // Rounded up to whole bytes, as each row starts on a byte of its own: 37 samples of 4
            // bits take (37 + 1) / 2 = 19 bytes. The zero fill matters because samples are OR-ed
            // in, the first into the high bits: at depth 4 sample 0 shifts by 4 and sample 1 by 0.
            row.assign((samples.size() + std::size_t(perByte) - 1) / std::size_t(perByte), 0);
            for (std::size_t i = 0; i < samples.size(); ++i)
                row[i / std::size_t(perByte)] |=
                    png_byte(samples[i] << (8 - kind.depth * (int(i % std::size_t(perByte)) + 1)));
        }
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng is handed these pointers, not copies of the rows, so `rows` must stay unchanged until
    // the picture is written. Both vectors are built before setjmp, so a jump back skips no
    // destructor.
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_color palette[16];
    png_byte paletteAlpha[16];
    // Volatile because it is changed after setjmp and read after a possible jump back; a plain
    // local could then hold any value.
    volatile bool ok = false;
    // A libpng error jumps back here with a nonzero result. The block is then skipped, `ok` is
    // still false, and the clean-up below runs as it does after success.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), kind.depth, kind.colour,
                     kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
            for (int i = 0; i < 16; ++i) {
                palette[i] = png_color{png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5)};
                // Each group of four entries holds a clear one, an opaque one and two in between
                // (entry 2 has 26, entry 15 has 195), so each band of the picture mixes all three
                // sorts.
                paletteAlpha[i] = png_byte(i % 4 == 0 ? 0 : i % 4 == 1 ? 255 : i * 13);
            }
            png_set_PLTE(png, info, palette, 16);
            if (kind.transparentColour) png_set_tRNS(png, info, paletteAlpha, 16, nullptr);
        } else if (kind.transparentColour) {
            png_color_16 key{};
            // The same formula as for `keyInPixels` above, so the pixels of band 0 match the key
            // in every channel. A grey picture meets it without that flag: at (1, 0) the gradient
            // gives 37.
            key.red = key.green = key.blue = key.gray = png_uint_16(37 % (maxValue + 1));
            png_set_tRNS(png, info, nullptr, 0, &key);
        }
        png_set_filter(png, PNG_FILTER_TYPE_BASE, kind.filters);
        // libpng writes out an image data chunk each time this buffer fills, so a small buffer
        // spreads the compressed data over many chunks and a reader has to join them.
        if (kind.chunkBytes > 0) png_set_compression_buffer_size(png, png_size_t(kind.chunkBytes));
        png_set_rows(png, info, pointers.data());
        png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
        // Reached only when no libpng call above has failed.
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return ok;
}

// RGBA32 bytes of a surface, row by row without padding.
std::vector<unsigned char> bytesOf(SDL_Surface* s) {
    // RGBA32 means the bytes R, G, B, A in memory on any byte order. The caller keeps `s`; only
    // the converted copy is freed here. A failed conversion gives an empty vector, which matches
    // no real picture.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<unsigned char> out;
    if (!rgba) return out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        out.insert(out.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// The alpha facts found the plain way, one pixel at a time.
AlphaFacts plainFacts(const std::vector<unsigned char>& rgba, int w, int h) {
    AlphaFacts f;
    // One run per row as start and end, the end not included; {0, 0} stands for a row without an
    // opaque pixel.
    f.opaqueRuns.assign(std::size_t(h), {0, 0});
    // The box starts inside out, so a picture with no visible pixel leaves x1 below x0 and gets
    // the empty rectangle at the end.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        int runStart = 0;
        auto& best = f.opaqueRuns[std::size_t(y)];
        // One step past the row's end: the made-up alpha of 0 there closes a run that reaches the
        // right edge. It is kept out of minAlpha and the ink box.
        for (int x = 0; x <= w; ++x) {
            const int a = x < w ? rgba[std::size_t(y * w + x) * 4 + 3] : 0;
            if (x < w) {
                f.minAlpha = std::min(f.minAlpha, a);
                if (a > 0) x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
            }
            if (a == 255) continue;
            // Strictly longer, so the leftmost of equal runs wins. With alphas 255 255 0 255 255,
            // x = 2 records {0, 2}; at x = 5 the second run is also 2 long and changes nothing.
            if (x - runStart > best.second - best.first) best = {runStart, x};
            runStart = x + 1;
        }
    }
    f.ink = x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
    return f;
}

// Compared field by field, since SDL_Rect has no equality operator and a failure then names the
// fact that differs.
void expectSameFacts(const AlphaFacts& actual, const AlphaFacts& expected) {
    EXPECT_EQ(actual.minAlpha, expected.minAlpha);
    EXPECT_EQ(actual.ink.x, expected.ink.x);
    EXPECT_EQ(actual.ink.y, expected.ink.y);
    EXPECT_EQ(actual.ink.w, expected.ink.w);
    EXPECT_EQ(actual.ink.h, expected.ink.h);
    EXPECT_EQ(actual.opaqueRuns, expected.opaqueRuns);
}

// A PNG file made by hand: the header of a w x h picture of 8-bit samples
// of `colour` (PNG_COLOR_TYPE_*), `raw` (the rows, each after its filter
// byte) compressed into one image data chunk, and the end.
std::string handMadePng(int w, int h, int colour, const std::string& raw) {
    const std::string z = test::zlibCompressed(raw);
    // Failed compression comes back as an empty string, not as a broken file.
    return z.empty() ? "" : test::pngFile(uint32_t(w), uint32_t(h), colour, z);
}

}  // namespace

// Writes each kind at each size, loads it through SDL_image and through the texture cache, and
// compares the pixels. The expected alpha facts come from SDL_image's pixels, so they do not
// depend on the decoder under test.
TEST_F(EngineTest, EveryKindOfPngDecodesAsSdlImageDecodesIt) {
    test::TempDir dir;
    const PngKind kinds[] = {
        {"rgba, no filter", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_NONE},
        {"rgba, sub", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_SUB},
        {"rgba, up", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_UP},
        {"rgba, average", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_AVG},
        {"rgba, paeth", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_FILTER_PAETH},
        {"rgba, mixed filters, small chunks", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PNG_ALL_FILTERS, false, 64},
        {"rgb, mixed filters", PNG_COLOR_TYPE_RGB, 8},
        {"rgb, paeth, small chunks", PNG_COLOR_TYPE_RGB, 8, false, PNG_FILTER_PAETH, false, 100},
        {"rgb, transparent colour", PNG_COLOR_TYPE_RGB, 8, false, PNG_ALL_FILTERS, true},
        {"rgb, transparent colour in its pixels", PNG_COLOR_TYPE_RGB, 8, false, PNG_ALL_FILTERS, true, 0, true},
        {"rgba, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"rgba, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, false, PNG_ALL_FILTERS, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey, transparent colour", PNG_COLOR_TYPE_GRAY, 8, false, PNG_ALL_FILTERS, true},
    };
    // Odd widths leave pixels past the last group of four.
    const std::pair<int, int> sizes[] = {{1, 1}, {37, 23}, {130, 9}};
    // Also numbers the files: 18 kinds at 3 sizes give kind1.png to kind54.png. The names must
    // differ because the cache hands back the texture it already holds for a path.
    unsigned seed = 1;
    for (const PngKind& kind : kinds) {
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(w) + " x " + std::to_string(h));
            const std::string path = dir.path() + "kind" + std::to_string(seed) + ".png";
            ASSERT_TRUE(writePng(path, kind, w, h, seed));
            // SDL_image mistakes the colours of grey with a transparent
            // level: that kind is checked against the same picture without
            // it, the level made transparent.
            const bool keyedGrey = kind.colour == PNG_COLOR_TYPE_GRAY && kind.transparentColour;
            // The twin's name can be reused for each size because only IMG_Load reads it, never
            // the cache.
            const std::string referencePath = keyedGrey ? dir.path() + "twin.png" : path;
            if (keyedGrey) {
                ASSERT_TRUE(writePng(referencePath, PngKind{"twin", kind.colour, kind.depth}, w, h, seed));
            }
            ++seed;
            SDL_Surface* reference = IMG_Load(referencePath.c_str());
            ASSERT_NE(reference, nullptr) << IMG_GetError();
            std::vector<unsigned char> expected = bytesOf(reference);
            SDL_FreeSurface(reference);
            // Grey expands to equal red, green and blue, so the red byte alone tells whether a
            // pixel has the key's level of 37.
            if (keyedGrey)
                for (std::size_t i = 0; i < expected.size(); i += 4) expected[i + 3] = expected[i] == 37 ? 0 : 255;

            Texture2D* t = Director::getInstance()->getTextureCache()->addImage(path);
            ASSERT_FALSE(t->isPlaceholder());
            ASSERT_EQ(t->getPixelsWide(), w);
            ASSERT_EQ(t->getPixelsHigh(), h);
            EXPECT_EQ(bytesOf(t->getSurface()), expected);
            expectSameFacts(*t->getAlphaFacts(), plainFacts(expected, w, h));
        }
    }
}

TEST_F(EngineTest, AlphaFactsOfPicturesMadeInMemoryMatchAPlainScan) {
    // Alpha patterns around groups of four pixels: opaque and clear runs
    // starting and ending at every offset, lone pixels, empty rows.
    std::mt19937 rnd(7);
    // Widths below, at and just past multiples of four; 67 leaves three pixels after sixteen
    // groups.
    for (int w : {1, 3, 4, 5, 8, 13, 64, 67}) {
        const int h = 12;
        std::vector<unsigned char> rgba(std::size_t(w * h) * 4, 90);
        for (int y = 0; y < h; ++y) {
            int x = 0;
            while (x < w) {
                const int len = 1 + int(rnd() % 9);
                // Row 0 is wholly clear and row 1 wholly opaque; the other rows mix clear, opaque
                // and partial runs of 1 to 9 pixels. Partial alpha is 1 to 254, so it never passes
                // for either extreme.
                const int kind = y == 0 ? 0 : y == 1 ? 1 : int(rnd() % 3);
                for (int i = x; i < std::min(w, x + len); ++i)
                    rgba[std::size_t(y * w + i) * 4 + 3] =
                        (unsigned char)(kind == 0 ? 0 : kind == 1 ? 255 : 1 + rnd() % 254);
                x += len;
            }
        }
        SCOPED_TRACE(w);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // Copied row by row because a surface's pitch may be larger than the width times 4.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<unsigned char*>(s->pixels) + y * s->pitch, &rgba[std::size_t(y * w) * 4],
                        std::size_t(w) * 4);
        Texture2D* t = Texture2D::createWithSurface(s, "painted");
        expectSameFacts(*t->getAlphaFacts(), plainFacts(rgba, w, h));
    }
}

TEST_F(EngineTest, DamagedPngFilesShowTheStandInCheckerAtTheirSize) {
    test::TempDir dir;
    const std::string good = dir.path() + "good.png";
    ASSERT_TRUE(writePng(good, PngKind{"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8}, 40, 30, 3));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Points at the chunk's type. Its 4-byte length stands just before, so cutting at `idat - 4`
    // drops the whole chunk, while cutting at `idat + 40` keeps the type and 36 bytes of data.
    const std::size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    struct Case {
        const char* name;
        std::string content;
    };
    std::string badCrc = bytes, badData = bytes;
    badCrc[idat + 10] = char(badCrc[idat + 10] ^ 0x55);  // a byte of the image data
    // The same file with its image data whole and only the data's CRC
    // wrong, and an RGB one so (read row by row).
    const std::string goodRgb = dir.path() + "good-rgb.png";
    ASSERT_TRUE(writePng(goodRgb, PngKind{"rgb", PNG_COLOR_TYPE_RGB, 8}, 40, 30, 3));
    std::ifstream inRgb(goodRgb, std::ios::binary);
    const std::string rgbBytes((std::istreambuf_iterator<char>(inRgb)), std::istreambuf_iterator<char>());
    // Takes the file by value, so the caller's bytes stay whole.
    auto onlyCrcWrong = [](std::string file) {
        const std::size_t type = file.find("IDAT");
        std::size_t length = 0;
        // The length is stored high byte first. Without the cast to uint8_t, a byte of 128 or more
        // could be sign-extended and spoil the sum. For a length of 100 the data starts at type +
        // 4 and the CRC fills type + 104 to type + 107, the last of which is flipped.
        for (std::size_t i = type - 4; i < type; ++i) length = length << 8 | uint8_t(file[i]);
        file[type + 4 + length + 3] = char(file[type + 4 + length + 3] ^ 0x01);  // the CRC's last byte
        return file;
    };
    // Rows of zeros, unfiltered but for the last row's filter byte of 5
    // (there are five filters, 0 to 4).
    auto filterFive = [](int colour, int bytesPerPixel) {
        // The compressed stream itself is well formed, so the fault shows only when the last row
        // is unfiltered.
        std::string raw;
        for (int y = 0; y < 30; ++y) raw += char(y == 29 ? 5 : 0) + std::string(std::size_t(40 * bytesPerPixel), '\0');
        return handMadePng(40, 30, colour, raw);
    };
    const Case cases[] = {
        {"crc", badCrc},
        {"truncated", bytes.substr(0, idat + 40)},
        {"no image data", bytes.substr(0, idat - 4)},
        {"only the crc wrong", onlyCrcWrong(bytes)},
        {"only the crc wrong, rgb", onlyCrcWrong(rgbBytes)},
        {"a row filter of 5", filterFive(PNG_COLOR_TYPE_RGB_ALPHA, 4)},
        {"a row filter of 5, rgb", filterFive(PNG_COLOR_TYPE_RGB, 3)},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + c.name + std::string(".png");
        std::ofstream(path, std::ios::binary) << c.content;
        Texture2D* t = Director::getInstance()->getTextureCache()->addImage(path);
        // The header is whole in every case, so the size is right before any pixel is decoded.
        EXPECT_EQ(t->getPixelsWide(), 40);
        EXPECT_FALSE(log.contains(std::string("bad picture: ") + path)) << "known only when decoded";
        // This call forces the decoding: the log has no line for the path before it and has one
        // after it.
        EXPECT_FALSE(t->loadPixels());
        EXPECT_TRUE(log.contains(std::string("bad picture: ") + path));
        // A failed load still gives a surface to draw, of the file's own size.
        SDL_Surface* shown = t->getSurface();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->w, 40);
        const auto* p = static_cast<const unsigned char*>(shown->pixels);
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{255, 0, 255, 255})) << "the checker's magenta";
    }
}

TEST_F(EngineTest, ImageDataLongerThanTheRowsDecodesAsSdlImageDecodesIt) {
    // A 5 x 3 RGBA picture (Up filtered) whose compressed data holds 40
    // bytes more than its rows.
    const int w = 5, h = 3;
    // Row 0 is stored as it is, bytes 0 to 209 in steps of 11. The rows after it add 3 to the byte
    // above, so the last byte of each row reads 209, 212, 215.
    std::string raw;
    for (int y = 0; y < h; ++y) {
        raw += char(y == 0 ? 0 : 2);
        for (int x = 0; x < w * 4; ++x) raw += char(y == 0 ? x * 11 : 3);
    }
    // The rows take 3 x 21 = 63 bytes, so the stream unpacks to 103.
    raw += std::string(40, '\x07');
    const std::string png = handMadePng(w, h, 6, raw);
    ASSERT_FALSE(png.empty());
    test::TempDir dir;
    const std::string path = dir.path() + "long.png";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // IMG_Load opens it.
    std::ofstream(path, std::ios::binary) << png;

    SDL_Surface* reference = IMG_Load(path.c_str());
    // SDL_image has to accept the surplus, or there would be nothing to compare with.
    ASSERT_NE(reference, nullptr) << IMG_GetError();
    const std::vector<unsigned char> expected = bytesOf(reference);
    SDL_FreeSurface(reference);
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage(path);
    ASSERT_FALSE(t->isPlaceholder());
    EXPECT_EQ(bytesOf(t->getSurface()), expected);
}
