// The asset-name table and the pictures the database names, against the
// generated Resources tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "AssetNames.h"

namespace fs = std::filesystem;

namespace {

// Compares the asset names compiled into the game with the files on disk. One test pins the table
// itself, and the others join each name to this directory with a slash and ask for a regular file
// there. The names come from expandedTable or from the database manifest. Both picture tests call
// anyPicture first, so an empty tree gives one clear message instead of a failure per name.
const std::string kResources = TORVANE_RESOURCES_DIR;

bool anyPicture() {
    std::error_code ec;
    // With the error_code forms a missing directory sets ec instead of throwing; the loop then
    // ends and the answer is false.
    for (fs::recursive_directory_iterator it(kResources, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".png") return true;
    }
    return false;
}

// Every path of the table, the two patterns formatted with their first
// numbers (help page 1, aperture frames 1 to 6).
std::vector<std::string> expandedTable() {
    std::vector<std::string> out;
    char buffer[128];
    for (const std::string* name : res::assetNameTable()) {
        // Only names with a number pattern go through snprintf; the help pattern becomes
        // help/helpTip1.png.
        if (name->find("%d") != std::string::npos) {
            std::snprintf(buffer, sizeof buffer, name->c_str(), 1);
            out.push_back(buffer);
        } else {
            out.push_back(*name);
        }
    }
    for (int frame = 1; frame <= 6; ++frame) {
        std::snprintf(buffer, sizeof buffer, res::APERTURE_FRAME, frame);
        out.push_back(buffer);
    }
    return out;
}

}  // namespace

TEST(AssetNames, TableHoldsTheNamedPaths) {
    const auto& table = res::assetNameTable();
    ASSERT_EQ(table.size(), 176u);
    EXPECT_EQ(*table.front(), "table_bg.png");
    EXPECT_EQ(*table.back(), "ranking/Font_summoner_12.png");
    std::set<std::string> unique;
    // The set compares texts, not pointers, so two entries with the same path would bring the size
    // below 176.
    for (const std::string* name : table) unique.insert(*name);
    EXPECT_EQ(unique.size(), 176u);
    EXPECT_EQ(res::hero_hero_deitail, "hero/hero_deitail.png");
    EXPECT_EQ(res::public_Notice_panel_5, "public/Notice_panel_5.png");
    EXPECT_STREQ(res::DB_FILE_NAME, "KELVData.db");
    char frame[64];
    std::snprintf(frame, sizeof frame, res::APERTURE_FRAME, 6);
    EXPECT_STREQ(frame, "animation/aperture/a6.png");
    std::snprintf(frame, sizeof frame, res::help_helpTip.c_str(), 3);
    EXPECT_STREQ(frame, "help/helpTip3.png");
}

// A build without its generated pictures is broken: these fail, never skip.
TEST(AssetNames, EveryEntryIsInTheGeneratedTree) {
    ASSERT_TRUE(anyPicture()) << "no pictures generated in " << kResources;
    for (const std::string& path : expandedTable()) {
        EXPECT_TRUE(fs::is_regular_file(kResources + "/" + path)) << path;
    }
}

TEST(AssetNames, DatabasePicturesAreInTheGeneratedTree) {
    ASSERT_TRUE(anyPicture()) << "no pictures generated in " << kResources;
    std::ifstream in(std::string(TORVANE_SOURCE_DIR) + "/Resources/assets/manifest-db.txt");
    ASSERT_TRUE(in);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The path ends at the first blank. A line without one is taken whole, since substr
        // accepts npos as a length.
        const std::string path = line.substr(0, line.find(' '));
        EXPECT_TRUE(fs::is_regular_file(kResources + "/" + path)) << path;
        ++count;
    }
    // A manifest with nothing but comments would otherwise pass without checking a file.
    EXPECT_GT(count, 0);
}

TEST(AssetNames, DatabaseAndTextTableAreInTheGeneratedTree) {
    EXPECT_TRUE(fs::is_regular_file(kResources + "/KELVData.db"));
    EXPECT_TRUE(fs::is_regular_file(kResources + "/ChineseWords.xml"));
}
