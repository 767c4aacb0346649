// The game's two exchanges with the game server: the login, sent by the
// home screen at every start, and the ranking request, sent at every visit
// of the ranking screen. Both are HTTP POSTs of one compact JSON object
// whose values are all texts; both replies are JSON objects.
//
// The request bodies and the reply readers are plain functions from texts
// to texts and fields; the screens call them, send through `send` and log
// a reply through `logReply`. Replies are bytes from outside: every member
// is type-checked before it is read (anything else counts as absent), the
// parser takes the length (a reply may hold a NUL) and runs iteratively (no
// stack overflow on deep nesting), and server bytes reach the log only
// through `printable`.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Text.h"
#include "platform/HttpClient.h"

namespace gameserver {

constexpr const char* kLoginPath = "/FendixHttpServer/LoginServlet";
constexpr const char* kRankingPath = "/FendixHttpServer/RankingServlet";
// Request tags: they come back with the reply and are only logged.
constexpr const char* kLoginTag = "POST test1";
constexpr const char* kRankingTag = "POST test2";
// Seconds, set on the shared client before each send.
constexpr int kConnectTimeout = 5;
constexpr int kReadTimeout = 20;
constexpr const char* kGameName = "qelmarsu";
constexpr const char* kPlatformNum = "zq";
constexpr const char* kVersion = "3.0";
// The login reply's "id" that asks the client to update itself.
constexpr const char* kUpdateId = "7";
// Head numbers index the 18 hero rows.
constexpr int kHeadCount = 18;
// The most bytes of a text member a reply reader keeps: a longer one is
// cut on a UTF-8 character boundary as it is read, before any screen sees it.
constexpr std::size_t kTextBytes = 255;

// {"password","installUUID","gameName","deviceInf","platformNum","version"}
std::string loginBody(const std::string& password, const std::string& installUUID, const std::string& deviceInf);
// {"password","installUUID","nickName","gameName","deviceInf","platformNum",
//  "version","topScore","headNum"}; nickName is the device description.
std::string rankingBody(const std::string& password, const std::string& installUUID, const std::string& deviceInf,
                        int topScore, int headNum);
// A fresh head number 1..18 from lrand48.
int drawHeadNumber();

struct LoginReply {
    bool parsed = false;  // the text is JSON
    bool hasId = false;   // an object with a text member "id"
    std::string id;
    bool asksForUpdate() const { return hasId && id == kUpdateId; }
};

// Reads the whole login reply. Logs "GetParseError %s\n" on a parse error
// and "@@@@@@@@ %s @@@@@@@" with a text "id" (kept to kTextBytes, quoted
// as eng::logQuote does).
LoginReply readLoginReply(const char* text, std::size_t size);

struct RankingReply {
    bool parsed = false;  // the text is JSON; nothing is read otherwise
    int rank = 0;         // "ranking", an integer; 0 when absent
    std::string headNum, nickName, topScore, installUUID;
    // One row of five texts per element of "jsonArray": rank ("%d"), head
    // number, name, best score, installation id; "" where missing. Every
    // text is kept to kTextBytes.
    std::vector<std::vector<std::string>> rows;
};

// Reads a ranking reply text. Logs "GetParseError %s\n" on a parse error
// and "@@@@@@@@ %d @@@@@@@" with an integer "ranking".
RankingReply readRankingReply(const char* text, std::size_t size);

// The ranking reply's text: the body without its last byte (which the
// server appends), or the whole body when that text is not JSON and the
// whole body is (a reply sent without the extra byte).
std::string rankingReplyText(const std::vector<char>& body);

// The number of a head-number text: 1..18 written in decimal digits; 0 for
// anything else.
int headNumber(const std::string& text);

// Bytes for the log and the terminal: below 0x20 and 0x7F as "\xNN".
using eng::printable;

// Sends `body` to `path` of the configured server as a POST with `tag`:
// sets the shared client's time-outs (5 s connect, 20 s read) first, gives
// up the sender's reference at once; `callback` runs on the main thread
// with `target` kept alive until then.
void send(const char* path, const char* tag, const std::string& body, eng::Ref* target,
          eng::HttpResponseCallback callback);

// The most bytes of a reply body the dump logs; one line after them says
// how many more there were.
constexpr std::size_t kDumpBytes = 1024;

// How the reply body is dumped to the log, one byte per line.
enum class Dump {
    AllBytesThenNewline,  // the login reply
    AllButLastByte,       // the ranking reply
};

// The logging steps of receiving a reply, in order: "%s completed" with a
// tag, "response code: %ld", then for a failed transfer, or one whose
// status is not 200 to 299, "response failed" and "error buffer: %s" (the
// client's error text, or "HTTP status %ld"); for a successful one the dump
// (its first kDumpBytes bytes) and, when the request's reference count is
// not 2, "request ref count not 2, is %d". Returns whether the reply is
// one to read: the transfer completed with a status of 200 to 299.
bool logReply(eng::HttpResponse* response, Dump dump);

}  // namespace gameserver
