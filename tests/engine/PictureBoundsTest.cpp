// Picture files beyond what a picture can be: the decoder refuses a header
// claiming more than 8192 pixels a side before allocating, and the texture
// cache refuses such files (and files over 64 MiB, unread) with the
// stand-in at its own size, logs each once and does not read it again.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BytesRead.h"
#include "EngineFixture.h"
#include "PngFile.h"
#include "TempDir.h"
#include "base/PixelMemory.h"
#include "scene/PngDecoder.h"

using namespace eng;
using enginetest::EngineTest;

namespace {

TextureCache* cache() { return Director::getInstance()->getTextureCache(); }

// A whole PNG of w x h pixels of colour type `colour` (8 bits a sample),
// every byte zero.
std::string zeroPng(std::uint32_t w, std::uint32_t h, int colour) {
    const std::size_t channels = colour == 6 ? 4 : colour == 2 ? 3 : 1;
    const std::string raw(std::size_t(h) * (1 + std::size_t(w) * channels), '\0');
    return test::pngFile(w, h, colour, test::zlibCompressed(raw));
}

using test::pngClaiming;

// A BMP header claiming `w` x `h` pixels of 32 bits, and no pixels.
std::string bmpClaiming(std::uint32_t w, std::uint32_t h) {
    std::string s = "BM";
    auto le32 = [&s](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
    };
    for (std::uint32_t v : {54u, 0u, 54u, 40u, w, h}) le32(v);
    s += std::string("\x01\x00\x20\x00", 4);
    for (std::uint32_t v : {0u, 0u, 2835u, 2835u, 0u, 0u}) le32(v);
    return s;
}

using test::bytesRead;

}  // namespace

TEST_F(EngineTest, TheDecoderRefusesAHeaderClaimingMoreThan8192ASide) {
    const struct {
        const char* name;
        std::string file;
        bool decoded;
    } cases[] = {
        {"8192 x 1 RGBA", zeroPng(8192, 1, 6), true},
        {"1 x 8192 grey (libpng)", zeroPng(1, 8192, 0), true},
        {"8193 x 1 RGBA", zeroPng(8193, 1, 6), false},
        {"1 x 8193 RGB", zeroPng(1, 8193, 2), false},
        {"8193 x 1 grey (libpng)", zeroPng(8193, 1, 0), false},
        {"69 bytes claiming 1000000 x 536", pngClaiming(1000000, 536), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* data = reinterpret_cast<const unsigned char*>(c.file.data());
        png::Decoded d = png::decode(data, c.file.size(), nullptr);
        if (c.decoded) {
            EXPECT_NE(d.pixels, nullptr) << d.error;
        } else {
            EXPECT_EQ(d.pixels, nullptr);
            EXPECT_NE(d.error.find("pixels, more than 8192 a side"), std::string::npos) << d.error;
        }
        freePixels(d.pixels, d.bytes);
    }
}

TEST_F(EngineTest, AFailedPictureFileShowsTheStandInIsLoggedOnceAndIsNotReadAgain) {
    test::TempDir dir;
    const struct {
        const char* name;
        std::string head;          // the file's bytes...
        std::uintmax_t size;       // ... then a hole up to this size (0: none)
        std::string reason;        // logged
        long long firstReadAtMost;  // bytes the first ask reads
    } cases[] = {
        {"over 64 MiB", "not a picture", (64u << 20) + 1, "larger than 64 MiB (67108865 bytes)", 0},
        {"a PNG claiming 1000000 x 536", pngClaiming(1000000, 536), 0, "1000000 x 536 pixels, more than 8192 a side",
         4096},
        {"a BMP claiming 30000 x 30000", bmpClaiming(30000, 30000), 0, "more than 8192 x 8192 pixels", 4096},
        {"1 MiB that is no picture", "not a picture", 1u << 20, "", (1 << 20) + 4096},
        // At the bound the file is read, and fails only as no picture.
        {"64 MiB that is no picture", "not a picture", 64u << 20, "Unsupported image format", (64 << 20) + 4096},
        // Small enough for SDL's allocator, too wide to be taken.
        {"a BMP of 8193 x 1", bmpClaiming(8193, 1) + std::string(8193 * 4, '\x7F'), 0,
         "8193 x 1 pixels, more than 8192 a side", 64 << 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + c.name;
        std::ofstream(path, std::ios::binary) << c.head;
        if (c.size) std::filesystem::resize_file(path, c.size);
        LogCapture log;
        long long before = bytesRead();
        Texture2D* first = cache()->addImage(path);
        EXPECT_LE(bytesRead() - before, c.firstReadAtMost);
        EXPECT_TRUE(first->isPlaceholder());
        EXPECT_EQ(first->getPixelsWide(), 64) << "the stand-in's own size";
        EXPECT_EQ(first->getPixelsHigh(), 64);
        before = bytesRead();
        EXPECT_EQ(cache()->addImage(path), first);
        EXPECT_EQ(bytesRead() - before, 0) << "not read again";
        std::size_t logged = 0;
        for (const std::string& line : log.lines()) logged += line.find("bad picture: " + path) != std::string::npos;
        EXPECT_EQ(logged, 1u);
        EXPECT_TRUE(log.contains(c.reason));
    }

    // A PNG whose data is damaged is known only when decoded: its checker
    // at its size, then (dropped and asked for again) the stand-in, unread.
    const std::string damaged = dir.path() + "damaged.png";
    std::ofstream(damaged, std::ios::binary) << zeroPng(40, 30, 6).substr(0, 50);
    Texture2D* t = cache()->addImage(damaged);
    EXPECT_EQ(t->getPixelsWide(), 40);
    EXPECT_FALSE(t->loadPixels());
    step();  // out of the autorelease pool
    cache()->removeUnusedTextures();
    const long long before = bytesRead();
    EXPECT_TRUE(cache()->addImage(damaged)->isPlaceholder());
    EXPECT_EQ(bytesRead() - before, 0);

    // Made a picture since, the file is read again.
    const std::string fixed = dir.path() + "1 MiB that is no picture";
    std::ofstream(fixed, std::ios::binary | std::ios::trunc) << zeroPng(12, 10, 6);
    Texture2D* now = cache()->addImage(fixed);
    EXPECT_FALSE(now->isPlaceholder());
    EXPECT_EQ(now->getPixelsWide(), 12);
}
