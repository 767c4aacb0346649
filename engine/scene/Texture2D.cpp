/*
 * Turns picture files and SDL surfaces into RGBA32 textures and shares them by name within a
 * memory budget. The cache's addImage reads just the header of a PNG, whose pixels are decoded
 * when getSurface first needs them, and decodes other files at once. Decoding has two halves:
 * decodeFile changes its own texture and may run on a helper thread, while decoded does the
 * logging and the cache's bookkeeping on the calling thread. The cache holds one reference per
 * entry and drops entries nobody else holds. Alpha facts can outlive the pixels and are matched to
 * a file by size and modification time.
 */
#include "scene/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/PixelMemory.h"
#include "base/Text.h"
#include "director/Director.h"
#include "scene/Pixels.h"
#include "scene/PngDecoder.h"

namespace eng {

namespace {
// Takes over the surface: it comes back as it is or is freed, even when the conversion fails, so
// the caller must not use the old pointer afterwards.
SDL_Surface* toRGBA32(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    return converted;
}

// Seconds and nanoseconds become one number to compare: 2 s and 5 ns give 2000000005.
long long fileTimeOf(const struct stat& st) { return (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec; }
// The change time: it moves with the content and with the file's permissions.
long long changeTimeOf(const struct stat& st) {
    return (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
}

// The shift by 20 divides by 1048576, turning bytes into MiB.
std::string fileTooLarge(long long bytes) {
    return "larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MiB (" + std::to_string(bytes) + " bytes)";
}

std::string pictureTooLarge(long long w, long long h) {
    return std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " + std::to_string(kMaxPictureSide) +
           " a side";
}

// SDL_image sizes a picture's surface by what the file claims, whatever the
// data that follows. While it decodes, SDL's allocator (which its surfaces
// and its own decoders use) refuses any block larger than the largest
// picture taken, RGBA at kMaxPictureSide a side: a larger claim fails
// before the memory is had. Outside a decoding the allocator works as SDL's.
class SdlAllocationBound {
public:
    // Bounds must not be nested on one thread, since the end of the inner one would also lift the
    // limit of the outer one.
    SdlAllocationBound() {
        install();
        _active = true;
        _refused = false;
    }
    // Puts the bounded allocator in SDL's place, once. SDL reads its
    // allocator without a lock, so this must run while no other thread
    // allocates through SDL: before decoding threads start.
    static void install() {
        // A second run would save the bounded functions as the originals, and they would then call
        // themselves without end.
        static std::once_flag installed;
        std::call_once(installed, [] {
            SDL_GetMemoryFunctions(&_malloc, &_calloc, &_realloc, &_free);
            // Freeing needs no bound: blocks come from the original functions, so the original
            // free takes them back.
            SDL_SetMemoryFunctions(boundedMalloc, boundedCalloc, boundedRealloc, _free);
        });
    }
    ~SdlAllocationBound() { _active = false; }
    SdlAllocationBound(const SdlAllocationBound&) = delete;
    SdlAllocationBound& operator=(const SdlAllocationBound&) = delete;
    // Whether a block was refused in this decoding.
    bool refused() const { return _refused; }

private:
    // The pixels of the largest picture, and room for SDL's alignment.
    static constexpr std::size_t kLargest = std::size_t(kMaxPictureSide) * std::size_t(kMaxPictureSide) * 4 + 4096;
    // Remembers the refusal, so that decodeFile can name the size as the reason instead of
    // SDL_image's own message.
    static bool allowed(std::size_t bytes) {
        if (!_active || bytes <= kLargest) return true;
        _refused = true;
        return false;
    }
    static void* SDLCALL boundedMalloc(std::size_t bytes) { return allowed(bytes) ? _malloc(bytes) : nullptr; }
    static void* SDLCALL boundedCalloc(std::size_t n, std::size_t size) {
        // Dividing first keeps n * size from wrapping: 2^33 items of 2^33 bytes would multiply to
        // 0 in 64 bits and pass. Such a request is judged as kLargest + 1 instead, which is
        // refused during a decoding.
        return allowed(size == 0 || n <= kLargest / size ? n * size : kLargest + 1) ? _calloc(n, size) : nullptr;
    }
    static void* SDLCALL boundedRealloc(void* p, std::size_t bytes) {
        // On a refusal the old block at p stays valid and still belongs to the caller, as with any
        // failed realloc.
        return allowed(bytes) ? _realloc(p, bytes) : nullptr;
    }
    static inline SDL_malloc_func _malloc = nullptr;
    static inline SDL_calloc_func _calloc = nullptr;
    static inline SDL_realloc_func _realloc = nullptr;
    static inline SDL_free_func _free = nullptr;
    // The functions are installed for the whole process but these flags are per thread, so a
    // decoding does not limit what other threads allocate.
    static inline thread_local bool _active = false;
    static inline thread_local bool _refused = false;
};

// The whole file at `path`, with its size and modification time (which
// tell whether alpha facts found earlier still belong to it); false, with
// the reason in `why`, when it cannot be read.
bool readPictureFile(const std::string& path, std::vector<unsigned char>& out, long long& time, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // The size and time come from the open descriptor, not the path, so they describe the file
    // being read even if another one takes its name meanwhile.
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // errno is read before close, which may change it.
        why = std::string("cannot open: ") + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (st.st_size > kMaxPictureFileBytes) {
        why = fileTooLarge(st.st_size);
        ::close(fd);
        return false;
    }
    time = fileTimeOf(st);
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    // One read may return fewer bytes than asked, and a signal may interrupt it. An end of file
    // before the expected size, as when the file shrinks meanwhile, leaves the loop and is
    // reported below.
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    if (got != out.size()) {
        why = "cannot read";
        return false;
    }
    return true;
}

unsigned long long currentFrame() { return Director::getInstance()->getTotalFrames(); }
}  // namespace

// ---- AlphaFacts -------------------------------------------------------------------

AlphaFacts AlphaFacts::scan(const unsigned char* pixels, int width, int height, int pitch) {
    // The same start, addRow, finish sequence serves callers that produce rows one by one; finish
    // has to come after the last row, because it turns the collected bounds into the ink
    // rectangle.
    AlphaFacts facts;
    facts.start(height);
    for (int y = 0; y < height; ++y) facts.addRow(pixels + std::ptrdiff_t(y) * pitch, width, y);
    facts.finish();
    return facts;
}

// The starting values lose to any real pixel: the minimum starts at the highest alpha, and the
// left and top bounds start beyond any picture. A negative height gives no rows.
void AlphaFacts::start(int height) {
    minAlpha = 255;
    opaqueRuns.assign(std::size_t(std::max(0, height)), {0, 0});
    _inkX0 = _inkY0 = INT_MAX;
    _inkX1 = _inkY1 = 0;
}

// Finds a row's lowest alpha, its longest opaque run as a half-open range, and the first and last
// pixels that are not fully transparent. For alphas 0, 255, 255, 128, 255 the run is {1, 3}, the
// ink spans pixels 1 to 4 and the minimum is 0.
void AlphaFacts::addRow(const unsigned char* row, int width, int y) {
    int rowMin = 255, first = -1, last = -1;
    int runStart = 0;
    std::pair<int, int> best{0, 0};
    // A pixel that is not opaque ends the run before it.
    auto endRun = [&](int x) {
        // The strict comparison keeps the leftmost of equally long runs, and an empty run never
        // replaces the starting {0, 0}.
        if (x - runStart > best.second - best.first) best = {runStart, x};
    };
    auto addPixel = [&](int x) {
        const int alpha = row[x * 4 + 3];
        rowMin = std::min(rowMin, alpha);
        if (alpha > 0) {
            if (first < 0) first = x;
            last = x;
        }
        // A half-transparent pixel has already counted as ink above, yet it still ends the opaque
        // run.
        if (alpha == 255) return;
        endRun(x);
        runStart = x + 1;
    };
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time while they are all opaque or all transparent,
    // the common cases of pictures; mixed groups go one pixel at a time.
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    // The bound keeps each 16-byte load inside the row: at width 10 the groups start at 0 and 4,
    // and the loop after this one takes pixels 8 and 9.
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x * 4)), alphaBytes);
        // All 16 mask bits set means all four alphas are 255. Such a group extends the ink but
        // neither ends the run nor lowers the minimum.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBytes)) == 0xFFFF) {
            if (first < 0) first = x;
            last = x + 3;
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) {
            rowMin = 0;
            // One call is enough for four transparent pixels, since the runs between them are
            // empty.
            endRun(x);
            runStart = x + 4;
            continue;
        }
        for (int i = x; i < x + 4; ++i) addPixel(i);
    }
