#include "GameServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "rapidjson/document.h"
#include "rapidjson/encodedstream.h"
#include "rapidjson/error/en.h"
#include "rapidjson/memorystream.h"
#include "rapidjson/reader.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "platform/HostConfig.h"

namespace gameserver {

namespace {

// Used by both parse and isJson, so the two judge a text by the same grammar.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// One compact JSON object of text members, in the order given.
std::string textObject(std::initializer_list<std::pair<const char*, std::string>> members) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    for (const auto& m : members) {
        w.Key(m.first);
        // The writer escapes quotes and control characters, so a value cannot break out of its
        // string. Passing the length keeps a value that contains a NUL whole.
        w.String(m.second.data(), static_cast<rapidjson::SizeType>(m.second.size()));
    }
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The longest int text, "-2147483648", takes 11 characters and a terminator, so 16 bytes are
// enough.
std::string decimal(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return text;
}

// Parses `size` bytes; on an error logs the parser's message and returns false.
bool parse(rapidjson::Document& doc, const char* text, std::size_t size) {
    // A null pointer becomes an empty text of length 0, which the parser reports as an error like
    // any other bad input.
    doc.Parse<kParseFlags>(text ? text : "", text ? size : 0);
    if (!doc.HasParseError()) return true;
    eng::log("GetParseError %s\n", rapidjson::GetParseError_En(doc.GetParseError()));
    return false;
}

// Whether `size` bytes are one JSON text (no document is built).
bool isJson(const char* text, std::size_t size) {
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> ignore;
    rapidjson::MemoryStream ms(text, size);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> is(ms);
    // The flags do not stop the parser after the first value, so anything but white space behind
    // it is an error: {"a":1}x does not count as JSON. rankingReplyText relies on this.
    return !reader.Parse<kParseFlags>(is, ignore).IsError();
}

// The member `name` of an object when it is a text.
const rapidjson::Value* textMember(const rapidjson::Value& object, const char* name) {
    // FindMember requires an object, so callers check IsObject first. The returned pointer refers
    // into the document and is valid no longer than the document is.
    auto it = object.FindMember(name);
    return it != object.MemberEnd() && it->value.IsString() ? &it->value : nullptr;
}

// A text value as the readers keep it: at most kTextBytes, cut on a
// character boundary.
std::string keptText(const rapidjson::Value& text) {
    // Only the bytes the cut looks at are copied (of a 1 MiB name too): the
    // kept ones and the rest of a character that would straddle the cut.
    std::string head(text.GetString(), std::min<std::size_t>(text.GetStringLength(), kTextBytes + 3));
    return eng::utf8Prefix(head, kTextBytes);
}

// A text member as the readers keep it; "" when it is absent or no text.
std::string textOf(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = textMember(object, name);
    return v ? keptText(*v) : std::string();
}

// The member `name` of an object when it is an int.
const rapidjson::Value* intMember(const rapidjson::Value& object, const char* name) {
    auto it = object.FindMember(name);
    // IsInt holds for whole numbers that fit an int; 3.5, 3000000000 and the text "3" all count as
    // absent.
    return it != object.MemberEnd() && it->value.IsInt() ? &it->value : nullptr;
}

}  // namespace

std::string loginBody(const std::string& password, const std::string& installUUID, const std::string& deviceInf) {
    return textObject({{"password", password},
                       {"installUUID", installUUID},
                       {"gameName", kGameName},
                       {"deviceInf", deviceInf},
                       {"platformNum", kPlatformNum},
                       {"version", kVersion}});
}

// Score and head number travel as decimal texts like the other members, so a topScore of 120 is
// sent as "120".
std::string rankingBody(const std::string& password, const std::string& installUUID, const std::string& deviceInf,
                        int topScore, int headNum) {
    return textObject({{"password", password},
                       {"installUUID", installUUID},
                       {"nickName", deviceInf},
                       {"gameName", kGameName},
                       {"deviceInf", deviceInf},
                       {"platformNum", kPlatformNum},
                       {"version", kVersion},
                       {"topScore", decimal(topScore)},
                       {"headNum", decimal(headNum)}});
}

int drawHeadNumber() {
    // The remainder lies in 0..17 and the 1 added below shifts it to 1..18; a draw of 35 leaves 17
    // and gives 18.
    long n = lrand48() % kHeadCount;
    if (n < 0) n = -n;
    return static_cast<int>(n) + 1;
}

LoginReply readLoginReply(const char* text, std::size_t size) {
    LoginReply reply;
    rapidjson::Document doc;
    if (!parse(doc, text, size)) return reply;
    reply.parsed = true;
    if (!doc.IsObject()) return reply;
    if (const rapidjson::Value* id = textMember(doc, "id")) {
        reply.hasId = true;
        reply.id = keptText(*id);
        eng::log("@@@@@@@@ %s @@@@@@@", eng::logQuote(reply.id).c_str());
    }
    return reply;
}

RankingReply readRankingReply(const char* text, std::size_t size) {
    RankingReply reply;
    rapidjson::Document doc;
    if (!parse(doc, text, size)) return reply;
    reply.parsed = true;
    // Anything but an object returns here with parsed set and the other fields at their defaults,
    // since the member lookups below need an object.
    if (!doc.IsObject()) return reply;

    if (const rapidjson::Value* rank = intMember(doc, "ranking")) {
        reply.rank = rank->GetInt();
        eng::log("@@@@@@@@ %d @@@@@@@", reply.rank);
    }
    reply.headNum = textOf(doc, "headNum");
    reply.nickName = textOf(doc, "nickName");
    reply.topScore = textOf(doc, "topScore");
    reply.installUUID = textOf(doc, "installUUID");

    auto list = doc.FindMember("jsonArray");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return reply;
    const rapidjson::Value& entries = list->value;
    // All rows are created up front with five empty texts, so rows[i] always belongs to element i.
    // An element that is not an object leaves its row empty without shifting the later ones.
    reply.rows.assign(entries.Size(), std::vector<std::string>(5));
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
        const rapidjson::Value& e = entries[i];
        if (!e.IsObject()) continue;
        std::vector<std::string>& row = reply.rows[i];
        // A missing rank stays "" here, unlike the reply's own rank, which falls back to 0.
        if (const rapidjson::Value* rank = intMember(e, "ranking")) row[0] = decimal(rank->GetInt());
        row[1] = textOf(e, "headNum");
        row[2] = textOf(e, "nickName");
        row[3] = textOf(e, "topScore");
        row[4] = textOf(e, "installUUID");
    }
    return reply;
}

