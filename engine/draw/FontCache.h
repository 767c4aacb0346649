// Font faces for labels. Font names map to files through the font table
// "fonts/fonts.txt" of the Resources tree (one "name = file" a line, the
// name being everything before the last " = "; "default" is the face for
// the default font and for names not in the table). Opened TrueType fonts
// are kept per (file, size, outline), the kMaxFaces used last: the game
// uses some forty sizes in all but a handful per screen, and a face costs
// some 200 kB. Faces read their font file from a read-only mapping of it,
// one per file: a glyph is then read from memory, not through a seek and a
// read of the file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
public:
    static FontCache* getInstance();

    // The full path of the face for a font name or a font file name: the
    // table's entry, else the file itself when it exists, else the default
    // face. "" when not even the default face can be found.
    std::string resolve(const std::string& nameOrFile);
    // The font (opened once while it stays among the faces kept), or null
    // when the file does not open (logged once). Valid until kMaxFaces
    // other faces have been asked for.
    TTF_Font* font(const std::string& fullPath, int pointSize, int outline = 0);

    // Closes every font (and unmaps the font files).
    void clear();
    std::size_t openFaces() const { return _fonts.size(); }

    static constexpr std::size_t kMaxFaces = 16;
    static constexpr const char* kTableFile = "fonts/fonts.txt";
    static constexpr const char* kDefaultName = "default";

private:
    FontCache() = default;
    void loadTable();

    bool _tableLoaded = false;
    std::map<std::string, std::string> _table;
    struct Face {
        TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };
    std::map<std::tuple<std::string, int, int>, Face> _fonts;
    struct FontFile {
        void* data;
        std::size_t size;
    };
    // The mapping of a font file, made once; null when the file cannot be
    // mapped.
    const FontFile* mapped(const std::string& fullPath);
    std::map<std::string, FontFile> _files;
    unsigned long long _uses = 0;
    std::map<std::string, bool> _failed;
};

}  // namespace eng
