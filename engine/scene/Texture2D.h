// Decoded pictures. A texture keeps its pixels in memory (an SDL surface in
// RGBA32 byte order: R, G, B, A) and an opaque slot where a drawing backend
// stores its own object (an SDL_Texture, say), made lazily on first draw.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/Geometry.h"
#include "base/Ref.h"

struct SDL_Surface;

namespace eng {

class Texture2D : public Ref {
public:
    // Takes ownership of `surface` (converted to RGBA32 when it is in another
    // format). Null when `surface` is null or the conversion fails.
    static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& name = "");
    ~Texture2D() override;

    // The file name it was loaded from (as asked), or the key it was made under.
    const std::string& getName() const { return _name; }
    // The resolved file path ("" for textures made in memory and stand-ins).
    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // Size in design units: pixels divided by the director's content scale factor.
    Size getContentSize() const;
    Size getContentSizeInPixels() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    SDL_Surface* getSurface() const { return _surface; }
    // True for the checker picture that stands in for a missing file.
    bool isPlaceholder() const { return _placeholder; }

    // Backend slot: the draw module stores its object here with a deleter
    // that runs when the texture dies or the slot is replaced.
    void* getBackendHandle() const { return _backendHandle; }
    void setBackendHandle(void* handle, std::function<void(void*)> deleter);
    // Bumped whenever the pixels are replaced, so a backend can re-upload.
    unsigned getVersion() const { return _version; }

    // 64 x 64 magenta and black checker, 8 x 8 squares.
    static Texture2D* createPlaceholder(const std::string& name);

private:
    friend class TextureCache;
    Texture2D() = default;

    std::string _name;
    std::string _path;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    SDL_Surface* _surface = nullptr;
    bool _placeholder = false;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _backendDeleter;
    unsigned _version = 1;
};

// Loads each picture file once; the director owns the cache.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file, found through FileUtils' search paths.
    // A missing or undecodable file is logged once ("missing picture: NAME"
    // or "bad picture: NAME: REASON") and gives the shared stand-in texture.
    // Never null.
    Texture2D* addImage(const std::string& fileName);
    // A texture made in memory (labels, render targets) under `key`; takes
    // ownership of the surface and replaces an earlier texture of that key.
    // Null when the surface is null.
    Texture2D* addTextureFromSurface(const std::string& key, SDL_Surface* surface);
    // Cached texture of a file name or key, or null.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return _textures.size(); }

    // The stand-in picture for missing files.
    Texture2D* getPlaceholder();

private:
    std::map<std::string, Texture2D*> _textures;  // key -> retained texture
    std::set<std::string> _reportedMissing;
    Texture2D* _placeholder = nullptr;
};

}  // namespace eng
