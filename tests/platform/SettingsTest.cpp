/*
 * Checks where the writable directory comes from and how UserDefault keeps its values in
 * settings.plist there. FileUtils and UserDefault are shared by the whole process, so a test sets
 * the path first, then destroys the settings instance so that the next getInstance starts from
 * that path, and sets the path back to empty at the end. The tests of damaged and oversized files
 * build a UserDefault on a path of their own instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/Log.h"
#include "base/FileUtils.h"
#include "platform/UserDefault.h"
#include "BytesRead.h"
#include "TempDir.h"

using namespace eng;

TEST(WritablePath, FollowsXdgDataHomeAndIsCreatedWithTrailingSlash) {
    test::TempDir dir;
    auto* fu = FileUtils::getInstance();
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
    // An empty path makes FileUtils work out the default again, so this has to come after the
    // variable is set.
    fu->setWritablePath("");
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "xdg/torvane/");
    EXPECT_TRUE(fu->isDirectoryExist(dir.path() + "xdg/torvane"));

    fu->setWritablePath(dir.path() + "a/b");  // as --data-dir sets it
    EXPECT_EQ(fu->getWritablePath(), dir.path() + "a/b/");
    EXPECT_TRUE(fu->isDirectoryExist(dir.path() + "a/b"));

    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Done after the variable is restored, so that later tests do not get a path inside the
    // deleted directory.
    fu->setWritablePath("");
}

TEST(UserDefault, ValuesSurviveARestart) {
    test::TempDir dir;
    auto* fu = FileUtils::getInstance();
    fu->setWritablePath(dir.path());
    UserDefault::destroyInstance();

    auto* settings = UserDefault::getInstance();
    EXPECT_EQ(settings->getFilePath(), dir.path() + "settings.plist");
    EXPECT_EQ(settings->getIntegerForKey("index"), 0);
    EXPECT_EQ(settings->getIntegerForKey("index", 7), 7);
    settings->setIntegerForKey("index", 3);
    // The key holds characters that XML reserves, so it survives only if it is escaped on writing.
    // The value is the lowest int, written as a subtraction because 2147483648 does not fit in an
    // int.
    settings->setIntegerForKey("odd <key> & \"name\"", -2147483647 - 1);

    UserDefault::destroyInstance();  // as at the next start
    settings = UserDefault::getInstance();
    EXPECT_EQ(settings->getIntegerForKey("index"), 3);
    EXPECT_EQ(settings->getIntegerForKey("odd <key> & \"name\""), -2147483647 - 1);
    settings->deleteValueForKey("index");
    // A second object reads the file afresh, which shows that the deletion reached the disk and
    // not just the shared instance.
    EXPECT_FALSE(UserDefault(settings->getFilePath()).hasKey("index"));

    UserDefault::destroyInstance();
    fu->setWritablePath("");
}

TEST(UserDefault, CorruptFileIsLoggedReadAsEmptyAndReplacedOnWrite) {
    test::TempDir dir;
    auto* fu = FileUtils::getInstance();
    // Three kinds of damage: no plist at all, a key without a value, and a list where a dictionary
    // belongs.
    const char* contents[] = {"\x01\x02garbage", "<plist><dict><key>index</key></dict></plist>",
                              "<plist><array><integer>1</integer></array></plist>"};
    for (const char* text : contents) {
        std::string path = dir.path() + "settings.plist";
        ASSERT_TRUE(fu->writeStringToFile(text, path));
        {
            LogCapture capture;
            UserDefault settings(path);
            EXPECT_EQ(settings.getIntegerForKey("index"), 0) << text;
            EXPECT_TRUE(capture.contains("settings")) << text;
            settings.setIntegerForKey("index", 5);
        }
        // The first capture ended with its block, so this one holds only what the second reading
        // logs: nothing, since the write left a valid file.
        LogCapture capture;
        EXPECT_EQ(UserDefault(path).getIntegerForKey("index"), 5) << text;
        EXPECT_TRUE(capture.lines().empty()) << text;
    }
}

// The settings file is the user's to edit: one over 1 MiB is not read (a
// sparse one of 3 GiB too) and counts as unreadable.
TEST(UserDefault, AFileOver1MiBIsReadAsEmptyWithoutBeingRead) {
    test::TempDir dir;
    const std::string valid = "<plist><dict><key>index</key><integer>5</integer></dict></plist>";
    const struct {
        const char* name;
        std::uintmax_t size;  // the valid text, then blanks (or a hole) up to this size
        bool sparse;
        int index;
    } cases[] = {
        {"1 MiB", 1u << 20, false, 5},
        {"1 MiB and a byte", (1u << 20) + 1, false, 0},
        {"3 GiB", std::uintmax_t(3) << 30, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path() + "settings.plist";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << valid;
            // Blanks after the closing tag leave the plist valid, so at exactly 1 MiB the value 5
            // is still read and size alone decides the next case.
            if (!c.sparse) out << std::string(c.size - valid.size(), ' ');
        }
        if (c.sparse) std::filesystem::resize_file(path, c.size);
        LogCapture capture;
        // The bytes read so far are taken off afterwards, leaving those of this one load: 1048576
        // + 65536 at most, even for the file of 3 GiB.
        const long long before = test::bytesRead();
        EXPECT_EQ(UserDefault(path).getIntegerForKey("index"), c.index);
        // No further than a byte past the bound (a read of 64 KiB at most).
        EXPECT_LE(test::bytesRead() - before, (1 << 20) + (64 << 10));
        EXPECT_EQ(capture.contains("are unreadable"), c.index == 0);
    }
}
