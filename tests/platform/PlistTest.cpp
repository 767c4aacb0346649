/*
 * Checks that property list text and files turn into the expected value trees, and that failures
 * come back as a null value with a log line. The two table tests pass XML straight to the parser,
 * with a log capture around each case: good input must log nothing, bad input must log something.
 * The last test goes through the file reader and changes the search paths of the shared FileUtils,
 * which it puts back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "base/FileUtils.h"
#include "platform/Plist.h"
#include "TempDir.h"

using namespace eng;

namespace {

// The body is inserted as it stands, without escaping, so callers write entities themselves and
// can also pass broken markup on purpose.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>";
}

// The tags are balanced at any depth: nested(2) gives two opening and two closing tags, and 0
// gives no text.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

ValueMap map(std::initializer_list<std::pair<const std::string, Value>> items) { return ValueMap(items); }

struct WellFormed {
    const char* name;
    std::string xml;
    Value expected;
};

}  // namespace

TEST(Plist, ReadsWellFormedInputs) {
    // Some cases fix a rule. Spaces around a number are ignored but kept in a string. 4294967296
    // is 2^32, too large for a 32-bit int, and comes back as a double. Dates and data stay text,
    // with the outer white space of data removed. A key given twice keeps its last value, so "n"
    // is 8 and not 7.
    const WellFormed cases[] = {
        {"string", plist("<string>héllo &amp; bye</string>"), Value("héllo & bye")},
        {"string keeps spaces", plist("<string>  a b </string>"), Value("  a b ")},
        {"empty string", plist("<string/>"), Value("")},
        {"integer", plist("<integer> -42 </integer>"), Value(-42)},
        {"integer beyond int", plist("<integer>4294967296</integer>"), Value(4294967296.0)},
        {"real", plist("<real>1.5e2</real>"), Value(150.0)},
        {"real written as integer", plist("<real>3</real>"), Value(3.0)},
        {"true", plist("<true/>"), Value(true)},
        {"false", plist("<false/>"), Value(false)},
        {"date as text", plist("<date>2015-03-01T10:00:00Z</date>"), Value("2015-03-01T10:00:00Z")},
        {"data as text", plist("<data>\n  aGVsbG8=\n</data>"), Value("aGVsbG8=")},
        {"empty dict", plist("<dict/>"), Value(ValueMap{})},
        {"empty array", plist("<array></array>"), Value(ValueVector{})},
        {"bare dict without plist", "<dict><key>k</key><integer>1</integer></dict>", Value(map({{"k", Value(1)}}))},
        {"nested",
         plist("<dict><!-- note --><key>frames</key><array><dict><key>x</key><real>0.5</real>"
               "<key>on</key><true/></dict><string>s</string></array>"
               "<key>n</key><integer>7</integer><key>n</key><integer>8</integer></dict>"),
         Value(map({{"frames", Value(ValueVector{Value(map({{"x", Value(0.5)}, {"on", Value(true)}})),
                                                  Value("s")})},
                    {"n", Value(8)}}))},
    };
    for (const auto& c : cases) {
        // A new capture for each case, made before the parse, ties the logged lines to that input.
        LogCapture capture;
        Value v = parsePlistText(c.xml);
        EXPECT_EQ(v, c.expected) << c.name << ": " << v.getDescription();
        EXPECT_TRUE(capture.lines().empty()) << c.name;
    }
}

TEST(Plist, MalformedInputsAreLoggedAndGiveNull) {
    // Null marks a failure and differs from an empty value: an empty string element is valid, a
    // plist with nothing in it is not. "12abc" must not be read as 12. The 300 nested arrays are
    // well-formed XML, so their depth alone makes them fail.
    const std::pair<const char*, std::string> cases[] = {
        {"empty text", ""},
        {"not XML", "just text"},
        {"unclosed element", plist("<dict><key>a</key><string>x</string>")},
        {"empty plist", plist("")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"value without key", plist("<dict><string>x</string></dict>")},
        {"unknown element", plist("<array><float>1</float></array>")},
        {"bad integer", plist("<integer>12abc</integer>")},
        {"empty integer", plist("<integer></integer>")},
        {"bad real", plist("<real>one</real>")},
        {"deep nesting", plist(nested(300))},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        Value v = parsePlistText(c.second);
        EXPECT_TRUE(v.isNull()) << c.first << ": " << v.getDescription();
        EXPECT_FALSE(capture.lines().empty()) << c.first;
    }
}

TEST(Plist, ReadsFilesThroughSearchPathsAndLogsMissingOnes) {
    test::TempDir dir;
    auto* fu = FileUtils::getInstance();
    auto saved = fu->getSearchPaths();
    // The temporary directory becomes the sole search path, so the bare names below can be found
    // there and nowhere else.
    fu->setSearchPaths({dir.path()});
    ASSERT_TRUE(fu->writeStringToFile(plist("<array><integer>1</integer></array>"), dir.path() + "list.plist"));
    // This file exists but ends inside its elements, which separates a parse failure from a
    // missing file.
    ASSERT_TRUE(fu->writeStringToFile("<plist><dict>", dir.path() + "broken.plist"));

    EXPECT_EQ(readPlistFile("list.plist"), Value(ValueVector{Value(1)}));
    // An absolute path gives the same value as the name looked up through the search path.
    EXPECT_EQ(readPlistFile(dir.path() + "list.plist"), Value(ValueVector{Value(1)}));
    {
        LogCapture capture;
        EXPECT_TRUE(readPlistFile("missing.plist").isNull());
        EXPECT_TRUE(capture.contains("missing.plist"));
    }
    {
        LogCapture capture;
        EXPECT_TRUE(readPlistFile("broken.plist").isNull());
        // The log must name the file, since the null result does not tell which one failed or why.
        EXPECT_TRUE(capture.contains("broken.plist"));
    }
    // FileUtils is shared by the process; without this, later tests would search a directory that
    // is removed with dir.
    fu->setSearchPaths(saved);
}