#endif
    for (; x < width; ++x) addPixel(x);
    // A run that touches the right edge is closed only here; a fully opaque row of width 4 gives
    // {0, 4}.
    endRun(width);
    minAlpha = std::min(minAlpha, rowMin);
    // Rows outside the height given to start are not stored; a negative y becomes a huge unsigned
    // value and fails the same test.
    if (std::size_t(y) < opaqueRuns.size()) opaqueRuns[std::size_t(y)] = best;
    if (first >= 0) {
        _inkX0 = std::min(_inkX0, first);
        _inkX1 = std::max(_inkX1, last + 1);
        _inkY0 = std::min(_inkY0, y);
        _inkY1 = std::max(_inkY1, y + 1);
    }
}

void AlphaFacts::finish() {
    // With no ink the left bound is still INT_MAX, so the test fails and the rectangle is empty.
    // Ink in columns 3 to 7 gives bounds 3 and 8, hence a width of 5.
    ink = _inkX1 > _inkX0 ? SDL_Rect{_inkX0, _inkY0, _inkX1 - _inkX0, _inkY1 - _inkY0} : SDL_Rect{0, 0, 0, 0};
}

// ---- Texture2D ----------------------------------------------------------------------

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& name) {
    // The surface belongs to the texture from here on, and is used up even when null is returned.
    surface = toRGBA32(surface);
    if (!surface) return nullptr;
    auto* t = new Texture2D();
    t->_name = name;
    t->setSurface(surface, nullptr, 0);
    t->autorelease();
    return t;
}

