// Asset lookup through search paths, whole-file reads, and the writable
// directory where the game keeps its database and screenshots.
#pragma once

#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Asset search paths, tried in order. Default: the build's Resources tree.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // An absolute path is returned as it is; a relative one is looked up in
    // the search paths. Returns "" when no file is found.
    std::string fullPathForFilename(const std::string& filename) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Whether a regular file exists at the path (absolute, or found through
    // the search paths).
    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file read; false (and `out` empty) when the file can't be read.
    bool getDataFromFile(const std::string& filename, std::vector<unsigned char>& out) const;
    // The same for a file from outside the program (the writable directory
    // is the user's to edit): at most `maxBytes` are read, and a file that
    // holds more gives false (and `out` empty) as an unreadable one does.
    bool getDataFromFile(const std::string& filename, std::vector<unsigned char>& out, std::size_t maxBytes) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
    std::string getStringFromFile(const std::string& filename) const;

    // Writes through a temporary file in the same directory and a rename,
    // so the target is never left half written.
    bool writeDataToFile(const void* data, std::size_t size, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const {
        return writeDataToFile(text.data(), text.size(), fullPath);
    }

    bool removeFile(const std::string& fullPath) const;
    bool createDirectories(const std::string& dir) const;

    // The writable directory, always ending with "/" and created on first
    // use: $XDG_DATA_HOME/torvane/ (default ~/.local/share/torvane/) unless
    // set with `setWritablePath`.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // The writable directory when none is set: $XDG_DATA_HOME/torvane/, else
    // ~/.local/share/torvane/ (made by nothing here).
    static std::string defaultWritablePath();

private:
    FileUtils();
    std::vector<std::string> _searchPaths;
    mutable std::string _writablePath;
};

}  // namespace eng
