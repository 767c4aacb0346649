/*
 * Reads picture manifests line by line into entries and then checks the entries against one
 * another. parseManifest drops a bad line with one message and goes on, so a single run reports
 * the faults of a whole text. checkEntries is meant for the entries of the manifests together,
 * after parsing, since duplicates and swap partners can lie in different ones. It relies on paths
 * that parseManifest has accepted.
 */
#include "Manifest.h"

#include "Styles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace assetgen {

// Must stay in step with the chain in drawStyle(): a style listed here but not handled there
// passes the parser and then yields no picture.
const std::vector<std::string>& knownStyles() {
    static const std::vector<std::string> styles = {
        "background", "panel", "frame", "button", "pressed", "lit", "icon", "word",
        "tile",       "mask",  "figure", "knife", "ring",    "spark", "bar",  "face"};
    return styles;
}

namespace {

std::string where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

bool parseSize(const std::string& s, int& value) {
    // Six digits at most, so atoi cannot overflow an int. Signs fail the digit test; 0 passes and
    // is left to the caller's range check.
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    value = std::atoi(s.c_str());
    return true;
}

// Splits off the next field at a single space. Returns false at the end of the line.
bool nextField(const std::string& line, size_t& pos, std::string& field) {
    if (pos >= line.size()) return false;
    // Two spaces in a row give an empty field, which parseManifest reports. After the last field
    // pos stands at the end of the line, so "a.png 10 20 panel" leaves an empty caption.
    size_t sp = line.find(' ', pos);
    if (sp == std::string::npos) {
        field = line.substr(pos);
        pos = line.size();
    } else {
        field = line.substr(pos, sp - pos);
        pos = sp + 1;
    }
    return true;
}

// Returns the message, or an empty string for a good path. Refusing a leading '/' and '..' parts
// keeps the joined path from climbing out of the root.
std::string checkPath(const std::string& p) {
    if (p.empty()) return "empty path";
    if (p[0] == '/') return "path must be relative: '" + p + "'";
    if (p.find('\\') != std::string::npos) return "path must use '/': '" + p + "'";
    if (p.size() < 5 || p.compare(p.size() - 4, 4, ".png") != 0)
        return "path must end in .png: '" + p + "'";
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return "bad path component in '" + p + "'";
    return {};
}

}  // namespace

void parseManifest(const std::string& text, const std::string& file,
                   std::vector<PictureEntry>& out, std::vector<std::string>& errors) {
    std::stringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // Without this a text with CRLF line ends would carry the '\r' into its last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;

        PictureEntry e;
        e.file = file;
        e.line = lineNo;
        size_t pos = 0;
        std::string w, h;
        if (!nextField(line, pos, e.path) || !nextField(line, pos, w) ||
            !nextField(line, pos, h) || !nextField(line, pos, e.style)) {
            errors.push_back(where(file, lineNo) +
                             "malformed line, expected 'path width height style caption'");
            continue;
        }
        e.caption = pos < line.size() ? line.substr(pos) : std::string();
        if (e.path.empty() || w.empty() || h.empty() || e.style.empty()) {
            errors.push_back(where(file, lineNo) +
                             "malformed line: fields are separated by single spaces");
            continue;
        }
        std::string pathError = checkPath(e.path);
        if (!pathError.empty()) {
            errors.push_back(where(file, lineNo) + pathError);
            continue;
        }
        if (!parseSize(w, e.width) || !parseSize(h, e.height)) {
            errors.push_back(where(file, lineNo) + "width and height must be whole numbers");
            continue;
        }
        if (e.width < kMinSize || e.width > kMaxSize || e.height < kMinSize ||
            e.height > kMaxSize) {
            errors.push_back(where(file, lineNo) + "size " + w + " x " + h +
                             " out of range " + std::to_string(kMinSize) + ".." +
                             std::to_string(kMaxSize));
            continue;
        }
        const auto& styles = knownStyles();
        if (std::find(styles.begin(), styles.end(), e.style) == styles.end()) {
            errors.push_back(where(file, lineNo) + "unknown style '" + e.style + "'");
            continue;
        }
        if (e.style == "tile" && (e.width != 130 || e.height != 130)) {
            errors.push_back(where(file, lineNo) + "tile pictures are 130 x 130");
            continue;
        }
        // Parsed here just to report errors with a line number; the result is dropped and
        // drawPicture() parses the text again. It comes after the size checks because an area
        // option is tested against the picture's size.
        Caption caption;
        std::string captionError;
        if (!parseCaption(e.caption, e.width, e.height, caption, captionError)) {
            errors.push_back(where(file, lineNo) + captionError);
            continue;
        }
        out.push_back(std::move(e));
    }
}

std::string swapPartner(const PictureEntry& e) {
    // Cuts off ".png", so the path must have passed checkPath(). "a/btn_p.png" gives "a/btn.png";
    // "a/btn_2.png" gives "a/btn_1.png" when pressed or lit, and nothing as an icon, where _2 may
    // be mere numbering.
    std::string stem = e.path.substr(0, e.path.size() - 4);
    auto endsWith = [&](const std::string& s) {
        return stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith("_p")) return stem.substr(0, stem.size() - 2) + ".png";
    if (endsWith("_light")) return stem.substr(0, stem.size() - 6) + ".png";
    if (endsWith("_2") && (e.style == "pressed" || e.style == "lit"))
        return stem.substr(0, stem.size() - 2) + "_1.png";
    return {};
}

void checkEntries(const std::vector<PictureEntry>& entries, std::vector<std::string>& errors) {
    // Points into `entries`, which must not change meanwhile. The first entry of a path keeps its
    // place.
    std::map<std::string, const PictureEntry*> byPath;
    for (const auto& e : entries) {
        auto it = byPath.find(e.path);
        if (it != byPath.end()) {
            const PictureEntry& first = *it->second;
            // Another manifest may name the same picture (a name both the code
            // and the database use); it must then agree on the size.
            bool sameFile = first.file == e.file;
            bool sameSize = first.width == e.width && first.height == e.height;
            if (sameFile || !sameSize)
                errors.push_back(where(e.file, e.line) + "duplicate path '" + e.path +
                                 "' (first at " + first.file + ":" +
                                 std::to_string(first.line) +
                                 (sameFile ? ")" : ", with another size)"));
            continue;
        }
        byPath[e.path] = &e;
    }
    // A second pass, since a partner may be named later than its variant. A partner found in no
    // manifest is not an error.
    for (const auto& e : entries) {
        std::string partner = swapPartner(e);
        if (partner.empty()) continue;
        auto it = byPath.find(partner);
        if (it == byPath.end()) continue;
        const PictureEntry& p = *it->second;
        if (p.width != e.width || p.height != e.height)
            errors.push_back(where(e.file, e.line) + "'" + e.path + "' must have the size of '" +
                             p.path + "' (" + std::to_string(p.width) + " x " +
                             std::to_string(p.height) + ")");
    }
}

}  // namespace assetgen
