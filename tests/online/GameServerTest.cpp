// The request bodies and reply readers of the two game-server exchanges, as
// plain functions: exact bytes, the outcome tables, and replies built to
// break a careless reader.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameServer.h"
#include "OnlineTestSupport.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/HttpClient.h"

using namespace gameserver;

namespace {

// Copies by range, so NUL bytes and a missing terminator make no difference: the vector holds
// exactly the bytes of the string.
std::vector<char> bytes(const std::string& s) { return std::vector<char>(s.begin(), s.end()); }

// Both readers get a pointer and a length, so a body with a NUL inside is read to its real end and
// an empty body arrives as length 0.
LoginReply login(const std::string& s) { return readLoginReply(s.data(), s.size()); }
RankingReply ranking(const std::string& s) { return readRankingReply(s.data(), s.size()); }

using Row = std::vector<std::string>;

}  // namespace

// The arguments are the password, the install id and the device text. "333" and "111" are the
// values a login carries when the host answers neither call, as the home screen's wire test shows.
TEST(GameServerRequest, LoginBodyWithBothHostMethodsMissingIsTheExampleByteForByte) {
    EXPECT_EQ(loginBody(onlinetest::kPassword, "333", "111"),
              "{\"password\":\"" + std::string(onlinetest::kPassword) +
                  "\",\"installUUID\":\"333\",\"gameName\":\"qelmarsu\",\"deviceInf\":\"111\","
                  "\"platformNum\":\"zq\",\"version\":\"3.0\"}");
    // An empty password still writes its member instead of leaving it out. The 15 characters
    // compared run from the opening brace through the comma after the empty value.
    EXPECT_EQ(loginBody("", "333", "111").substr(0, 15), "{\"password\":\"\",");
}

TEST(GameServerRequest, RankingBodyKeepsTheOrderAndWritesEveryValueAsText) {
    // The device text is passed once and lands in two members, "nickName" and "deviceInf". A score
    // of 0 is written as "0", not dropped.
    EXPECT_EQ(rankingBody(onlinetest::kPassword, "id-1", "Linux 6.1 x86_64", 0, 18),
              "{\"password\":\"" + std::string(onlinetest::kPassword) +
                  "\",\"installUUID\":\"id-1\",\"nickName\":\"Linux 6.1 x86_64\","
                  "\"gameName\":\"qelmarsu\",\"deviceInf\":\"Linux 6.1 x86_64\",\"platformNum\":\"zq\","
                  "\"version\":\"3.0\",\"topScore\":\"0\",\"headNum\":\"18\"}");
    // The largest int must come out without a sign or exponent. The closing brace in the searched
    // text also pins "headNum" as the last member.
    EXPECT_NE(rankingBody("p", "i", "d", 2147483647, 1).find("\"topScore\":\"2147483647\",\"headNum\":\"1\"}"),
              std::string::npos);
}

TEST(GameServerRequest, HostTextsAreEscapedAsStandardJson) {
    // Each pair is a raw host text and what must stand between the quotes. The NUL case gives its
    // length of 5, because building the string from the literal alone would stop at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"a\"b\\c", "a\\\"b\\\\c"},
        {"line\nend\t", "line\\nend\\t"},
        {std::string("nul\0x", 5), "nul\\u0000x"},
        {"\x01", "\\u0001"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},  // UTF-8 stays as its bytes
        {"a/b", "a/b"},
    };
    for (const auto& c : cases) {
        std::string body = loginBody("p", c.first, "d");
        // The search includes the opening quote and the closing quote with its comma, so a text
        // that is cut short, or followed by leftover characters, does not match.
        EXPECT_NE(body.find("\"installUUID\":\"" + c.second + "\","), std::string::npos) << body;
    }
}

// The bounds are asserted on each draw, so 18 distinct values can only be 1 to 18 with none
// missing. With even draws, the chance that 2000 of them miss some number is about 18 *
// (17/18)^2000, far below anything a test run would meet.
TEST(GameServerRequest, HeadNumbersAreDrawnFromOneToEighteen) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int n = drawHeadNumber();
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 18);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 18u);
}