namespace {
// The stand-in's magenta and black checker of 8 x 8 squares, w x h.
SDL_Surface* checkerSurface(int w, int h) {
    const int square = 8;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        auto* row = pixelAt(s, 0, y);
        for (int x = 0; x < w; ++x) {
            // Pixel (10, 3) lies in square (1, 0), an odd sum, so it is black; (10, 9) lies in (1,
            // 1) and is magenta.
            bool magenta = ((x / square) + (y / square)) % 2 == 0;
            unsigned char* p = row + x * 4;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}
}  // namespace

Texture2D* Texture2D::createPlaceholder(const std::string& name) {
    Texture2D* t = createWithSurface(checkerSurface(64, 64), name);
    if (t) t->_placeholder = true;
    return t;
}

Texture2D::~Texture2D() {
    if (_backendHandle && _backendDeleter) _backendDeleter(_backendHandle);
    freeSurface();
}

// Takes over the surface, which must not be the one already held, since that is freed first.
// ownPixels is null when SDL owns the pixels; otherwise it is the buffer the surface merely points
// into. The surface's size replaces the one read from the header.
void Texture2D::setSurface(SDL_Surface* surface, void* ownPixels, std::size_t ownBytes) {
    freeSurface();
    _surface = surface;
    _ownPixels = ownPixels;
    _ownPixelBytes = ownBytes;
    _pixelsWide = surface->w;
    _pixelsHigh = surface->h;
}

void Texture2D::freeSurface() {
    // The surface goes before the buffer it points into. SDL does not free pixels it was given, so
    // they are returned separately.
    if (_surface) SDL_FreeSurface(_surface);
    freePixels(_ownPixels, _ownPixelBytes);
    _surface = nullptr;
    _ownPixels = nullptr;
    _ownPixelBytes = 0;
}

Size Texture2D::getContentSize() const {
    float f = Director::getInstance()->getContentScaleFactor();
    if (f <= 0) f = 1;
    return Size(_pixelsWide / f, _pixelsHigh / f);
}

SDL_Surface* Texture2D::getSurface() {
    // A failure is remembered in the flag, so a bad file is not read again on each call. Textures
    // made from a surface have no path and nothing to decode.
    if (!_surface && !_path.empty() && !_decodeFailed) {
        std::string why;
        const bool ok = decodeFile(&why);
        decoded(ok, why);
    }
    return _surface;
}

void Texture2D::decoded(bool ok, const std::string& why) {
    if (ok) {
        Director::getInstance()->getTextureCache()->pixelsDecoded(this);
        return;
    }
    // Shown as the stand-in's checker, at the picture's size.
    log("bad picture: %s: %s", logQuote(_name).c_str(), why.c_str());
    Director::getInstance()->getTextureCache()->decodingFailed(this);
    // The sides are at least 1, as a file that failed before its size was known has none.
    // _decodeFailed stays set, so loadPixels reports false and releasePixels keeps the checker.
    if (SDL_Surface* checker = checkerSurface(std::max(1, _pixelsWide), std::max(1, _pixelsHigh))) {
        setSurface(checker, nullptr, 0);
        // Facts kept from the file do not describe the checker; getAlphaFacts will scan it afresh.
        _fileFacts = FileFacts{};
    }
}

std::size_t Texture2D::getPixelBytes() const {
    // An undecoded texture counts as 0 bytes towards the cache's budget.
    return _surface ? std::size_t(_surface->pitch) * std::size_t(_surface->h) : 0;
}

bool Texture2D::loadPixels() { return getSurface() != nullptr && !_decodeFailed; }

void Texture2D::releasePixels() {
    // Only pixels that can be decoded again from the file are let go.
    if (_path.empty() || !_surface || _decodeFailed) return;
    freeSurface();
    if (_backendHandle && _backendDeleter) _backendDeleter(_backendHandle);
    // Clearing the handle keeps the destructor from deleting it a second time.
    _backendHandle = nullptr;
    _backendDeleter = nullptr;
}

const AlphaFacts* Texture2D::getAlphaFacts() {
    if (_fileFacts.alpha) return _fileFacts.alpha.get();
    SDL_Surface* s = getSurface();
    if (!s) return nullptr;
    // Tested again because getSurface may just have decoded the file, which finds the facts as
    // well. Facts that are already known are returned above without decoding anything.
    if (!_fileFacts.alpha) {
        SDL_LockSurface(s);
        _fileFacts.alpha = std::make_shared<AlphaFacts>(
            AlphaFacts::scan(static_cast<const unsigned char*>(s->pixels), s->w, s->h, s->pitch));
        SDL_UnlockSurface(s);
    }
    return _fileFacts.alpha.get();
}

// May run on a helper thread, so it neither logs nor touches the cache, and leaves the reason for
// a failure in `why` for decoded or addImage to report.
bool Texture2D::decodeFile(std::string* why) {
    std::vector<unsigned char> file;
    long long time = 0;
    if (!readPictureFile(_path, file, time, *why)) {
        _decodeFailed = true;
        return false;
    }
    const long long size = (long long)file.size();
    // Facts found in this very file before need not be found again.
    const bool knownFacts = _fileFacts.alpha && _fileFacts.fileSize == size && _fileFacts.fileTime == time;
    if (!knownFacts) _fileFacts = FileFacts{};
    if (png::isPng(file.data(), file.size())) {
        AlphaFacts facts;
        png::Decoded d = png::decode(file.data(), file.size(), knownFacts ? nullptr : &facts);
        SDL_Surface* s = d.pixels ? SDL_CreateRGBSurfaceWithFormatFrom(d.pixels, d.width, d.height, 32, d.width * 4,
                                                                        SDL_PIXELFORMAT_RGBA32)
                                  : nullptr;
        if (!s) {
            // No surface has taken the pixels over, so they are given back here.
            freePixels(d.pixels, d.bytes);
            _decodeFailed = true;
            *why = d.pixels ? SDL_GetError() : d.error;
            return false;
        }
        setSurface(s, d.pixels, d.bytes);
        if (!knownFacts) _fileFacts.alpha = std::make_shared<AlphaFacts>(std::move(facts));
    } else {
        static_assert(kMaxPictureFileBytes <= INT_MAX, "a picture file's size is an int for SDL");
        SDL_Surface* loaded = nullptr;
        bool refused = false;
        {
            // SDL_image keeps its loaders' state unlocked: one decoding at a time.
            static std::mutex imageLoader;
            // This block also ends the allocation bound, so the conversion to RGBA32 below runs
            // without lock or limit.
            std::lock_guard<std::mutex> one(imageLoader);
            SdlAllocationBound bound;
            // The final 1 makes SDL_image close the stream itself, also on failure. The stream
            // reads straight from `file`, which has to live until the call returns.
            loaded = IMG_Load_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
            refused = bound.refused();
        }
        // The allocation bound limits bytes, not sides: a very wide but low picture can pass it
        // and is caught here.
        if (loaded && (loaded->w > kMaxPictureSide || loaded->h > kMaxPictureSide)) {
            _decodeFailed = true;
            *why = pictureTooLarge(loaded->w, loaded->h);
            SDL_FreeSurface(loaded);
            return false;
        }
        // `loaded` is used up by this call; below it is only tested for null, to tell a failed
        // conversion from a failed load.
        SDL_Surface* s = toRGBA32(loaded);
        if (!s) {
            _decodeFailed = true;
            *why = loaded   ? "conversion failed"
                   : refused ? "more than " + std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) +
                                   " pixels"
                             : IMG_GetError();
            return false;
        }
        setSurface(s, nullptr, 0);
        // The surface is already set, so this scans it without starting another decoding.
        if (!knownFacts) getAlphaFacts();
    }
    // Recorded only after a success, so that the next decoding can tell whether the facts still
    // fit the file.
    _fileFacts.fileSize = size;
    _fileFacts.fileTime = time;
    return true;
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> deleter) {
    // Setting the same handle again must not delete it, as it stays in use.
    if (_backendHandle && _backendDeleter && _backendHandle != handle) _backendDeleter(_backendHandle);
    _backendHandle = handle;
    _backendDeleter = std::move(deleter);
}

