#include "scene/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"
#include "base/Text.h"
#include "director/Director.h"
#include "base/FileUtils.h"
#include "scene/Pixels.h"

namespace eng {

namespace {
SDL_Surface* toRGBA32(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}
}  // namespace

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& name) {
    surface = toRGBA32(surface);
    if (!surface) return nullptr;
    auto* t = new Texture2D();
    t->_name = name;
    t->_surface = surface;
    t->_pixelsWide = surface->w;
    t->_pixelsHigh = surface->h;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createPlaceholder(const std::string& name) {
    const int n = 64, square = 8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < n; ++y) {
        unsigned char* row = pixelAt(s, 0, y);
        for (int x = 0; x < n; ++x) {
            bool magenta = ((x / square) + (y / square)) % 2 == 0;
            unsigned char* p = row + x * 4;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    SDL_UnlockSurface(s);
    Texture2D* t = createWithSurface(s, name);
    if (t) t->_placeholder = true;
    return t;
}

Texture2D::~Texture2D() {
    if (_backendHandle && _backendDeleter) _backendDeleter(_backendHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

Size Texture2D::getContentSize() const {
    float f = Director::getInstance()->getContentScaleFactor();
    if (f <= 0) f = 1;
    return Size(_pixelsWide / f, _pixelsHigh / f);
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> deleter) {
    if (_backendHandle && _backendDeleter && _backendHandle != handle) _backendDeleter(_backendHandle);
    _backendHandle = handle;
    _backendDeleter = std::move(deleter);
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
    safeRelease(_placeholder);
}

Texture2D* TextureCache::getPlaceholder() {
    if (!_placeholder) {
        _placeholder = Texture2D::createPlaceholder("<missing>");
        if (_placeholder) _placeholder->retain();
    }
    return _placeholder;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    auto it = _textures.find(fileName);
    if (it != _textures.end()) return it->second;

    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (path.empty()) {
        if (_reportedMissing.insert(fileName).second) log("missing picture: %s", logQuote(fileName).c_str());
        return getPlaceholder();
    }
    // Two names of one file (relative and absolute) share the texture.
    for (auto& kv : _textures) {
        if (kv.second->_path == path) return kv.second;
    }
    SDL_Surface* surface = IMG_Load(path.c_str());
    Texture2D* t = surface ? Texture2D::createWithSurface(surface, fileName) : nullptr;
    if (!t) {
        if (_reportedMissing.insert(fileName).second)
            log("bad picture: %s: %s", logQuote(fileName).c_str(), surface ? "conversion failed" : IMG_GetError());
        return getPlaceholder();
    }
    t->_path = path;
    t->retain();
    _textures[fileName] = t;
    return t;
}

Texture2D* TextureCache::addTextureFromSurface(const std::string& key, SDL_Surface* surface) {
    Texture2D* t = Texture2D::createWithSurface(surface, key);
    if (!t) return nullptr;
    safeAssign(_textures[key], t);
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(key);
    if (it == _textures.end()) return;
    it->second->release();
    _textures.erase(it);
}

void TextureCache::removeUnusedTextures() { releaseUnusedEntries(_textures); }

void TextureCache::removeAllTextures() {
    auto old = std::move(_textures);
    _textures.clear();
    for (auto& kv : old) kv.second->release();
    _reportedMissing.clear();
}

}  // namespace eng