TEST(GameServerReply, LoginOutcomes) {
    // The three outcomes build on each other: the body is valid JSON, its top level is an object
    // with a text "id", and that text is exactly "7". Valid JSON of another shape therefore counts
    // as parsed but has no id.
    struct Case {
        std::string body;
        bool parsed, hasId, update;
    };
    // The id must match in type and length: the number 7 is no id at all, while "77" and "7"
    // followed by an escaped NUL are ids that ask for nothing. Whitespace after the JSON is
    // accepted, other trailing text is a parse error.
    const Case cases[] = {
        {"{\"id\":\"7\"}", true, true, true},
        {"{\"id\":\"7\"}\n", true, true, true},
        {"{\"other\":1,\"id\":\"7\"}", true, true, true},
        {"{\"id\":\"3\"}", true, true, false},
        {"{\"id\":\"77\"}", true, true, false},
        {"{\"id\":\"\"}", true, true, false},
        {"{\"id\":7}", true, false, false},
        {"{\"id\":7.0}", true, false, false},
        {"{\"id\":null}", true, false, false},
        {"{\"id\":[\"7\"]}", true, false, false},
        {"{\"id\":{\"id\":\"7\"}}", true, false, false},
        {"{}", true, false, false},
        {"[\"7\"]", true, false, false},
        {"\"7\"", true, false, false},
        {"7", true, false, false},
        {std::string("{\"id\":\"7\\u0000\"}"), true, true, false},
        {"", false, false, false},
        {"not json", false, false, false},
        {"{\"id\":\"7\"", false, false, false},
        {"{\"id\":\"7\"}x", false, false, false},
        {std::string(200000, '[') + std::string(200000, ']'), true, false, false},  // deep, iterative parse
        {std::string(200000, '['), false, false, false},
    };
    for (const Case& c : cases) {
        // Only the first 40 bytes go into the trace, since two of the bodies are hundreds of
        // thousands of brackets.
        SCOPED_TRACE(c.body.substr(0, 40));
        // A capture per case keeps a line logged for an earlier body from satisfying the checks
        // below.
        eng::LogCapture log;
        LoginReply r = login(c.body);
        EXPECT_EQ(r.parsed, c.parsed);
        EXPECT_EQ(r.hasId, c.hasId);
        EXPECT_EQ(r.asksForUpdate(), c.update);
        // The log has to agree with the result in both directions: an error line exactly when
        // parsing failed, and an id line exactly when a text id was found.
        EXPECT_EQ(log.contains("GetParseError "), !c.parsed);
        EXPECT_EQ(log.contains("@@@@@@@@ "), c.hasId);
    }
    eng::LogCapture log;
    login("{\"id\":\"7\"}");
    EXPECT_TRUE(log.contains("@@@@@@@@ 7 @@@@@@@"));
    // The body carries a JSON escape, which the reader decodes to the single byte 0x1B. The log
    // then shows that byte in its own notation, so the two escapes differ.
    login(std::string("{\"id\":\"a\\u001bb\"}"));
    EXPECT_TRUE(log.contains("@@@@@@@@ a\\x1Bb @@@@@@@"));  // a server byte below 0x20 is escaped
}