// ---- TextureCache ---------------------------------------------------------------

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    removeAllTextures();
    safeRelease(_placeholder);
}

Texture2D* TextureCache::getPlaceholder() {
    if (!_placeholder) {
        _placeholder = Texture2D::createPlaceholder("<missing>");
        // createPlaceholder returns an autoreleased texture, so the cache needs a reference of its
        // own to keep it.
        if (_placeholder) _placeholder->retain();
    }
    return _placeholder;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    auto it = _textures.find(fileName);
    if (it != _textures.end()) {
        // The frame number shields the texture from dropUnused during this frame, before the
        // caller has had time to retain it.
        it->second->_lastAsked = currentFrame();
        if (!it->second->hasPixels()) _undecodedAsked = true;
        return it->second;
    }

    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    if (path.empty()) {
        // insert reports true only for a new name, so each missing name is logged once until
        // removeAllTextures forgets it.
        if (_reportedMissing.insert(fileName).second) log("missing picture: %s", logQuote(fileName).c_str());
        return getPlaceholder();
    }
    // Two names of one file (relative and absolute) share the texture.
    for (auto& kv : _textures) {
        if (kv.second->_path == path) {
            kv.second->_lastAsked = currentFrame();
            if (!kv.second->hasPixels()) _undecodedAsked = true;
            return kv.second;
        }
    }
    struct stat st;
    const bool known = ::stat(path.c_str(), &st) == 0;
    if (known) {
        // A file that failed before, as it was then, is not read again.
        auto failed = _failedFiles.find(path);
        // Comparing the change time means that a file whose permissions were corrected is tried
        // again, though its content and modification time are the same.
        if (failed != _failedFiles.end() && failed->second == std::make_pair((long long)st.st_size, changeTimeOf(st)))
            return getPlaceholder();
        if (st.st_size > kMaxPictureFileBytes) return refuse(fileName, path, fileTooLarge(st.st_size));
    }
    auto* t = new Texture2D();
    t->_name = fileName;
    t->_path = path;
    // Facts found before count only for the file as it was then.
    auto facts = _factsOfFiles.find(path);
    if (facts != _factsOfFiles.end() && known && facts->second.fileSize == (long long)st.st_size &&
        facts->second.fileTime == fileTimeOf(st))
        t->_fileFacts = facts->second;
    // A PNG waits for its first drawing (its header gives the size);
    // other files are decoded now.
    int w = 0, h = 0;
    std::string why;
    if (png::readSize(path, w, h)) {
        if (w > kMaxPictureSide || h > kMaxPictureSide) {
            // Nothing else refers to the texture yet, neither the pool nor the map, so it is
            // deleted directly.
            delete t;
            return refuse(fileName, path, pictureTooLarge(w, h));
        }
        t->_pixelsWide = w;
        t->_pixelsHigh = h;
    } else if (!t->decodeFile(&why)) {
        delete t;
        return refuse(fileName, path, why);
    }
    t->_lastAsked = currentFrame();
    if (!t->hasPixels()) _undecodedAsked = true;
    // The pool takes over the reference from new, and the retain is the cache's own. Once the pool
    // lets go the count is 1, which dropUnused reads as held by the cache alone.
    t->autorelease();
    t->retain();
    _textures[fileName] = t;
    // An undecoded PNG adds no bytes, so only a picture decoded just now can push the cache over
    // its budget.
    if (_dropsUnused && t->hasPixels()) dropUnused(_budget, false);
    return t;
}

