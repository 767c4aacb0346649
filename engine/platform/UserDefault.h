// Stored settings: integers by key, kept in "settings.plist" in the writable
// directory. Every set writes the whole file atomically (temporary file,
// then rename), so a crash leaves either the old or the new file. A file
// that cannot be read as a dictionary, or is over 1 MiB, is logged and read
// as empty.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace eng {

class UserDefault {
public:
    // The shared settings, in the writable directory at first use.
    static UserDefault* getInstance();
    // Forgets the shared settings so the next getInstance reads the file
    // again (after the writable directory changed; tests use it as a restart).
    static void destroyInstance();

    // Settings kept in the given file.
    explicit UserDefault(std::string filePath);

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    const std::string& getFilePath() const { return _filePath; }

    static constexpr const char* kFileName = "settings.plist";
    // The settings hold a few integers; a larger file (the writable
    // directory is the user's to edit) is not read and counts as unreadable.
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

private:
    void loadLocked();
    bool saveLocked();

    std::mutex _mutex;
    std::string _filePath;
    bool _loaded = false;
    std::map<std::string, int> _values;
};

}  // namespace eng
