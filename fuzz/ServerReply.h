// Shared by the two game-server reply targets: a reply delivered as the
// HTTP client delivers it and logged as the screens log it, a reading of
// the JSON of our own (members found by walking the object), and the
// checks on what reaches the log.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GameServer.h"
#include "base/Text.h"
#include "platform/HttpClient.h"
#include "rapidjson/document.h"

namespace replyfuzz {

// Deep nesting parses without recursion, as in the readers.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

inline bool isJson(const char* data, std::size_t size) {
    rapidjson::Document doc;
    doc.Parse<kParseFlags>(data, size);
    return !doc.HasParseError();
}

// The first member called `name` of an object, or null.
inline const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    const std::size_t length = std::strlen(name);
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m)
        if (m->name.GetStringLength() == length && std::memcmp(m->name.GetString(), name, length) == 0)
            return &m->value;
    return nullptr;
}

// The byte length of the character at `at`: a well-formed UTF-8 sequence,
// else the byte alone.
inline std::size_t characterAt(const std::string& text, std::size_t at) {
    return std::max<std::size_t>(1, eng::utf8SequenceLength(text, at));
}

// The whole characters of `text`, from its start, that fit in `limit` bytes.
inline std::string leading(const std::string& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size() && end + characterAt(text, end) <= limit) end += characterAt(text, end);
    return text.substr(0, end);
}

// The member's text when it is a string, kept to the readers' 255 bytes;
// else "".
inline std::string textOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsString() ? leading(std::string(v->GetString(), v->GetStringLength()), gameserver::kTextBytes)
                              : std::string();
}

// A byte as the log shows it: itself, or \xNN below 0x20 and for 0x7F.
inline std::string escaped(char byte) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c != 0x7F) return std::string(1, byte);
    char e[5];
    std::snprintf(e, sizeof e, "\\x%02X", c);
    return e;
}

inline std::string escapedAll(const std::string& raw) {
    std::string out;
    for (char c : raw) out += escaped(c);
    return out;
}

// A text as a log line quotes it: escaped, and beyond 200 bytes its first
// characters within 200 bytes and "... (N bytes)".
inline std::string quoted(const std::string& text) {
    if (text.size() <= 200) return escapedAll(text);
    return escapedAll(leading(text, 200)) + "... (" + std::to_string(text.size()) + " bytes)";
}

// No control byte in any logged line but a closing line feed.
inline void checkLogged(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::size_t end = line.size();
        if (end > 0 && line[end - 1] == '\n') --end;
        for (std::size_t i = 0; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        }
    }
}

// Delivers `body` as a successful reply to a request tagged `tag` and logs
// it with `dump`; checks the lines so far (the tag, the code, the first
// 1,024 dumped bytes one a line, escaped, and a line with the number of
// those left out) and returns how many there are.
inline std::size_t logDelivered(const std::string& body, const char* tag, gameserver::Dump dump,
                                const fuzzing::LoggedLines& log) {
    auto* request = new eng::HttpRequest();
    request->setTag(tag);
    auto* response = new eng::HttpResponse(request);  // the second reference, as in a delivery
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    FUZZ_CHECK(gameserver::logReply(response, dump));
    response->release();
    request->release();

    const std::vector<std::string>& lines = log.lines;
    std::size_t count = body.size();
    if (dump == gameserver::Dump::AllButLastByte && count > 0) --count;
    const std::size_t dumped = std::min(count, gameserver::kDumpBytes);
    const bool cut = dumped < count;
    std::size_t next = 3 + dumped + (cut ? 1 : 0) + (dump == gameserver::Dump::AllBytesThenNewline ? 1 : 0);
    FUZZ_CHECK(lines.size() == next);  // no "request ref count" line either
    FUZZ_CHECK(lines[0] == std::string(tag) + " completed");
    FUZZ_CHECK(lines[1] == "response code: 200");
    FUZZ_CHECK(lines[2] == "Http Test, dump data: ");
    for (std::size_t i = 0; i < dumped; ++i) FUZZ_CHECK(lines[3 + i] == escaped(body[i]));
    if (cut)
        FUZZ_CHECK(lines[3 + dumped] ==
                   "... " + std::to_string(count - dumped) + " more bytes left out of the dump");
    if (dump == gameserver::Dump::AllBytesThenNewline) FUZZ_CHECK(lines[next - 1] == "\n");
    return next;
}

// The parser's complaint, as the readers log it.
inline bool isParseErrorLine(const std::string& line) {
    return line.size() > 15 && line.compare(0, 14, "GetParseError ") == 0 && line.back() == '\n';
}

}  // namespace replyfuzz
