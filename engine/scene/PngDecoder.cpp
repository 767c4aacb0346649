#include "scene/PngDecoder.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/PixelMemory.h"
#include "scene/Texture2D.h"

namespace eng {
namespace png {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// What follows it: the IHDR chunk's length (13) and type.
constexpr unsigned char kHeaderChunk[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
// libpng's own limit on either side.
constexpr png_uint_32 kMaxSide = 1000000;

png_uint_32 be32(const unsigned char* p) {
    return (png_uint_32(p[0]) << 24) | (png_uint_32(p[1]) << 16) | (png_uint_32(p[2]) << 8) | png_uint_32(p[3]);
}

// ---- the common kinds: 8-bit RGB or RGBA, not interlaced ------------------------
// Decoded here without libpng: RGBA inflated whole into the picture's
// buffer and unfiltered there; RGB inflated row by row into a small buffer
// and unfiltered and widened into the picture's buffer.

// Undoes the row filter `type` of `n` bytes of `bpp`-byte pixels: `cur` the
// filtered bytes, `prev` the row above unfiltered (zeros for the first row).
void unfilterRow(int type, const unsigned char* cur, const unsigned char* prev, unsigned char* out, std::size_t n,
                 int bpp) {
    std::size_t i = 0;
    switch (type) {
        case 0:
            std::memmove(out, cur, n);  // in place, the row may move up over itself
            return;
        case 1:
            for (; i < std::size_t(bpp) && i < n; ++i) out[i] = cur[i];
            for (; i < n; ++i) out[i] = (unsigned char)(cur[i] + out[i - bpp]);
            return;
        case 2:
#if defined(__SSE2__)
            for (; i + 16 <= n; i += 16) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + i));
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(c, p));
            }
#endif
            for (; i < n; ++i) out[i] = (unsigned char)(cur[i] + prev[i]);
            return;
        case 3:
            for (; i < std::size_t(bpp) && i < n; ++i) out[i] = (unsigned char)(cur[i] + (prev[i] >> 1));
            for (; i < n; ++i) out[i] = (unsigned char)(cur[i] + ((out[i - bpp] + prev[i]) >> 1));
            return;
        case 4:
            for (; i < std::size_t(bpp) && i < n; ++i) out[i] = (unsigned char)(cur[i] + prev[i]);
            for (; i < n; ++i) {
                const int a = out[i - bpp], b = prev[i], c = prev[i - bpp];
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                out[i] = (unsigned char)(cur[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
            }
            return;
    }
}

#if defined(__SSE2__)
// The same for 4-byte pixels, one pixel at a time in vector lanes: the
// filters that depend on the pixel to the left (sub, average, Paeth).
inline __m128i load4(const unsigned char* p) {
    int v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
inline void store4(unsigned char* p, __m128i v) {
    const int x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}

void unfilterRow4(int type, const unsigned char* cur, const unsigned char* prev, unsigned char* out, std::size_t n) {
    if (type != 1 && type != 3 && type != 4) {
        unfilterRow(type, cur, prev, out, n, 4);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;  // the unfiltered pixel to the left and the one above it
    for (std::size_t i = 0; i < n; i += 4) {
        const __m128i x = load4(cur + i);
        __m128i d;
        if (type == 1) {
            d = _mm_add_epi8(x, a);
        } else if (type == 3) {
            const __m128i b = load4(prev + i);
            // (a + b) >> 1: the rounded-up average less the bit it added.
            const __m128i avg = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
            d = _mm_add_epi8(x, avg);
        } else {
            const __m128i b = load4(prev + i);
            const __m128i a16 = _mm_unpacklo_epi8(a, zero), b16 = _mm_unpacklo_epi8(b, zero),
                          c16 = _mm_unpacklo_epi8(c, zero);
            auto absolute = [zero](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
            const __m128i pa = absolute(_mm_sub_epi16(b16, c16)), pb = absolute(_mm_sub_epi16(a16, c16));
            const __m128i pc = absolute(_mm_add_epi16(_mm_sub_epi16(b16, c16), _mm_sub_epi16(a16, c16)));
            const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
            const __m128i useA = _mm_cmpeq_epi16(pa, smallest);
            const __m128i useB = _mm_andnot_si128(useA, _mm_cmpeq_epi16(pb, smallest));
            const __m128i useC = _mm_andnot_si128(_mm_or_si128(useA, useB), _mm_set1_epi16(-1));
            const __m128i nearest = _mm_or_si128(_mm_or_si128(_mm_and_si128(useA, a16), _mm_and_si128(useB, b16)),
                                                 _mm_and_si128(useC, c16));
            d = _mm_add_epi8(x, _mm_packus_epi16(nearest, zero));
            c = b;
        }
        store4(out + i, d);
        a = d;
    }
}
#endif

enum class Outcome { Decoded, NotHandled, Failed };

bool validZlibHeader(const unsigned char* h) {
    return (h[0] & 0x0F) == 8 && (h[0] >> 4) <= 7 && !(h[1] & 0x20) && ((h[0] << 8) | h[1]) % 31 == 0;
}

// RGBA rows from the whole image data at once, inflated straight into the
// picture's buffer and unfiltered there row by row (each row moves up by
// the filter bytes before it, never over bytes still to be read). `at` is
// the first image data chunk. NotHandled leaves the rows to the streaming
// reader (a stream holding more data than the rows need).
Outcome inflateWhole(const unsigned char* data, std::size_t size, std::size_t at, png_uint_32 w, png_uint_32 h,
                     Decoded& out, AlphaFacts* facts) {
    // The image data: the chunks' payloads, joined when there are several.
    std::vector<unsigned char> joined;
    const unsigned char* stream = nullptr;
    std::size_t streamBytes = 0;
    for (int chunks = 0;; ++chunks) {
        if (size - at < 12 || std::memcmp(data + at + 4, "IDAT", 4) != 0) break;
        const png_uint_32 length = be32(data + at);
        if (length > 0x7FFFFFFFu || size - at - 12 < length) {
            out.error = "truncated chunk";
            return Outcome::Failed;
        }
        const unsigned char* chunk = data + at + 8;
        if (png_uint_32(crc32(0, data + at + 4, length + 4)) != be32(chunk + length)) {
            out.error = "IDAT: CRC error";
            return Outcome::Failed;
        }
        if (chunks == 0) {
            stream = chunk;
            streamBytes = length;
        } else {
            if (chunks == 1) joined.assign(stream, stream + streamBytes);
            joined.insert(joined.end(), chunk, chunk + length);
            stream = joined.data();
            streamBytes = joined.size();
        }
        at += 12 + length;
    }
    if (streamBytes < 2 || !validZlibHeader(stream)) {
        out.error = streamBytes < 2 ? "not enough image data" : "bad zlib header";
        return Outcome::Failed;
    }
    const std::size_t pitch = std::size_t(w) * 4, filteredBytes = (pitch + 1) * h;
    out.bytes = filteredBytes;
    out.pixels = static_cast<unsigned char*>(allocatePixels(out.bytes, false));
    if (!out.pixels) {
        out.error = "out of memory";
        return Outcome::Failed;
    }
    static thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::size_t inflated = 0;
    const libdeflate_result rc =
        inflater ? libdeflate_deflate_decompress(inflater.get(), stream + 2, streamBytes - 2, out.pixels, filteredBytes,
                                                 &inflated)
                 : LIBDEFLATE_INSUFFICIENT_SPACE;
    if (rc != LIBDEFLATE_SUCCESS || inflated != filteredBytes) {
        freePixels(out.pixels, out.bytes);
        out.pixels = nullptr;
        out.bytes = 0;
        if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) return Outcome::NotHandled;
        out.error = rc == LIBDEFLATE_BAD_DATA ? "bad compressed data" : "not enough image data";
        return Outcome::Failed;
    }
    if (facts) facts->start(int(h));
    const std::vector<unsigned char> zeros(pitch, 0);  // the row above the first
    for (png_uint_32 y = 0; y < h; ++y) {
        unsigned char* row = out.pixels + pitch * y;
        const unsigned char* filtered = out.pixels + (pitch + 1) * y;
        const int filter = filtered[0];
        if (filter > 4) {
            freePixels(out.pixels, out.bytes);
            out.pixels = nullptr;
            out.bytes = 0;
            out.error = "bad filter type";
            return Outcome::Failed;
        }
        const unsigned char* above = y > 0 ? row - pitch : zeros.data();
#if defined(__SSE2__)
        unfilterRow4(filter, filtered + 1, above, row, pitch);
#else
        unfilterRow(filter, filtered + 1, above, row, pitch, 4);
#endif
        if (facts) facts->addRow(row, int(w), int(y));
    }
    if (facts) facts->finish();
    out.width = int(w);
    out.height = int(h);
    return Outcome::Decoded;
}

Outcome decodeCommon(const unsigned char* data, std::size_t size, Decoded& out, AlphaFacts* facts) {
    // The signature, then IHDR: length 13, width, height, bit depth, colour
    // type, compression, filter and interlace methods, CRC.
    if (size < 33 || std::memcmp(data, kSignature, 8) != 0 || be32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return Outcome::NotHandled;
    const png_uint_32 w = be32(data + 16), h = be32(data + 20);
    const int depth = data[24], colour = data[25];
    if (depth != 8 || (colour != 2 && colour != 6) || data[26] != 0 || data[27] != 0 || data[28] != 0 || w == 0 ||
        h == 0 || w > kMaxSide || h > kMaxSide)
        return Outcome::NotHandled;
    if (png_uint_32(crc32(0, data + 12, 17)) != be32(data + 29)) {
        out.error = "IHDR: CRC error";
        return Outcome::Failed;
    }
    const int bpp = colour == 6 ? 4 : 3;
    const std::size_t pitch = std::size_t(w) * 4, rowBytes = std::size_t(w) * std::size_t(bpp);
    if (pitch > std::size_t(INT_MAX) / h) {
        out.error = "picture too large";
        return Outcome::Failed;
    }
    // The chunks up to the image data: a transparent colour (tRNS) or a
    // chunk this reader does not know that the decoder must understand
    // go to libpng.
    std::size_t at = 33;
    for (;;) {
        if (size - at < 12) return Outcome::NotHandled;
        const png_uint_32 length = be32(data + at);
        const unsigned char* type = data + at + 4;
        if (length > 0x7FFFFFFFu || size - at - 12 < length) return Outcome::NotHandled;
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        const bool critical = (type[0] & 0x20) == 0;
        if (std::memcmp(type, "tRNS", 4) == 0 || (critical && std::memcmp(type, "PLTE", 4) != 0))
            return Outcome::NotHandled;
        at += 12 + length;
    }
    if (bpp == 4) {
        const Outcome whole = inflateWhole(data, size, at, w, h, out, facts);
        if (whole != Outcome::NotHandled) return whole;
    }

    out.bytes = pitch * h;
    out.pixels = static_cast<unsigned char*>(allocatePixels(out.bytes, false));
    if (!out.pixels) {
        out.error = "out of memory";
        return Outcome::Failed;
    }
    auto fail = [&out](const char* why) {
        freePixels(out.pixels, out.bytes);
        out.pixels = nullptr;
        out.bytes = 0;
        out.error = why;
        return Outcome::Failed;
    };
    std::vector<unsigned char> filtered(rowBytes + 1), line, prevLine;
    if (bpp == 3) line.assign(rowBytes, 0), prevLine.assign(rowBytes, 0);
    const std::vector<unsigned char> zeros(rowBytes, 0);
    if (facts) facts->start(int(h));

    // The zlib stream: its two-byte header, then raw deflate data (its
    // checksum at the end is not checked).
    z_stream zs{};
    if (inflateInit2(&zs, -15) != Z_OK) return fail("inflate: out of memory");
    unsigned char header[2];
    int headerBytes = 0;
    std::size_t filled = 0;  // bytes of `filtered` inflated so far
    png_uint_32 y = 0;
    bool streamEnded = false;
    const char* error = nullptr;
    while (y < h && !error) {
        if (size - at < 12) {
            error = "not enough image data";
            break;
        }
        const png_uint_32 length = be32(data + at);
        if (length > 0x7FFFFFFFu || size - at - 12 < length) {
            error = "truncated chunk";
            break;
        }
        if (std::memcmp(data + at + 4, "IDAT", 4) != 0) {
            error = "not enough image data";
            break;
        }
        const unsigned char* chunk = data + at + 8;
        if (png_uint_32(crc32(0, data + at + 4, length + 4)) != be32(chunk + length)) {
            error = "IDAT: CRC error";
            break;
        }
        at += 12 + length;
        std::size_t used = 0;
        while (headerBytes < 2 && used < length) header[headerBytes++] = chunk[used++];
        if (headerBytes == 2 && used > 0 && used <= 2) {
            if (!validZlibHeader(header)) {
                error = "bad zlib header";
                break;
            }
        }
        zs.next_in = const_cast<Bytef*>(chunk + used);
        zs.avail_in = uInt(length - used);
        while (zs.avail_in > 0 && y < h && !streamEnded) {
            zs.next_out = filtered.data() + filled;
            zs.avail_out = uInt(filtered.size() - filled);
            const int rc = inflate(&zs, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
                error = "bad compressed data";
                break;
            }
            if (rc == Z_STREAM_END) streamEnded = true;
            filled = filtered.size() - zs.avail_out;
            if (filled < filtered.size()) {
                if (rc == Z_BUF_ERROR) break;  // needs the next chunk
                continue;
            }
            filled = 0;
            const int filter = filtered[0];
            if (filter > 4) {
                error = "bad filter type";
                break;
            }
            unsigned char* row = out.pixels + pitch * y;
            if (bpp == 4) {
                const unsigned char* above = y > 0 ? row - pitch : zeros.data();
#if defined(__SSE2__)
                unfilterRow4(filter, filtered.data() + 1, above, row, rowBytes);
#else
                unfilterRow(filter, filtered.data() + 1, above, row, rowBytes, 4);
#endif
            } else {
                unfilterRow(filter, filtered.data() + 1, prevLine.data(), line.data(), rowBytes, 3);
                for (png_uint_32 x = 0; x < w; ++x) {
                    row[x * 4] = line[x * 3];
                    row[x * 4 + 1] = line[x * 3 + 1];
                    row[x * 4 + 2] = line[x * 3 + 2];
                    row[x * 4 + 3] = 255;
                }
                line.swap(prevLine);
            }
            if (facts) facts->addRow(row, int(w), int(y));
            ++y;
        }
        if (streamEnded && y < h && !error) error = "not enough image data";
    }
    inflateEnd(&zs);
    if (error) return fail(error);
    if (facts) facts->finish();
    out.width = int(w);
    out.height = int(h);
    return Outcome::Decoded;
}

// ---- every other kind, through libpng -------------------------------------------

// What the reader needs across libpng's error jump: plain data only, as
// the jump skips destructors.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const unsigned char* data = nullptr;
    std::size_t size = 0, at = 0;
    unsigned char* pixels = nullptr;
    std::size_t bytes = 0;
    png_bytep* rows = nullptr;
    char message[200] = "";
};

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "decoding failed");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (state->size - state->at < n) png_error(png, "unexpected end of file");
    std::memcpy(out, state->data + state->at, n);
    state->at += n;
}

// Reads the image of state->data into state->pixels (RGBA32, rows top down).
bool readImage(ReadState* state, png_uint_32* width, png_uint_32* height, AlphaFacts* facts) {
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, onError, onWarning);
    if (state->png) state->info = png_create_info_struct(state->png);
    if (!state->png || !state->info) {
        png_destroy_read_struct(&state->png, &state->info, nullptr);
        std::snprintf(state->message, sizeof state->message, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(state->png))) {
        png_destroy_read_struct(&state->png, &state->info, nullptr);
        std::free(state->rows);
        freePixels(state->pixels, state->bytes);
        state->rows = nullptr;
        state->pixels = nullptr;
        return false;
    }
    png_structp png = state->png;
    png_infop info = state->info;
    png_set_read_fn(png, state, readBytes);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // Only the chunks the pixels need (IHDR, PLTE, tRNS, IDAT) are read;
    // the others are skipped unread, so libpng never allocates room for a
    // text or profile chunk, nor for the length a damaged one claims.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, width, height, &depth, &colour, nullptr, nullptr, nullptr);
    // Every kind becomes 8-bit RGBA: palettes and low-depth grey expanded,
    // a transparent colour (tRNS) made an alpha channel, 16 bits cut to 8,
    // grey made RGB, and an opaque alpha added where there is none.
    png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t pitch = std::size_t(*width) * 4;
    if (png_get_rowbytes(png, info) != pitch) png_error(png, "unexpected row layout");
    if (*height > 0 && pitch > std::size_t(INT_MAX) / *height) png_error(png, "picture too large");
    state->bytes = pitch * *height;
    state->pixels = static_cast<unsigned char*>(allocatePixels(state->bytes, false));
    if (!state->pixels) png_error(png, "out of memory");
    if (facts) facts->start(int(*height));
    if (passes == 1) {
        for (png_uint_32 y = 0; y < *height; ++y) {
            unsigned char* row = state->pixels + pitch * y;
            png_read_row(png, row, nullptr);
            if (facts) facts->addRow(row, int(*width), int(y));
        }
    } else {
        state->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * *height));
        if (!state->rows) png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < *height; ++y) state->rows[y] = state->pixels + pitch * y;
        png_read_image(png, state->rows);
        if (facts)
            for (png_uint_32 y = 0; y < *height; ++y) facts->addRow(state->rows[y], int(*width), int(y));
        std::free(state->rows);
        state->rows = nullptr;
    }
    if (facts) facts->finish();
    png_destroy_read_struct(&state->png, &state->info, nullptr);
    return true;
}

}  // namespace

