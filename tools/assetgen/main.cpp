// torvane_assetgen: draws the stand-in assets of the game into a Resources tree.
//
//   torvane_assetgen --manifests DIR --out DIR --font FILE --fonts-table FILE
//   torvane_assetgen --check MANIFEST...
//
// Every DIR/manifest*.txt is read (in name order). A malformed manifest makes
// the tool fail before it writes anything, with one "file:line: message" per
// fault on stderr. With TORVANE_ASSETGEN_TIMES set it prints the drawing and
// saving time of every picture.

#include "Canvas.h"
#include "Extras.h"
#include "Manifest.h"
#include "Styles.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Leaves out untouched and returns false when the file can't be opened. An empty file still counts
// as read and gives an empty string. Binary mode keeps carriage returns, so whoever splits the
// text into lines has to drop them.
bool readText(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Returns 2 so that main can end with `return usage()`; a bad command line is thus told apart from
// a failed run, which exits with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: torvane_assetgen --manifests DIR --out DIR --font FILE --fonts-table FILE\n"
                 "       torvane_assetgen --check MANIFEST...\n");
    return 2;
}

// Reads "name = file" lines; every file must exist under the tree.
bool checkFontTable(const std::string& text, const std::string& file, const fs::path& root,
                    std::vector<std::string>& errors) {
    std::stringstream in(text);
    std::string line;
    int n = 0, entries = 0;
    while (std::getline(in, line)) {
        ++n;
        // The text was read in binary mode, so a line from a CRLF file still ends in a carriage
        // return, which would otherwise become part of the file name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The last separator splits the line, so a font name may itself contain " = ": "a = b =
        // c.ttf" names the file "c.ttf".
        size_t eq = line.rfind(" = ");
        // Rejects a missing separator, an empty name and an empty file name. For "x = " eq is 1
        // and the size is 4, so 1 + 3 >= 4 catches the empty file.
        if (eq == std::string::npos || eq == 0 || eq + 3 >= line.size()) {
            errors.push_back(file + ":" + std::to_string(n) + ": expected 'name = file'");
            continue;
        }
        std::string target = line.substr(eq + 3);
        if (!fs::exists(root / target))
            errors.push_back(file + ":" + std::to_string(n) + ": font file '" + target +
                             "' is not in the tree");
        // A line whose file is missing counts too, so "no fonts" is reported only when no line had
        // the right form.
        ++entries;
    }
    if (!entries) errors.push_back(file + ": no fonts");
    // Looks at the whole vector, not just at what was added here, so the caller must pass it in
    // empty for the result to speak of this table alone.
    return errors.empty();
}

