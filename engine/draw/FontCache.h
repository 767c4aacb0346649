// Font faces for labels. Font names map to files through the font table
// "fonts/fonts.txt" of the Resources tree (one "name = file" a line, the
// name being everything before the last " = "; "default" is the face for
// the default font and for names not in the table). Opened TrueType fonts
// are kept per (file, outline), one face for every size: the face is set
// to the size asked for each time (a face costs some 200 kB, and the game
// uses dozens of sizes).
#pragma once

#include <map>
#include <string>
#include <utility>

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
    // The font (opened once) at `pointSize`, or null when the file does not
    // open (logged once). It keeps that size until the next call for the
    // same file and outline: use it before asking for another size.
    TTF_Font* font(const std::string& fullPath, int pointSize, int outline = 0);

    // Closes every font.
    void clear();

    static constexpr const char* kTableFile = "fonts/fonts.txt";
    static constexpr const char* kDefaultName = "default";

private:
    FontCache() = default;
    void loadTable();

    bool _tableLoaded = false;
    std::map<std::string, std::string> _table;
    struct Face {
        TTF_Font* font = nullptr;
        int pointSize = 0;
    };
    std::map<std::pair<std::string, int>, Face> _fonts;  // (file, outline) -> face
    std::map<std::string, bool> _failed;
};

}  // namespace eng