TEST(GameServerReply, RankingReadsTypedMembersOnly) {
    // "ranking" is read as a number and the other members as texts. A row holds five texts in the
    // order ranking, headNum, nickName, topScore, installUUID, so the number 1 becomes "1" in the
    // first column.
    RankingReply r = ranking(
        "{\"ranking\":12,\"headNum\":\"5\",\"nickName\":\"me\",\"topScore\":\"900\",\"installUUID\":\"u-1\","
        "\"jsonArray\":[{\"ranking\":1,\"headNum\":\"3\",\"nickName\":\"alpha\",\"topScore\":\"9000\","
        "\"installUUID\":\"u-2\"},{\"ranking\":2,\"headNum\":\"4\",\"topScore\":\"800\",\"installUUID\":\"u-3\"}]}");
    ASSERT_TRUE(r.parsed);
    EXPECT_EQ(r.rank, 12);
    EXPECT_EQ(r.headNum, "5");
    EXPECT_EQ(r.nickName, "me");
    EXPECT_EQ(r.topScore, "900");
    EXPECT_EQ(r.installUUID, "u-1");
    // An entry without "nickName" keeps its later columns.
    EXPECT_EQ(r.rows, (std::vector<Row>{{"1", "3", "alpha", "9000", "u-2"}, {"2", "4", "", "800", "u-3"}}));

    struct Case {
        std::string body;
        int rank;
        std::string topScore;
        std::vector<Row> rows;
    };
    // Five empty texts: the row produced by an array element that offers nothing readable.
    const Row empty(5);
    // A member of the wrong type, or a rank that is no int, such as 3.5 or 10000000000, falls back
    // to 0 or an empty text without failing the reply. Elements that are not objects still yield a
    // row, so the row count equals the array length: five odd elements give five empty rows.
    const Case cases[] = {
        {"{\"ranking\":\"3\",\"topScore\":900}", 0, "", {}},
        {"{\"ranking\":3.5}", 0, "", {}},
        {"{\"ranking\":10000000000}", 0, "", {}},
        {"{\"ranking\":-4,\"topScore\":\"\"}", -4, "", {}},
        {"{\"topScore\":\"12\"}", 0, "12", {}},
        {"{\"jsonArray\":[]}", 0, "", {}},
        {"{\"jsonArray\":{}}", 0, "", {}},
        {"{\"jsonArray\":\"[]\"}", 0, "", {}},
        {"{\"jsonArray\":[1,\"x\",null,[],{}]}", 0, "", {empty, empty, empty, empty, empty}},
        {"{\"jsonArray\":[{\"ranking\":\"1\",\"headNum\":2,\"nickName\":null,\"topScore\":[],\"installUUID\":{}}]}",
         0, "", {empty}},
        {"[{\"ranking\":1}]", 0, "", {}},
        {"\"text\"", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        RankingReply got = ranking(c.body);
        // Only the JSON syntax decides this flag; an array or a bare text at the top level also
        // counts as parsed.
        EXPECT_TRUE(got.parsed);
        EXPECT_EQ(got.rank, c.rank);
        EXPECT_EQ(got.topScore, c.topScore);
        EXPECT_EQ(got.rows, c.rows);
    }

    eng::LogCapture log;
    ranking("{\"ranking\":12}");
    EXPECT_TRUE(log.contains("@@@@@@@@ 12 @@@@@@@"));
    // The line for rank 12 has to go first, or the check below that no rank is logged would find
    // it.
    log.clear();
    // The closing brace is missing. The 12 stands before the error, yet the rank stays 0: a failed
    // parse yields no partial values.
    RankingReply bad = ranking("{\"ranking\":12");
    EXPECT_FALSE(bad.parsed);
    EXPECT_EQ(bad.rank, 0);
    EXPECT_TRUE(log.contains("GetParseError "));
    EXPECT_FALSE(log.contains("@@@@@@@@"));
}

// Every text a reply reader keeps is at most 255 bytes, cut on a UTF-8
// character boundary, before any screen sees it; the login "id" reaches the
// log quoted to 200 bytes.
TEST(GameServerReply, TextsAreKeptToTwoHundredFiftyFiveBytesOnACharacterBoundary) {
    // One character of three bytes, so a cut at an arbitrary byte count can fall inside it.
    const std::string zhong = "\xE4\xB8\xAD";
    auto repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += piece;
        return out;
    };
    struct Case {
        std::string text, kept;
    };
    // With the leading "a", 84 characters end at byte 253. The next one would take bytes 254 to
    // 256, so the kept text is 253 bytes long and not padded to 255.
    const Case cases[] = {
        {"short", "short"},
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(300000, 'a'), std::string(255, 'a')},
        {std::string(600000, '9'), std::string(255, '9')},
        {repeat(zhong, 100), repeat(zhong, 85)},             // 85 characters are 255 bytes
        {"a" + repeat(zhong, 100), "a" + repeat(zhong, 84)},  // the 85th would straddle byte 255
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const std::string t = "\"" + c.text + "\"";
        // The same text fills all four text members, both at the top level and in one row, so one
        // body checks the limit everywhere a ranking text is kept.
        const std::string members =
            "\"headNum\":" + t + ",\"nickName\":" + t + ",\"topScore\":" + t + ",\"installUUID\":" + t;
        RankingReply r = ranking("{" + members + ",\"jsonArray\":[{\"ranking\":1," + members + "}]}");
        ASSERT_TRUE(r.parsed);
        EXPECT_EQ(r.headNum, c.kept);
        EXPECT_EQ(r.nickName, c.kept);
        EXPECT_EQ(r.topScore, c.kept);
        EXPECT_EQ(r.installUUID, c.kept);
        EXPECT_EQ(r.rows, (std::vector<Row>{{"1", c.kept, c.kept, c.kept, c.kept}}));
        // The login id goes through the same limit, although it is read by the other reader.
        EXPECT_EQ(login("{\"id\":" + t + "}").id, c.kept);
    }
    eng::LogCapture log;
    // Two limits apply in turn: 300000 bytes are cut to 255 when read, and the log quotes 200 of
    // those. The length it reports is therefore 255, not the size sent.
    login("{\"id\":\"" + std::string(300000, 'x') + "\"}");
    EXPECT_TRUE(log.contains("@@@@@@@@ " + std::string(200, 'x') + "... (255 bytes) @@@@@@@"));
}

