/*
 * Checks the host's option parser, the loading of the server password, and the parsing and playing
 * of touch scripts, by calling them directly with no program started. A password takes two steps:
 * parseHostArguments records the file's name in a HostConfig, and loadServerPassword then reads
 * that file or the environment. A script goes from text through parse, or from a file through
 * load, into events() sorted by frame, and play hands them to the event dispatcher. Failures come
 * back as false with an error text, for scripts with a line number too. The environment and the
 * Director are shared by the whole process, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "platform/HostConfig.h"
#include "platform/TouchScript.h"
#include "TempDir.h"

using namespace eng;

// The options of the first call go through together, so a value taken by the wrong option would
// show in a neighbour's field.
TEST(HostConfig, ParsesEveryOption) {
    HostConfig c;
    std::string error;
    ASSERT_TRUE(parseHostArguments({"--data-dir", "/d", "--assets", "/a", "--headless", "--frames", "120",
                                    "--draw-every", "15", "--touch-script", "/t.txt", "--screenshot", "30:/shot.jpg", "--server",
                                    "example.org:9000", "--log", "/l.txt"},
                                   c, error))
        << error;
    EXPECT_EQ(c.dataDir, "/d");
    EXPECT_EQ(c.assetsDir, "/a");
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.frames, 120);
    EXPECT_EQ(c.drawEvery, 15);
    EXPECT_EQ(HostConfig().drawEvery, 1) << "every frame is drawn by default";
    EXPECT_EQ(c.touchScript, "/t.txt");
    ASSERT_EQ(c.screenshots.size(), 1u);
    // The option's text splits at the colon into the frame, 30, and the path.
    EXPECT_EQ(c.screenshots[0], std::make_pair(30LL, std::string("/shot.jpg")));
    // The path brings its own leading slash; serverUrl puts only the scheme, host and port before
    // it.
    EXPECT_EQ(c.serverUrl("/FendixHttpServer/LoginServlet"), "http://example.org:9000/FendixHttpServer/LoginServlet");
    EXPECT_EQ(c.logFile, "/l.txt");
    EXPECT_FALSE(c.help);

    HostConfig d;
    ASSERT_TRUE(parseHostArguments({"--server", "10.0.0.2", "--data-dir", "rel"}, d, error));
    EXPECT_EQ(d.serverUrl("/x"), "http://10.0.0.2:8080/x");  // the game server's port by default
    EXPECT_EQ(d.dataDir, absolutePath("rel"));
    // Without this check the comparison above would also pass if absolutePath gave "rel" back
    // unchanged.
    EXPECT_EQ(d.dataDir[0], '/');
    // The brackets keep the colons of an IPv6 address apart from the one before the port:
    // "[::1]:81" is host ::1, port 81, and the brackets stay in the URL. Parsing into the same
    // config again replaces the earlier server.
    ASSERT_TRUE(parseHostArguments({"--server", "[::1]:81"}, d, error));
    EXPECT_EQ(d.serverUrl("/"), "http://[::1]:81/");
    EXPECT_EQ(HostConfig().serverUrl("/"), "http://127.0.0.1:8080/");
    HostConfig h;
    ASSERT_TRUE(parseHostArguments({"--help"}, h, error));
    EXPECT_TRUE(h.help);
}

TEST(HostConfig, RejectsBadArguments) {
    // Values must be present, whole and in range. "12x" and "2x" catch a number parser that stops
    // at the first letter, 70000 is above the highest port, 65535, and "frames" shows that a word
    // without dashes is not accepted as an option.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "-1"}, {"--frames", "ten"}, {"--frames", "12x"},
        {"--draw-every"}, {"--draw-every", "0"}, {"--draw-every", "-2"}, {"--draw-every", "2x"},
        {"--screenshot", "12"}, {"--screenshot", "x:f.jpg"}, {"--screenshot", "3:"},
        {"--server", ""}, {"--server", "host:"}, {"--server", "host:0"}, {"--server", "host:70000"},
        {"--server", "evil/path"}, {"--server", "[::1"}, {"--data-dir", ""}, {"--bogus"}, {"frames"},
    };
    for (const auto& args : bad) {
        HostConfig c;
        std::string error;
        EXPECT_FALSE(parseHostArguments(args, c, error)) << args[0] << (args.size() > 1 ? " " + args[1] : "");
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostConfig, ServerPasswordComesFromTheFileOrTheEnvironmentAndIsNeverEchoed) {
    const char* kMadeUp = "246813q";  // a made-up password
    test::TempDir dir;
    const char* saved = std::getenv(kServerPasswordVariable);
    // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer
    // getenv gave. After that the pointer only tells whether the variable was set.
    std::string savedValue = saved ? saved : "";
    // Loading has to succeed here, so a case that gives "" means no password, not a failure.
    auto load = [](HostConfig& c) {
        std::string error;
        EXPECT_TRUE(loadServerPassword(c, error)) << error;
        return c.serverPassword;
    };

    unsetenv(kServerPasswordVariable);
    HostConfig none;
    EXPECT_EQ(load(none), "");
    // The variable stays set through the file cases below, so each of them has both sources to
    // choose from.
    setenv(kServerPasswordVariable, kMadeUp, 1);
    HostConfig fromEnv;
    EXPECT_EQ(load(fromEnv), kMadeUp);

    struct Case {
        const char* contents;
        const char* password;
    };
    // Only the first line counts, without its "\n" or "\r\n". An empty first line gives an empty
    // password: neither the second line nor the environment, still set to 246813q, is used in its
    // place.
    const Case files[] = {{"246813q\n", "246813q"},     {"246813q", "246813q"}, {"246813q\r\nsecond\n", "246813q"},
                          {"\n246813q\n", ""},         {"", ""}};
    for (const Case& f : files) {
        std::string path = dir.path() + "password";
        // The unnamed stream closes at the end of the statement, so the file is complete before it
        // is loaded. Binary mode keeps the "\r\n" as written.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << f.contents;
        HostConfig c;
        std::string error;
        ASSERT_TRUE(parseHostArguments({"--server-password-file", path}, c, error)) << error;
        EXPECT_EQ(load(c), f.password) << "the file wins over the environment: " << f.contents;
    }

    // An unreadable file is an error that names the file only.
    for (std::string path : {dir.path() + "missing", dir.path()}) {
        // The second path is the temporary directory itself: it exists but cannot be read as a
        // file, so finding the path is not enough.
        HostConfig c;
        c.serverPasswordFile = path;
        std::string error;
        EXPECT_FALSE(loadServerPassword(c, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // The environment still holds a password here, so this also shows that a failed file does
        // not fall back to it.
        EXPECT_EQ(c.serverPassword, "");
    }
    HostConfig c;
    std::string error;
    EXPECT_FALSE(parseHostArguments({"--server-password-file"}, c, error));
    EXPECT_FALSE(parseHostArguments({"--server-password-file", ""}, c, error));
    // A value typed as --name=value stays out of the error.
    EXPECT_FALSE(parseHostArguments({"--server-password=246813q"}, c, error));
    EXPECT_EQ(error.find(kMadeUp), std::string::npos) << error;
    EXPECT_NE(hostUsage().find("--server-password-file FILE"), std::string::npos);
    EXPECT_EQ(hostUsage().find(kMadeUp), std::string::npos);

    // A variable set to nothing differs from one not set, so the choice rests on the pointer and
    // not on whether the copy is empty.
    if (saved)
        setenv(kServerPasswordVariable, savedValue.c_str(), 1);
    else
        unsetenv(kServerPasswordVariable);
}

// The frames stand in the text as 10, 12, 3, 12, 20, 20 and come out as 3, 10, 12, 12, 20, 20.
// Events of one frame must keep their order in the text, or a touch could go up before its move.
TEST(TouchScript, ParsesEventsInFrameOrder) {
    TouchScript script;
    std::string error;
    int line = -1;
    ASSERT_TRUE(script.parse("# a tap and the back key\n"
                             "10 down 540 960\r\n"
                             "\n"
                             "12 move 541.5 -3\n"
                             "3 key back\n"
                             "12 up 541.5 -3\n"
                             "   20   key   KEY_F12  \n"
                             "20 key q\n",
                             error, line))
        << line << ": " << error;
    const auto& e = script.events();
    // Eight lines give six events: the comment and the blank line give none.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].frame, 3);
    EXPECT_EQ(e[0].key, KeyCode::KEY_BACK);
    EXPECT_EQ(e[1].kind, ScriptedInput::Kind::Down);
    EXPECT_EQ(e[1].location, Vec2(540, 960));
    // Lines are counted from 1 in the text as written, comments included, so sorting does not
    // change the number an event carries.
    EXPECT_EQ(e[1].line, 2);
    EXPECT_EQ(e[2].kind, ScriptedInput::Kind::Move);
    // 541.5 has an exact float value, so comparing for equality is sound.
    EXPECT_EQ(e[2].location, Vec2(541.5f, -3));
    EXPECT_EQ(e[3].kind, ScriptedInput::Kind::Up);
    EXPECT_EQ(e[4].key, KeyCode::KEY_F12);
    EXPECT_EQ(e[5].key, KeyCode::KEY_Q);
}

TEST(TouchScript, ReportsTheLineOfAMalformedEvent) {
    const std::pair<std::string, int> bad[] = {
        {"1 down 1 2\nx down 1 2", 2}, {"-1 down 1 2", 1},       {"1.5 down 1 2", 1},
        {"1", 1},                      {"1 tap 1 2", 1},         {"1 down 1", 1},
        {"1 down 1 2 3", 1},           {"1 down a 2", 1},        {"1 move 1 nan", 1},
        {"1 up 1 2e9", 1},             {"\n\n1 key", 3},         {"1 key nosuchkey", 1},
        {"1 key f13", 1},              {"1 key 12", 1},          {"99999999999999999999 key a", 1},
    };
    for (const auto& b : bad) {
        TouchScript script;
        std::string error;
        int line = 0;
        EXPECT_FALSE(script.parse(b.first, error, line)) << b.first;
        EXPECT_EQ(line, b.second) << b.first;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(TouchScript, MessagesShowAShortEscapedTokenAndANulIsMalformed) {
    // Forty characters is the longest token shown whole; with one more it is cut after the
    // fortieth and "..." follows.
    const std::string forty(40, 'x');
    // The cut counts characters and not bytes: 39 letters and one two-byte é make forty, so the
    // cut falls between the two é and never inside one. The texts with a NUL are built with a
    // length, since a plain C string would end there, and even a comment line may not hold one.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"1 down \x1b[2J 5", "\"\\x1B[2J\" is not a coordinate"},
        {"1 key \x7f\x01", "\"\\x7F\\x01\" is not a key name"},
        {forty + " key a", "\"" + forty + "\" is not a frame number"},
        {forty + "y key a", "\"" + forty + "...\" is not a frame number"},
        {"1 " + std::string(39, 'a') + "\u00e9\u00e9 1 2", "\"" + std::string(39, 'a') + "\u00e9...\" is not down, move, up or key"},
        // Stray continuation bytes count one each: the cut holds for any bytes.
        {std::string(1000, '\x80') + " key a", "\"" + std::string(40, '\x80') + "...\" is not a frame number"},
        {std::string("1 key a\0junk", 12), "the line holds a NUL byte"},
        {std::string("12\0 key a", 10), "the line holds a NUL byte"},
        {std::string("# a comment\0", 12), "the line holds a NUL byte"},
    };
    for (const auto& c : cases) {
        TouchScript script;
        std::string error;
        int line = 0;
        EXPECT_FALSE(script.parse(c.text, error, line)) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(line, 1) << c.error;
    }
}

TEST(TouchScript, AScriptOverTheLimitIsRefusedUnread) {
    test::TempDir dir;
    const std::string path = dir.path() + "big.txt";
    std::ofstream(path) << "1 key a\n";
    std::filesystem::resize_file(path, TouchScript::kMaxBytes + 1);  // sparse: no disk used
    TouchScript script;
    std::string error;
    int line = -1;
    EXPECT_FALSE(script.load(path, error, line));
    EXPECT_EQ(error, path + " is larger than 64 MiB");
    EXPECT_EQ(line, 0);
    // At the limit it is read (and here refused for its NUL bytes).
    std::filesystem::resize_file(path, TouchScript::kMaxBytes);
    EXPECT_FALSE(script.load(path, error, line));
    EXPECT_EQ(error, "the line holds a NUL byte");
    EXPECT_EQ(line, 2);
}

TEST(TouchScript, PlaysDueEventsIntoTheDispatcher) {
    auto* director = Director::getInstance();
    director->reset();
    std::vector<std::string> seen;
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back("began " + std::to_string(int(t->getLocation().x)));
        return true;
    };
    touches->onTouchMoved = [&](Touch*, Event*) { seen.push_back("moved"); };
    touches->onTouchEnded = [&](Touch*, Event*) { seen.push_back("ended"); };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event*) { seen.push_back("pressed"); };
    keys->onKeyReleased = [&](KeyCode k, Event*) { seen.push_back(k == KeyCode::KEY_BACK ? "back" : "?"); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(touches, -1);
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);

    TouchScript script;
    std::string error;
    int line;
    ASSERT_TRUE(script.parse("0 down 5 6\n2 move 7 8\n2 up 7 8\n4 key back\n9 key back\n", error, line));
    // A call delivers what is due up to its frame and not yet delivered: play(0) gives the down,
    // play(1) nothing, play(3) both events of frame 2 in order, and play(4) the first key.
    script.play(0, director->getEventDispatcher());
    EXPECT_EQ(seen, std::vector<std::string>({"began 5"}));
    script.play(1, director->getEventDispatcher());
    script.play(3, director->getEventDispatcher());  // frame 2 was not played on its own
    script.play(4, director->getEventDispatcher());
    // One key line makes both a press and a release, within the same call.
    EXPECT_EQ(seen, std::vector<std::string>({"began 5", "moved", "ended", "pressed", "back"}));
    EXPECT_EQ(script.remaining(), 1u);
    // The listeners refer to the local list of seen events, so the director is reset before that
    // list goes away.
    director->reset();
}

// The first line of a password file is read up to 4096 bytes (its line end
// aside); a longer one is refused with a message naming the file only.
TEST(HostConfig, AServerPasswordLineOver4096BytesIsRefused) {
    test::TempDir dir;
    const std::string longest(4096, 'p');
    // The line end does not count towards the 4096 bytes, nor does a second line. The last case,
    // 12288 bytes with no line end at all, must be refused and not cut to size.
    const struct {
        std::string contents;
        bool taken;
    } cases[] = {
        {longest + "\n", true},
        {longest + "\r\nsecond\n", true},
        {longest, true},
        {longest + "p\n", false},
        {longest + longest + longest, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents.size());
        const std::string path = dir.path() + "password";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.contents;
        HostConfig config;
        config.serverPasswordFile = path;
        std::string error;
        EXPECT_EQ(loadServerPassword(config, error), c.taken) << error;
        // A refused line leaves the password empty and not filled with its first 4096 bytes.
        EXPECT_EQ(config.serverPassword, c.taken ? longest : "");
        if (!c.taken) {
            // Comparing the whole message proves that no part of the password is in it.
            EXPECT_EQ(error, "the first line of the server password file " + path + " is longer than 4096 bytes");
        }
    }
}