Texture2D* TextureCache::addTextureFromSurface(const std::string& key, SDL_Surface* surface) {
    Texture2D* t = Texture2D::createWithSurface(surface, key);
    if (!t) return nullptr;
    t->_lastAsked = currentFrame();
    // A texture already under this key is replaced, and the cache gives up its hold on it.
    safeAssign(_textures[key], t);
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Goes through the whole map, since addTextureFromSurface and addImage use the same keys and
    // only the pointer identifies the texture here.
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

void TextureCache::removeUnusedTextures() {
    // Facts are saved before the release, which may destroy the textures holding them.
    for (auto& kv : _textures) keepFacts(kv.second);
    releaseUnusedEntries(_textures);
}

void TextureCache::removeAllTextures() {
    // As the map is empty before the first release, destructors that reach the cache do not meet
    // half-removed entries.
    auto old = std::move(_textures);
    _textures.clear();
    for (auto& kv : old) kv.second->release();
    _reportedMissing.clear();
    _factsOfFiles.clear();
    _failedFiles.clear();
}

std::size_t TextureCache::getPixelBytes() const {
    std::size_t total = 0;
    for (const auto& kv : _textures) total += kv.second->getPixelBytes();
    return total;
}

void TextureCache::sceneReplaced() {
    // With everyOne set the budget is ignored and all unused textures go.
    if (_dropsUnused) dropUnused(0, true);
}

void TextureCache::pixelsDecoded(Texture2D* texture) {
    // A texture that was removed from the cache, or whose name now leads to another one, does not
    // affect the budget.
    if (getTextureForKey(texture->_name) != texture) return;
    texture->_lastAsked = currentFrame();
    if (_dropsUnused) dropUnused(_budget, false);
}

bool TextureCache::takeUndecodedAsk() {
    // Reading clears the flag, so one ask is reported once.
    const bool asked = _undecodedAsked;
    _undecodedAsked = false;
    return asked;
}

// Decodes several file textures in parallel and returns when all are done. Duplicates are left
// out, as two threads would otherwise decode into the same texture.
void TextureCache::decodeTogether(const std::vector<Texture2D*>& textures) {
    std::vector<Texture2D*> todo;
    for (Texture2D* t : textures)
        if (t && !t->_surface && !t->_path.empty() && !t->_decodeFailed &&
            std::find(todo.begin(), todo.end(), t) == todo.end())
            todo.push_back(t);
    // A single texture gains nothing from threads and is left to getSurface.
    if (todo.size() < 2) return;
    // The largest first, so that no thread is left with a large one at the end.
    std::stable_sort(todo.begin(), todo.end(), [](const Texture2D* a, const Texture2D* b) {
        return (long long)a->_pixelsWide * a->_pixelsHigh > (long long)b->_pixelsWide * b->_pixelsHigh;
    });
    const std::size_t n = todo.size();
    std::vector<std::string> why(n);
    // A plain bool array gives each thread its own element to write; vector<bool> packs neighbours
    // into shared words, which would be a data race.
    std::unique_ptr<bool[]> ok(new bool[n]());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands out each index once, so no texture is taken by two threads.
        for (std::size_t i; (i = next.fetch_add(1)) < n;) ok[i] = todo[i]->decodeFile(&why[i]);
    };
    // hardware_concurrency may return 0, and cores - 1 would then wrap to a huge unsigned number.
    // With 4 cores and 3 textures there are at most 2 helpers, because this thread works too.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min<std::size_t>({kDecodeHelpers, cores - 1, n - 1});
    std::vector<std::thread> threads;
    SdlAllocationBound::install();
    try {
        while (threads.size() < helpers) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers: this thread decodes the rest.
    }
    work();
    // The workers refer to local variables, so they must all have ended before the results are
    // read or the function returns.
    for (std::thread& t : threads) t.join();
    // Logging and the cache's maps are touched only now, on one thread.
    for (std::size_t i = 0; i < n; ++i) todo[i]->decoded(ok[i], why[i]);
}