TEST(GameServerReply, RankingTextDropsTheLastByteUnlessOnlyTheWholeBodyParses) {
    // The text without its last byte wins whenever it parses, or when nothing does. For "[1,2]"
    // the shortened "[1,2" fails and the whole parses, so the whole is kept. With two trailing
    // spaces one is dropped and the other stays, as the JSON is valid with it.
    const std::pair<std::string, std::string> cases[] = {
        {"{\"ranking\":1}\n", "{\"ranking\":1}"},           // the server's extra byte
        {"{\"ranking\":1}x", "{\"ranking\":1}"},
        {"{\"ranking\":1}", "{\"ranking\":1}"},             // sent without it: the whole body
        {"", ""},
        {"x", ""},
        {"not json}", "not json"},                          // neither parses: the shortened text
        {"[1,2]", "[1,2]"},
        {"{\"a\":\"b\"}  ", "{\"a\":\"b\"} "},
    };
    for (const auto& c : cases) EXPECT_EQ(rankingReplyText(bytes(c.first)), c.second) << c.first;
    // The explicit length of 14 counts the 13 characters of JSON and the NUL, which is then the
    // byte that gets dropped.
    std::string withNul("{\"ranking\":1}\0", 14);
    EXPECT_EQ(rankingReplyText(bytes(withNul)), "{\"ranking\":1}");
}

TEST(GameServerReply, HeadNumbersOutsideOneToEighteenNameNoHero) {
    // The result 0 stands for no hero. The whole text must be digits: a sign, a space or a
    // trailing letter rejects it instead of yielding the part before it, so "5a" gives 0 and not
    // 5. A leading zero is allowed.
    const std::pair<const char*, int> cases[] = {
        {"1", 1},  {"18", 18}, {"7", 7},   {"01", 1},  {"0", 0},    {"19", 0},   {"-1", 0},
        {"", 0},   {"abc", 0}, {"5a", 0},  {" 5", 0},  {"5 ", 0},   {"100", 0},  {"+3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(headNumber(c.first), c.second) << '"' << c.first << '"';
}

TEST(GameServerReply, PrintableEscapesControlBytesOnly) {
    // Twelve bytes, counting the NUL. Bytes below 0x20 and 0x7F are escaped; 0x80 and above pass
    // unchanged even when, like the lone 0x80 here, they form no valid UTF-8.
    std::string raw("a\0b\x1f\x20~\x7f\x80\xE4\xB8\xAD\n", 12);
    EXPECT_EQ(printable(raw), std::string("a\\x00b\\x1F ~\\x7F\x80\xE4\xB8\xAD\\x0A"));
}

TEST(GameServerReply, LoggingAReplyDumpsOneLinePerByteInOrder) {
    auto* request = new eng::HttpRequest();
    request->setTag("POST test2");
    auto* response = new eng::HttpResponse(request);  // the second reference, as in a delivery
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(bytes(std::string("{\x1b}\n", 4)));

    eng::LogCapture log;
    // This mode leaves out the final newline byte, so the dump ends with the brace. The control
    // byte gets its own line in escaped form.
    EXPECT_TRUE(logReply(response, Dump::AllButLastByte));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"POST test2 completed", "response code: 200",
                                                      "Http Test, dump data: ", "{", "\\x1B", "}"}));
    log.clear();
    EXPECT_TRUE(logReply(response, Dump::AllBytesThenNewline));
    // Here the body's newline appears escaped as a dumped byte, and the last entry is a separate
    // real newline that closes the dump.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"POST test2 completed", "response code: 200",
                                                      "Http Test, dump data: ", "{", "\\x1B", "}", "\\x0A", "\n"}));

    // A third reference is reported; a failed transfer dumps nothing.
    request->retain();
    log.clear();
    logReply(response, Dump::AllButLastByte);
    EXPECT_TRUE(log.contains("request ref count not 2, is 3"));
    // Gives back the extra reference, so that the exact list of lines checked next has no message
    // about the count.
    request->release();
    response->setSucceed(false);
    response->setResponseCode(0);
    response->setErrorBuffer("Connection refused");
    // With an empty tag the "completed" line is left out, which is why the expected list starts at
    // the response code.
    request->setTag("");
    log.clear();
    EXPECT_FALSE(logReply(response, Dump::AllButLastByte));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"response code: 0", "response failed",
                                                      "error buffer: Connection refused"}));
    response->release();
    request->release();
}

