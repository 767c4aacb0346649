// Reads one pixel of a --screenshot picture, for the program tests that
// check what a screen shows.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace test {

// -1 in each channel when the picture cannot be read or the point lies
// outside it.
struct Pixel {
    int r = -1, g = -1, b = -1;
};

// The pixel at a design point (origin bottom-left) of a 1080 x 1920 picture.
inline Pixel pixelAt(const std::string& file, int x, int y) {
    Pixel p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    if (x >= 0 && x < s->w && y >= 0 && y < s->h) {
        const auto* px = static_cast<const unsigned char*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
        p = {px[0], px[1], px[2]};
    }
    SDL_FreeSurface(s);
    return p;
}

}  // namespace test