void TextureCache::decodingFailed(Texture2D* texture) {
    if (!texture->_path.empty()) rememberFailure(texture->_path);
}

Texture2D* TextureCache::refuse(const std::string& fileName, const std::string& path, const std::string& why) {
    // Shares the set of names with missing files, so a name is reported once whichever way it
    // failed.
    if (_reportedMissing.insert(fileName).second) log("bad picture: %s: %s", logQuote(fileName).c_str(), why.c_str());
    rememberFailure(path);
    return getPlaceholder();
}

void TextureCache::rememberFailure(const std::string& path) {
    struct stat st;
    // If the file is gone by now nothing is recorded, and a later ask tries it again.
    if (::stat(path.c_str(), &st) == 0) _failedFiles[path] = {(long long)st.st_size, changeTimeOf(st)};
}

void TextureCache::resetSettings() {
    _budget = kDefaultBudget;
    _dropsUnused = true;
}

void TextureCache::keepFacts(Texture2D* texture) {
    // Lets a picture that is dropped and asked for later come back without a new alpha scan,
    // provided its file is unchanged.
    if (!texture->_path.empty() && texture->_fileFacts.alpha) _factsOfFiles[texture->_path] = texture->_fileFacts;
}

// Drops textures held by the cache alone, the longest unasked first, until the total fits `limit`,
// or all of them with everyOne. With 120 bytes held, a limit of 100 and unused textures of 10, 15
// and 30 bytes, the first two go (110, then 95) and the third stays.
void TextureCache::dropUnused(std::size_t limit, bool everyOne) {
    std::size_t total = getPixelBytes();
    if (!everyOne && total <= limit) return;
    const unsigned long long now = currentFrame();
    std::vector<std::map<std::string, Texture2D*>::iterator> unused;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        Texture2D* t = it->second;
        // A texture asked for in this frame or still in the autorelease pool may be in the hands
        // of a caller that has not retained it yet.
        if (t->getReferenceCount() == 1 && t->_lastAsked != now && !AutoreleasePool::getInstance()->contains(t))
            unused.push_back(it);
    }
    std::stable_sort(unused.begin(), unused.end(),
                     [](const auto& a, const auto& b) { return a->second->_lastAsked < b->second->_lastAsked; });
    for (auto it : unused) {
        if (!everyOne && total <= limit) break;
        Texture2D* t = it->second;
        // Size and facts are taken before the release, which may destroy the texture. Erasing one
        // map entry leaves the other collected iterators valid.
        total -= t->getPixelBytes();
        keepFacts(t);
        _textures.erase(it);
        t->release();
    }
}

}  // namespace eng
