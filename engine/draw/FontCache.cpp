/*
 * Turns a font name into a file path, and a path, size and outline into an open SDL_ttf face. The
 * name table is read on the first resolve, which then falls back step by step until a file is
 * found. Faces read from memory maps of their files, so a map must outlive every face opened over
 * it; maps stay until clear, while faces come and go by last use.
 */
#include "draw/FontCache.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include <sstream>

#include "base/Log.h"
#include "base/FileUtils.h"

namespace eng {

namespace {
const char* kSystemFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The extension must be all lower or all upper case: "a.TTF" passes, "a.Ttf" does not.
bool looksLikeFontFile(const std::string& name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    return ext == "ttf" || ext == "ttc" || ext == "otf" || ext == "TTF" || ext == "TTC" || ext == "OTF";
}
}  // namespace

FontCache* FontCache::getInstance() {
    static FontCache* cache = new FontCache();
    return cache;
}

void FontCache::loadTable() {
    // Set before the read, so a missing table is logged once and not looked for on every resolve.
    _tableLoaded = true;
    _table.clear();
    std::string text = FileUtils::getInstance()->getStringFromFile(kTableFile);
    if (text.empty()) {
        log("font table missing: %s", kTableFile);
        return;
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // The last separator splits: "A = B = c.ttf" maps "A = B" to "c.ttf". A line without a
        // file has lost its trailing space to trim and is skipped.
        auto eq = t.rfind(" = ");
        if (eq == std::string::npos) continue;
        _table[trim(t.substr(0, eq))] = trim(t.substr(eq + 3));
    }
}

std::string FontCache::resolve(const std::string& nameOrFile) {
    if (!_tableLoaded) loadTable();
    FileUtils* fu = FileUtils::getInstance();
    auto it = _table.find(nameOrFile);
    if (it != _table.end()) {
        std::string path = fu->fullPathForFilename(it->second);
        if (!path.empty()) return path;
    }
    if (looksLikeFontFile(nameOrFile)) {
        std::string path = fu->fullPathForFilename(nameOrFile);
        if (!path.empty()) return path;
    }
    auto def = _table.find(kDefaultName);
    if (def != _table.end()) {
        std::string path = fu->fullPathForFilename(def->second);
        if (!path.empty()) return path;
    }
    return fu->isFileExist(kSystemFallback) ? kSystemFallback : "";
}

TTF_Font* FontCache::font(const std::string& fullPath, int pointSize, int outline) {
    if (fullPath.empty() || pointSize <= 0) return nullptr;
    auto key = std::make_tuple(fullPath, pointSize, outline);
    auto it = _fonts.find(key);
    if (it != _fonts.end()) {
        it->second.lastUse = ++_uses;
        return it->second.font;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log("font engine: %s", TTF_GetError());
        return nullptr;
    }
    TTF_Font* f = nullptr;
    // The 1 makes SDL_ttf free the stream with the face; the mapped bytes are not freed by that
    // and serve other sizes too.
    if (const FontFile* file = mapped(fullPath))
        f = TTF_OpenFontRW(SDL_RWFromConstMem(file->data, int(file->size)), 1, pointSize);
    if (!f) {
        if (!_failed[fullPath]) log("font not opened: %s: %s", fullPath.c_str(), TTF_GetError());
        _failed[fullPath] = true;
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    if (_fonts.size() >= kMaxFaces) {
        auto oldest = _fonts.begin();
        for (auto i = _fonts.begin(); i != _fonts.end(); ++i)
            if (i->second.lastUse < oldest->second.lastUse) oldest = i;
        TTF_CloseFont(oldest->second.font);
        _fonts.erase(oldest);
    }
    _fonts[key] = Face{f, ++_uses};
    return f;
}

void FontCache::clear() {
    // Faces go first, because an open face still reads from its map.
    for (auto& kv : _fonts) TTF_CloseFont(kv.second.font);
    _fonts.clear();
    for (auto& kv : _files) ::munmap(kv.second.data, kv.second.size);
    _files.clear();
}

const FontCache::FontFile* FontCache::mapped(const std::string& fullPath) {
    auto it = _files.find(fullPath);
    if (it != _files.end()) return &it->second;
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    void* data = MAP_FAILED;
    // SDL takes the size as an int, hence the upper bound, and mmap refuses a length of zero. The
    // mapping survives the close of the descriptor.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT_MAX)
        data = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    // Inserting into a std::map moves no entries, so the pointer holds until clear.
    return &(_files[fullPath] = FontFile{data, std::size_t(st.st_size)});
}

}  // namespace eng
