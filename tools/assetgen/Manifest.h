#pragma once
// Reading and checking the picture manifests (Resources/assets/manifest*.txt).

#include <string>
#include <vector>

namespace assetgen {

struct PictureEntry {
    std::string path;     // relative to the Resources root
    int width = 0;
    int height = 0;
    std::string style;
    std::string caption;  // UTF-8, may be empty
    std::string file;     // manifest the line came from
    int line = 0;
};

// The styles the drawer knows.
const std::vector<std::string>& knownStyles();

// Parses one manifest text. Appends entries to `out` and one message per
// malformed line to `errors` ("file:line: message"). `file` names the text in
// the messages.
void parseManifest(const std::string& text, const std::string& file,
                   std::vector<PictureEntry>& out, std::vector<std::string>& errors);

// Checks a whole set of entries (all manifests together): duplicate paths and
// texture-swap sets of different sizes. A path named twice in one manifest is
// an error; named in two manifests it must carry the same size in both, and
// the first one is drawn. Appends messages to `errors`.
void checkEntries(const std::vector<PictureEntry>& entries, std::vector<std::string>& errors);

// The path of the picture this one swaps with, by name: "x_p.png" and
// "x_light.png" go with "x.png", and a pressed or lit "x_2.png" goes with
// "x_1.png". Empty when the entry is no such variant.
std::string swapPartner(const PictureEntry& e);

constexpr int kMinSize = 1;
constexpr int kMaxSize = 2048;

}  // namespace assetgen
