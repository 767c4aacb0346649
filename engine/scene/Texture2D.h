// Decoded pictures. A texture keeps its pixels in memory (an SDL surface in
// RGBA32 byte order: R, G, B, A) and an opaque slot where a drawing backend
// stores its own object (an SDL_Texture, say), made lazily on first draw.
// A texture of a picture file may also be without pixels for a while (not
// decoded yet, or let go of): its size is known, and the pixels are decoded
// again from the file when they are next needed.
#pragma once

#include <SDL_rect.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Geometry.h"
#include "base/Ref.h"

struct SDL_Surface;

namespace eng {

// Bounds on the picture files read, which an edited save may name: a file
// of more than 64 MiB (any phone art fits in far less) is refused unread,
// and a picture wider or taller than 8192 pixels (what a phone's GPU takes
// as a texture) is refused before its pixels are allocated.
constexpr long long kMaxPictureFileBytes = 64LL << 20;
constexpr int kMaxPictureSide = 8192;

// What the alpha channel of a picture holds, which tells the drawing what
// it may skip: the smallest alpha (255 for an opaque picture), the
// rectangle holding every pixel that is not fully transparent (empty when
// there is none), and per row the longest run [first, second) of fully
// opaque pixels (the first of the longest ones; {0, 0} when there is none).
struct AlphaFacts {
    int minAlpha = 255;
    SDL_Rect ink{0, 0, 0, 0};
    std::vector<std::pair<int, int>> opaqueRuns;

    // The facts of `height` rows of `width` RGBA pixels, `pitch` bytes apart.
    static AlphaFacts scan(const unsigned char* pixels, int width, int height, int pitch);
    // Adds row `y` of `width` RGBA pixels; rows are added top down, once
    // each, after `start(height)`; `finish` closes the ink rectangle.
    void start(int height);
    void addRow(const unsigned char* row, int width, int y);
    void finish();

private:
    int _inkX0 = 0, _inkY0 = 0, _inkX1 = 0, _inkY1 = 0;
};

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
    // The pixels; a file texture without them decodes its file first (when
    // that fails, logged once, the stand-in's checker at the texture's
    // size). Null only when no pixels can be made at all.
    SDL_Surface* getSurface();
    // Whether the pixels are in memory now.
    bool hasPixels() const { return _surface != nullptr; }
    // Bytes of pixels in memory now (0 without them).
    std::size_t getPixelBytes() const;
    // Decodes the pixels of a file texture now, if they are not in memory
    // (so that they are ready before they are drawn). False when the file
    // cannot be decoded.
    bool loadPixels();
    // Lets go of the pixels of a file texture, and of the backend's copies
    // of them; they are decoded again when next needed. Textures made in
    // memory keep theirs (there is nothing to decode them from).
    void releasePixels();
    // The alpha facts of the pixels (found once per picture file: they
    // stay when the pixels are let go of). Null when there are no pixels
    // to be had.
    const AlphaFacts* getAlphaFacts();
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
    // Alpha facts with the size and modification time of the file they
    // were found in.
    struct FileFacts {
        std::shared_ptr<const AlphaFacts> alpha;
        long long fileSize = -1;
        long long fileTime = 0;
    };
    // `ownPixels` (may be null): the surface's buffer, from allocatePixels.
    void setSurface(SDL_Surface* surface, void* ownPixels, std::size_t ownBytes);
    void freeSurface();
    // Decodes the file at _path into the pixels; false, with the reason in
    // `why`, on failure (a file or picture beyond the bounds above among
    // them). Touches this texture only: other threads may decode other
    // textures at the same time.
    bool decodeFile(std::string* why);
    // After decodeFile, on the main thread: tells the cache of the new
    // pixels, or logs the failure and shows the stand-in's checker.
    void decoded(bool ok, const std::string& why);

    std::string _name;
    std::string _path;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    SDL_Surface* _surface = nullptr;
    void* _ownPixels = nullptr;  // the surface's pixel buffer when the decoder made it
    std::size_t _ownPixelBytes = 0;
    FileFacts _fileFacts;
    bool _placeholder = false;
    bool _decodeFailed = false;
    void* _backendHandle = nullptr;
    std::function<void(void*)> _backendDeleter;
    unsigned _version = 1;
    unsigned long long _lastAsked = 0;  // frame of the last ask through the cache
};