bool copyFile(const fs::path& from, const fs::path& to, std::string& err) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // A target of the same size that is no older than its source is left as it is, which spares a
    // repeated run the copying. Both must hold: a newer source or another size leads to a fresh
    // copy.
    if (fs::exists(to, ec) && fs::file_size(to, ec) == fs::file_size(from, ec) &&
        fs::last_write_time(to, ec) >= fs::last_write_time(from, ec))
        return true;
    // This call sets ec anew, so the result below is that of the copy and not of the steps before
    // it. A folder that could not be created shows up here as a failed copy.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) err = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifestDir, outDir, fontFile, fontTable;
    std::vector<std::string> checkFiles;
    bool checkOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it as an option. Returns false when the option is the last argument.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        if (a == "--manifests") {
            if (!value(manifestDir)) return usage();
        } else if (a == "--out") {
            if (!value(outDir)) return usage();
        } else if (a == "--font") {
            if (!value(fontFile)) return usage();
        } else if (a == "--fonts-table") {
            if (!value(fontTable)) return usage();
        } else if (a == "--check") {
            // Bare file names are accepted only once this is set, so --check has to come before
            // them.
            checkOnly = true;
        } else if (checkOnly && a[0] != '-') {
            checkFiles.push_back(a);
        } else {
            return usage();
        }
    }
    if (checkOnly ? checkFiles.empty()
                  : (manifestDir.empty() || outDir.empty() || fontFile.empty() || fontTable.empty()))
        return usage();

    auto t0 = std::chrono::steady_clock::now();

    // Manifests.
    std::vector<fs::path> manifests;
    if (checkOnly) {
        for (auto& f : checkFiles) manifests.emplace_back(f);
    } else {
        std::error_code ec;
        // With ec given, a folder that can't be opened yields an empty range instead of an
        // exception, and the run ends at the message for no manifests.
        for (auto& de : fs::directory_iterator(manifestDir, ec)) {
            std::string name = de.path().filename().string();
            if (name.rfind("manifest", 0) == 0 && de.path().extension() == ".txt")
                manifests.push_back(de.path());
        }
        // Directory order is unspecified. Sorting fixes which manifest wins when two name the same
        // picture: "manifest.txt" comes before "manifest2.txt".
        std::sort(manifests.begin(), manifests.end());
        if (manifests.empty()) {
            std::fprintf(stderr, "torvane_assetgen: no manifest*.txt in %s\n", manifestDir.c_str());
            return 1;
        }
    }
    std::vector<PictureEntry> entries;
    std::vector<std::string> errors;
    for (const auto& m : manifests) {
        std::string text;
        if (!readText(m, text)) {
            errors.push_back(m.string() + ": cannot read");
            continue;
        }
        parseManifest(text, m.filename().string(), entries, errors);
    }
    // Runs once after all manifests are parsed, so it sees their entries together, and faults from
    // every file are printed in one go.
    checkEntries(entries, errors);
    if (!errors.empty()) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "torvane_assetgen: %zu error(s) in the manifests\n", errors.size());
        return 1;
    }
    if (checkOnly) {
        std::printf("torvane_assetgen: %zu pictures, manifests are valid\n", entries.size());
        return 0;
    }

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "torvane_assetgen: TTF_Init: %s\n", TTF_GetError());
        return 1;
    }
    int rc = 0;
    size_t pictures = 0, others = 0;
    {
        // Lives in this inner block so that it is destroyed before TTF_Quit shuts the library
        // down.
        Fonts fonts(fontFile);
        if (!fonts.ok()) {
            std::fprintf(stderr, "torvane_assetgen: cannot open font %s: %s\n", fontFile.c_str(),
                         TTF_GetError());
            // No return here: the steps below test rc or failed, so nothing is drawn and control
            // still reaches TTF_Quit.
            rc = 1;
        }
        // The pictures are independent: draw them on a few threads (text
        // drawing takes a lock, see Canvas::text).
        std::vector<const PictureEntry*> todo;
        std::set<std::string> seen;
        for (const auto& e : entries) {
            if (!seen.insert(e.path).second) continue;  // named again by another manifest
            todo.push_back(&e);
            std::error_code ec;
            // Done before the threads start, so the workers find their folders in place.
            fs::create_directories((fs::path(outDir) / e.path).parent_path(), ec);
        }
        // hardware_concurrency may return 0 when the count is unknown, which becomes one worker;
        // 32 becomes 8.
        unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        const bool times = std::getenv("TORVANE_ASSETGEN_TIMES") != nullptr;
        std::atomic<size_t> next{0};
        std::atomic<size_t> drawn{0};
        std::atomic<bool> failed{rc != 0};
        std::mutex printLock;
        auto work = [&]() {
            // The atomic increment hands each index to one worker. With three pictures and two
            // workers, 0 to 2 are drawn, and 3 and 4 end the two loops. After a failure the others
            // finish the picture in hand and take no more.
            for (size_t i; !failed && (i = next++) < todo.size();) {
                const PictureEntry& e = *todo[i];
                auto tp = std::chrono::steady_clock::now();
                auto canvas = drawPicture(e, fonts);
                auto td = std::chrono::steady_clock::now();
                bool ok = canvas && canvas->savePng((fs::path(outDir) / e.path).string());
                // Taken only after drawing and saving, so those run in parallel and just the
                // output lines are kept whole.
                std::lock_guard<std::mutex> lock(printLock);
                if (!ok) {
                    std::fprintf(stderr, "%s:%d: cannot draw or write %s\n", e.file.c_str(),
                                 e.line, e.path.c_str());
                    failed = true;
                    return;
                }
                ++drawn;
                if (times)
                    std::printf("%8.1f ms draw %8.1f ms save  %s\n",
                                std::chrono::duration<double, std::milli>(td - tp).count(),
                                std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - td)
                                    .count(),
                                e.path.c_str());
            }
        };
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < workers && !rc; ++i) threads.emplace_back(work);
        // The workers use locals of this block by reference, so they must all end before failed
        // and drawn are read or the block is left.
        for (auto& t : threads) t.join();
        if (failed) rc = 1;
        pictures = drawn;
        std::vector<std::string> written;
        std::string err;
        // The first writer to fail skips the rest, and err then holds its message.
        if (!rc && (!writeParticles(outDir, written, err) ||
                    !writeBitmapFonts(outDir, fonts, written, err) ||
                    !writeSounds(outDir, written, err))) {
            std::fprintf(stderr, "torvane_assetgen: %s\n", err.c_str());
            rc = 1;
        }
        // The face with Chinese glyphs, under the file name the game opens and
        // its own, and the table that maps font names to it.
        if (!rc) {
            fs::path root(outDir);
            std::string tableText;
            // The copies come before the table check, which looks for the named font files in the
            // output tree.
            if (!copyFile(fontFile, root / "fonts/arial.ttf", err) ||
                !copyFile(fontFile, root / "fonts/wqy-microhei.ttc", err) ||
                !copyFile(fontTable, root / "fonts/fonts.txt", err)) {
                std::fprintf(stderr, "torvane_assetgen: %s\n", err.c_str());
                rc = 1;
            } else if (!readText(fontTable, tableText) ||
                       !checkFontTable(tableText, fs::path(fontTable).filename().string(), root,
                                       errors)) {
                for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
                rc = 1;
            }
            written.push_back("fonts/arial.ttf");
            written.push_back("fonts/wqy-microhei.ttc");
            written.push_back("fonts/fonts.txt");
        }
        others = written.size();
    }
    TTF_Quit();
    // Tested after TTF_Quit, so failed runs release the library too and never print the summary.
    if (rc) return rc;

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("torvane_assetgen: %zu pictures and %zu other files in %s (%.2f s)\n", pictures,
                others, outDir.c_str(), secs);
    return 0;
}