bool isPng(const unsigned char* data, std::size_t size) {
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

bool readSize(const std::string& path, int& width, int& height) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The signature, then the IHDR chunk: length 13, "IHDR", width, height
    // (big-endian), bit depth, colour type.
    unsigned char head[26];
    const bool read = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    if (!read || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 8, kHeaderChunk, 8) != 0) return false;
    const png_uint_32 w = be32(head + 16), h = be32(head + 20);
    const int depth = head[24], colour = head[25];
    const bool knownKind = (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
                           (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
                           ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || !knownKind) return false;
    width = int(w);
    height = int(h);
    return true;
}

Decoded decode(const unsigned char* data, std::size_t size, AlphaFacts* facts) {
    Decoded out;
    // The header comes first (libpng would skip chunks it is told to
    // ignore before it, and take its size from a header further on).
    if (size < 16 || std::memcmp(data + 8, kHeaderChunk, 8) != 0) {
        out.error = "IHDR: not the first chunk";
        return out;
    }
    // The header alone sizes the pixels: a claim beyond the largest picture
    // taken is refused before anything is allocated, on every path below.
    if (size >= 24 && (be32(data + 16) > png_uint_32(kMaxPictureSide) || be32(data + 20) > png_uint_32(kMaxPictureSide))) {
        out.error = std::to_string(be32(data + 16)) + " x " + std::to_string(be32(data + 20)) + " pixels, more than " +
                    std::to_string(kMaxPictureSide) + " a side";
        return out;
    }
    const Outcome common = decodeCommon(data, size, out, facts);
    if (common != Outcome::NotHandled) return out;
    ReadState state;
    state.data = data;
    state.size = size;
    png_uint_32 w = 0, h = 0;
    if (!readImage(&state, &w, &h, facts)) {
        out.error = state.message;
        return out;
    }
    out.pixels = state.pixels;
    out.bytes = state.bytes;
    out.width = int(w);
    out.height = int(h);
    return out;
}

}  // namespace png
}  // namespace eng