// Loads each picture file once; the director owns the cache.
//
// Memory: the cache drops the pictures that nothing but the cache holds
// (no node, no sprite frame, not asked for in the current frame), least
// recently asked for first, at two moments: when the director replaces the
// running scene (every such picture goes), and when a picture is decoded
// (asked for, or a deferred one first drawn) and the pixels of all its
// pictures pass the budget (they go until the total is within it again, or
// none is left to drop). A dropped picture is decoded again the next time
// it is asked for; its alpha facts are kept. Pictures in use are never
// dropped, so the budget can be exceeded by what the screens hold.
class TextureCache {
public:
    // 32 MiB of decoded pixels: the battle holds some 20 MiB of pictures,
    // and about 40 with the help's full-screen pages over it.
    static constexpr std::size_t kDefaultBudget = std::size_t(32) << 20;

    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a picture file, found through FileUtils' search paths.
    // A PNG file is not decoded yet: its size comes from its header, and
    // its pixels are decoded when first needed (drawn, or asked for with
    // Texture2D::getSurface or loadPixels), so a screen built before the
    // one it replaces is gone decodes after it went. Other files are
    // decoded at once. A missing file, or one that is not a picture, is
    // logged once ("missing picture: NAME" or "bad picture: NAME: REASON")
    // and gives the shared stand-in texture; so does, unread, a file over
    // kMaxPictureFileBytes or a PNG whose header claims more than
    // kMaxPictureSide a side. A PNG whose data turns out damaged is logged
    // when it is decoded and shows the stand-in's checker at its size. A
    // file that failed is remembered (while its size and change time stay
    // the same): later asks give the stand-in without reading it again.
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

    // ---- memory ------------------------------------------------------------------
    // Bytes of decoded pixels the cache's textures hold now.
    std::size_t getPixelBytes() const;
    void setBudget(std::size_t bytes) { _budget = bytes; }
    std::size_t getBudget() const { return _budget; }
    // Off: nothing is dropped on its own (scene changes and the budget are
    // ignored; removeUnusedTextures still drops). On by default.
    void setDropsUnused(bool on) { _dropsUnused = on; }
    bool dropsUnused() const { return _dropsUnused; }
    // The director calls this when it has replaced the running scene.
    void sceneReplaced();
    // A texture of the cache calls this when it has decoded its pixels on
    // its own (deferred, or let go of before).
    void pixelsDecoded(Texture2D* texture);
    // ... and this when that decoding failed: the file is not read again.
    void decodingFailed(Texture2D* texture);
    // Decodes the pictures among `textures` that have no pixels, on this
    // thread and up to kDecodeHelpers others at once (a frame that shows a
    // new screen has a few dozen to decode), with what decoding each one
    // alone would do and log. Fewer than two are left to their drawing.
    void decodeTogether(const std::vector<Texture2D*>& textures);
    static constexpr unsigned kDecodeHelpers = 3;
    // Whether a picture without pixels was asked for since the last call
    // (then the next frame may have pictures to decode); clears the mark.
    bool takeUndecodedAsk();
    // Back to the default budget with dropping on.
    void resetSettings();

    // The stand-in picture for missing files.
    Texture2D* getPlaceholder();

private:
    // Drops the unused textures, least recently asked for first: every one,
    // or (not `everyOne`) until the decoded pixels total at most `limit`.
    void dropUnused(std::size_t limit, bool everyOne);
    // Remembers the alpha facts of a file texture for its next decoding.
    void keepFacts(Texture2D* texture);
    // Logs once that `fileName` (at `path`) is no picture, and why;
    // remembers the file as failed; gives the stand-in.
    Texture2D* refuse(const std::string& fileName, const std::string& path, const std::string& why);
    void rememberFailure(const std::string& path);

    std::map<std::string, Texture2D*> _textures;  // key -> retained texture
    std::set<std::string> _reportedMissing;
    // The alpha facts of the picture files decoded so far, by path (some
    // 8 bytes a row: under 1 MB for every picture of the game).
    std::map<std::string, Texture2D::FileFacts> _factsOfFiles;
    // The files that failed, by path: their size and change time then.
    std::map<std::string, std::pair<long long, long long>> _failedFiles;
    Texture2D* _placeholder = nullptr;
    bool _undecodedAsked = false;
    std::size_t _budget = kDefaultBudget;
    bool _dropsUnused = true;
};

}  // namespace eng
