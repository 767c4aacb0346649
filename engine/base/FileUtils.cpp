/*
 * Resolves asset names against a list of directories and reads or writes whole files with stdio
 * and POSIX calls. The three shorter read functions end in the bounded one, which finds its file
 * through fullPathForFilename. Writes, removals and directory checks take their path as given and
 * skip the search paths. Stored directories pass through withSlash first, so a lookup is plain
 * concatenation.
 */
#include "base/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

#ifndef TORVANE_RESOURCES_DIR
#define TORVANE_RESOURCES_DIR "Resources"
#endif

namespace eng {

namespace {
// An empty string stays empty: turning it into "/" would move lookups from the working directory
// to the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() { _searchPaths.push_back(withSlash(TORVANE_RESOURCES_DIR)); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    _searchPaths.clear();
    for (const auto& p : paths) _searchPaths.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        _searchPaths.insert(_searchPaths.begin(), withSlash(path));
    else
        _searchPaths.push_back(withSlash(path));
}

static bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Nothing is cached: each relative lookup checks the directories again, and the first that holds a
// regular file wins. A directory of that name does not match.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
    for (const auto& dir : _searchPaths) {
        std::string candidate = dir + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::getDataFromFile(const std::string& filename, std::vector<unsigned char>& out) const {
    return getDataFromFile(filename, out, std::size_t(-1));
}

bool FileUtils::getDataFromFile(const std::string& filename, std::vector<unsigned char>& out,
                                std::size_t maxBytes) const {
    out.clear();
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // Read, not sized by stat: a file of /proc tells no true size.
    bool ok = true;
    unsigned char buf[65536];
    for (;;) {
        // The loop runs while out.size() <= maxBytes; room is what may still be added. With
        // maxBytes 100, want is 101: a file of 100 bytes gives n = 100 and is kept, one of 101
        // gives n = 101 and is refused.
        const size_t room = out.size() < maxBytes ? maxBytes - out.size() : 0;
        // One byte beyond the bound tells a file that holds more.
        const size_t want = room < sizeof buf ? room + 1 : sizeof buf;
        size_t n = std::fread(buf, 1, want, f);
        if (n > room) {
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + n);
        // A short read means end of file or an error, and only ferror tells them apart.
        if (n < want) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> out;
    getDataFromFile(filename, out);
    return out;
}

// An unreadable file and an empty one both give an empty string here.
std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::vector<unsigned char> data;
    getDataFromFile(filename, data);
    return std::string(data.begin(), data.end());
}

// The data is flushed and synced before the rename, so the new name never points at contents still
// waiting to be written. The process id keeps two processes from sharing a temporary file.
bool FileUtils::writeDataToFile(const void* data, std::size_t size, const std::string& fullPath) const {
    std::string tmp = fullPath + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        log("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // The call stands left of && so that it runs even after a failure; otherwise the file could
    // stay open.
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), fullPath.c_str()) != 0) ok = false;
    if (!ok) {
        log("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        std::remove(tmp.c_str());
    }
    return ok;
}

bool FileUtils::removeFile(const std::string& fullPath) const { return std::remove(fullPath.c_str()) == 0; }

// Makes each parent in turn: "/a/b" tries "/a", then "/a/b". The search starts at index 1, which
// skips a leading slash.
bool FileUtils::createDirectories(const std::string& dir) const {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = dir.find('/', pos + 1);
        partial = dir.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported when a plain file has the name, so the result rests on this check.
    return isDirectoryExist(dir);
}

std::string FileUtils::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return withSlash(xdg) + "torvane/";
    const char* home = std::getenv("HOME");
    return withSlash(home && *home ? home : "/tmp") + ".local/share/torvane/";
}

// The path is returned even when the directory cannot be made; the failure is only logged here.
std::string FileUtils::getWritablePath() const {
    if (_writablePath.empty()) _writablePath = defaultWritablePath();
    if (!isDirectoryExist(_writablePath) && !createDirectories(_writablePath))
        log("cannot create the writable directory %s", _writablePath.c_str());
    return _writablePath;
}

// An empty dir brings back the default at the next getWritablePath.
void FileUtils::setWritablePath(const std::string& dir) { _writablePath = withSlash(dir); }

}  // namespace eng