std::string rankingReplyText(const std::vector<char>& body) {
    // Without this check, size() - 1 would wrap around to a huge length.
    if (body.empty()) return std::string();
    std::string text(body.data(), body.size() - 1);
    // For {"a":1} plus one extra byte, the shortened text parses and is kept. For {"a":1} alone,
    // the shortened {"a":1 fails while the whole body parses, so the whole body is restored. If
    // neither parses, the shortened text is returned and the reader reports the error.
    if (!isJson(text.data(), text.size()) && isJson(body.data(), body.size())) text.assign(body.data(), body.size());
    return text;
}

int headNumber(const std::string& text) {
    // Two digits at most keep n below 100, so the sum cannot overflow. "07" gives 7, while "19"
    // passes the loop and is turned into 0 by the range test.
    if (text.empty() || text.size() > 2) return 0;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= kHeadCount ? n : 0;
}

void send(const char* path, const char* tag, const std::string& body, eng::Ref* target,
          eng::HttpResponseCallback callback) {
    auto* client = eng::HttpClient::getInstance();
    // These values belong to the shared client, not to this request, so they stay in force until
    // someone sets them again.
    client->setTimeoutForConnect(kConnectTimeout);
    client->setTimeoutForRead(kReadTimeout);

    auto* request = new eng::HttpRequest();
    request->setUrl(eng::HostConfig::shared().serverUrl(path));
    request->setRequestType(eng::HttpRequest::Type::POST);
    request->setResponseCallback(target, std::move(callback));
    request->setRequestData(body.data(), body.size());
    request->setTag(tag);
    client->send(request);
    request->release();
}

bool logReply(eng::HttpResponse* response, Dump dump) {
    eng::HttpRequest* request = response->getHttpRequest();
    if (request && !request->getTag().empty()) eng::log("%s completed", request->getTag().c_str());
    eng::log("response code: %ld", response->getResponseCode());
    if (!response->hasSuccessStatus()) {
        eng::log("response failed");
        // A completed transfer has no error text: its status is the reason.
        if (response->isSucceed())
            eng::log("error buffer: HTTP status %ld", response->getResponseCode());
        else
            eng::log("error buffer: %s", response->getErrorBuffer());
        return false;
    }

    const std::vector<char>& data = *response->getResponseData();
    std::size_t count = data.size();
    if (dump == Dump::AllButLastByte && count > 0) --count;
    const std::size_t dumped = std::min(count, kDumpBytes);
    eng::log("Http Test, dump data: ");
    for (std::size_t i = 0; i < dumped; ++i) eng::log("%s", printable(&data[i], 1).c_str());
    if (dumped < count) eng::log("... %zu more bytes left out of the dump", count - dumped);
    if (dump == Dump::AllBytesThenNewline) eng::log("\n");
    if (request && request->getReferenceCount() != 2)
        eng::log("request ref count not 2, is %d", static_cast<int>(request->getReferenceCount()));
    return true;
}

}  // namespace gameserver
