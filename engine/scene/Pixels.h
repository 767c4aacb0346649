// Addressing the pixels of a surface of 4 bytes a pixel (RGBA32).
#pragma once

#include <SDL.h>

#include <cstddef>

namespace eng {

// The byte offset of pixel (x, y) from the first pixel, the rows `pitch`
// bytes apart. In std::ptrdiff_t, which holds the offset of any pixel of
// any surface: y * pitch in int overflows once a surface passes 2 GiB.
// (Within one row x * 4 stays below the pitch, itself an int.)
constexpr std::ptrdiff_t pixelOffset(int x, int y, int pitch) {
    return static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * 4;
}

// The first byte of pixel (x, y) of `surface`.
inline unsigned char* pixelAt(SDL_Surface* surface, int x, int y) {
    return static_cast<unsigned char*>(surface->pixels) + pixelOffset(x, y, surface->pitch);
}
inline const unsigned char* pixelAt(const SDL_Surface* surface, int x, int y) {
    return static_cast<const unsigned char*>(surface->pixels) + pixelOffset(x, y, surface->pitch);
}

}  // namespace eng
