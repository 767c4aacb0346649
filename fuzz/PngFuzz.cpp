// PNG files as a picture texture decodes them (Texture2D::decodeFile):
// png::decode with and without alpha facts. A refused file gives no pixels
// and says why; an accepted one gives width * height * 4 bytes of RGBA at
// the size its header gives (in a buffer of the size the header of
// PngDecoder.h promises), the same pixels either way, alpha facts equal
// to those found over the pixels afterwards, and the pixels SDL_image
// gives (as RGBA32) wherever that decodes the file too.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "FuzzSupport.h"
#include "base/PixelMemory.h"
#include "scene/PngDecoder.h"
#include "scene/Texture2D.h"

namespace {

using eng::png::Decoded;

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

bool sameFacts(const eng::AlphaFacts& a, const eng::AlphaFacts& b) {
    return a.minAlpha == b.minAlpha && a.ink.x == b.ink.x && a.ink.y == b.ink.y && a.ink.w == b.ink.w &&
           a.ink.h == b.ink.h && a.opaqueRuns == b.opaqueRuns;
}

// What every result promises on its own.
void checkResult(const Decoded& d, const std::uint8_t* data, std::size_t size) {
    if (!d.pixels) {
        FUZZ_CHECK(d.bytes == 0 && d.width == 0 && d.height == 0);
        FUZZ_CHECK(!d.error.empty());
        return;
    }
    FUZZ_CHECK(d.error.empty());
    // The size in the header (IHDR's width and height, as readSize reads them).
    FUZZ_CHECK(size >= 24);
    FUZZ_CHECK(std::uint32_t(d.width) == be32(data + 16) && std::uint32_t(d.height) == be32(data + 20));
    FUZZ_CHECK(d.width > 0 && d.height > 0);
    // The buffer: the pixels, or with a byte a row more when inflated in place.
    const std::size_t pixelBytes = std::size_t(d.width) * std::size_t(d.height) * 4;
    FUZZ_CHECK(d.bytes == pixelBytes || (d.bytes == pixelBytes + std::size_t(d.height) && data[24] == 8 &&
                                         data[25] == 6 && data[28] == 0));
}

// SDL_image's pixels of the file as RGBA32 (as Texture2D converts other
// kinds of pictures); null when it refuses the file.
SDL_Surface* loadWithSdlImage(const std::uint8_t* data, std::size_t size) {
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(data, int(size)), 1);
    if (!loaded || loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    // Texture2D hands only files with the signature to the decoder.
    if (!eng::png::isPng(data, size)) return 0;
    FUZZ_CHECK(size >= 8);

    eng::AlphaFacts facts;
    const Decoded withFacts = eng::png::decode(data, size, &facts);
    const Decoded plain = eng::png::decode(data, size, nullptr);
    checkResult(withFacts, data, size);
    checkResult(plain, data, size);
    FUZZ_CHECK((withFacts.pixels != nullptr) == (plain.pixels != nullptr));

    if (withFacts.pixels) {
        const int w = withFacts.width, h = withFacts.height;
        FUZZ_CHECK(plain.width == w && plain.height == h);
        FUZZ_CHECK(std::memcmp(withFacts.pixels, plain.pixels, withFacts.bytes) == 0);
        FUZZ_CHECK(sameFacts(facts, eng::AlphaFacts::scan(withFacts.pixels, w, h, w * 4)));

        // Only where both accept: SDL_image's libpng checks the zlib
        // checksum and reads past the image data, which the decoder does not.
        if (SDL_Surface* s = loadWithSdlImage(data, size)) {
            FUZZ_CHECK(s->w == w && s->h == h);
            SDL_LockSurface(s);
            for (int y = 0; y < h; ++y)
                FUZZ_CHECK(std::memcmp(static_cast<const unsigned char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                                       withFacts.pixels + std::size_t(y) * std::size_t(w) * 4,
                                       std::size_t(w) * 4) == 0);
            SDL_UnlockSurface(s);
            SDL_FreeSurface(s);
        }
    }
    eng::freePixels(withFacts.pixels, withFacts.bytes);
    eng::freePixels(plain.pixels, plain.bytes);
    return 0;
}