TEST(GameServerReply, AStatusOutside200To299IsAFailedReply) {
    auto* request = new eng::HttpRequest();
    request->setTag("POST test1");
    auto* response = new eng::HttpResponse(request);
    // The transfer itself succeeds in every round, so the status code alone decides the result.
    response->setSucceed(true);
    response->setResponseData(bytes("{\"id\":\"7\"}"));
    eng::LogCapture log;
    // Both edges of the range are tried from each side. The same response is reused, so a 200
    // right after a 199 also shows that a failure does not stick.
    for (long code : {100L, 199L, 200L, 204L, 299L, 300L, 302L, 404L, 500L}) {
        SCOPED_TRACE(code);
        response->setResponseCode(code);
        log.clear();
        const bool ok = code >= 200 && code <= 299;
        EXPECT_EQ(logReply(response, Dump::AllBytesThenNewline), ok);
        if (ok) {
            EXPECT_TRUE(log.contains("Http Test, dump data: "));
        } else {
            // The list is exact, so the body, though valid JSON with an id, is not dumped. The
            // error text is made from the status, as the transfer reported none.
            EXPECT_EQ(log.lines(), (std::vector<std::string>{"POST test1 completed",
                                                              "response code: " + std::to_string(code),
                                                              "response failed",
                                                              "error buffer: HTTP status " + std::to_string(code)}));
        }
    }
    response->release();
    request->release();
}

TEST(GameServerReply, TheDumpLogsTheFirst1024BytesThenHowManyItLeftOut) {
    struct Case {
        Dump dump;
        std::size_t size;
        std::size_t leftOut;
    };
    // The limit applies after the mode has dropped its byte. At 1025 bytes the ranking mode has
    // 1024 left and omits nothing, while the login mode omits 1; at 1026 the ranking mode omits 1
    // as well.
    const Case cases[] = {
        {Dump::AllBytesThenNewline, 1024, 0},
        {Dump::AllBytesThenNewline, 1025, 1},
        {Dump::AllButLastByte, 1025, 0},
        {Dump::AllButLastByte, 1026, 1},
        {Dump::AllBytesThenNewline, 1 << 20, (1 << 20) - 1024},
        {Dump::AllButLastByte, 1 << 20, (1 << 20) - 1025},
    };
    auto* request = new eng::HttpRequest();
    request->setTag("POST test2");
    auto* response = new eng::HttpResponse(request);
    response->setSucceed(true);
    response->setResponseCode(200);
    eng::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.dump == Dump::AllButLastByte ? " ranking" : " login"));
        std::string body(c.size, 'x');
        // Index 1023 exists in every case, as the smallest body has 1024 bytes. The marker shows
        // where the dump stops, which a run of equal bytes could not.
        body[1023] = 'y';  // the last byte dumped
        response->setResponseData(bytes(body));
        log.clear();
        EXPECT_TRUE(logReply(response, c.dump));
        std::vector<std::string> tail = {"y"};
        if (c.leftOut) tail.push_back("... " + std::to_string(c.leftOut) + " more bytes left out of the dump");
        if (c.dump == Dump::AllBytesThenNewline) tail.push_back("\n");
        const auto lines = log.lines();
        // Three heading lines, 1023 lines of "x", then the tail: 1028 lines for the first case.
        // This has to be an assertion that stops the test, because the iterators below would run
        // past the end of a shorter log.
        ASSERT_EQ(lines.size(), 3 + 1023 + tail.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 3 + 1023, lines.end()), tail);
    }
    response->release();
    request->release();
}
