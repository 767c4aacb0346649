/*
 * Fills an SDL surface with one opaque colour and saves it as a PNG in a temporary directory
 * shared by the calls, so a repeated name overwrites the earlier picture.
 */
#include "EngineFixture.h"

#include "TempDir.h"

#include <SDL.h>
#include <SDL_image.h>

namespace enginetest {

std::string writePng(const std::string& name, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
    static test::TempDir dir;  // removed when the test program ends
    std::string path = dir.path() + name;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

}  // namespace enginetest
