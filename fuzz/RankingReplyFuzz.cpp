// The ranking reply, read as the ranking screen reads it: the body is
// logged but for its last byte, escaped; its text is the body without the
// last byte, or the whole body when only that is JSON; the reader takes
// each member only with its type ("ranking" an integer, the rest texts,
// kept to 255 bytes), leaves anything else empty, and makes one row of
// five texts per element of "jsonArray". Head numbers name a hero only
// from 1 to 18.
#include <cstdlib>

#include "ServerReply.h"

namespace {

using Row = std::vector<std::string>;

// "1".."18" in one or two decimal digits.
int headNumberOf(const std::string& text) {
    if (text.empty() || text.size() > 2) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    const int n = std::atoi(text.c_str());
    return n >= 1 && n <= gameserver::kHeadCount ? n : 0;
}

std::string rankOf(const rapidjson::Value& object) {
    const rapidjson::Value* v = replyfuzz::member(object, "ranking");
    return v && v->IsInt() ? std::to_string(v->GetInt()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    const std::string body = fuzzing::bytes(data, size);

    fuzzing::LoggedLines log;
    const std::size_t dumped =
        replyfuzz::logDelivered(body, gameserver::kRankingTag, gameserver::Dump::AllButLastByte, log);

    // The server appends one byte; a body sent without it is read whole.
    const std::string text = gameserver::rankingReplyText(std::vector<char>(body.begin(), body.end()));
    if (body.empty()) {
        FUZZ_CHECK(text.empty());
    } else {
        const std::string shortened = body.substr(0, body.size() - 1);
        const bool whole =
            !replyfuzz::isJson(shortened.data(), shortened.size()) && replyfuzz::isJson(body.data(), body.size());
        FUZZ_CHECK(text == (whole ? body : shortened));
    }
    FUZZ_CHECK(gameserver::printable(text) == replyfuzz::escapedAll(text));

    const gameserver::RankingReply reply = gameserver::readRankingReply(text.data(), text.size());
    const std::vector<std::string> read(log.lines.begin() + long(dumped), log.lines.end());

    rapidjson::Document doc;
    doc.Parse<replyfuzz::kParseFlags>(text.data(), text.size());
    FUZZ_CHECK(reply.parsed == !doc.HasParseError());
    if (!reply.parsed) {
        FUZZ_CHECK(read.size() == 1 && replyfuzz::isParseErrorLine(read[0]));
    }

    // Anything that is not an object reads as an object without members.
    static const rapidjson::Value kNoMembers(rapidjson::kObjectType);
    const rapidjson::Value& top =
        reply.parsed && doc.IsObject() ? static_cast<const rapidjson::Value&>(doc) : kNoMembers;
    const std::string rank = rankOf(top);
    FUZZ_CHECK((rank.empty() ? 0 : std::atoi(rank.c_str())) == reply.rank);
    if (reply.parsed) {
        FUZZ_CHECK(read.size() == (rank.empty() ? 0u : 1u));
        if (!rank.empty()) FUZZ_CHECK(read[0] == "@@@@@@@@ " + rank + " @@@@@@@");
    }
    FUZZ_CHECK(reply.headNum == replyfuzz::textOf(top, "headNum"));
    FUZZ_CHECK(reply.nickName == replyfuzz::textOf(top, "nickName"));
    FUZZ_CHECK(reply.topScore == replyfuzz::textOf(top, "topScore"));
    FUZZ_CHECK(reply.installUUID == replyfuzz::textOf(top, "installUUID"));

    std::vector<Row> rows;
    const rapidjson::Value* list = replyfuzz::member(top, "jsonArray");
    if (list && list->IsArray()) {
        for (const rapidjson::Value& e : list->GetArray()) {
            const rapidjson::Value& entry = e.IsObject() ? e : kNoMembers;
            rows.push_back({rankOf(entry), replyfuzz::textOf(entry, "headNum"), replyfuzz::textOf(entry, "nickName"),
                            replyfuzz::textOf(entry, "topScore"), replyfuzz::textOf(entry, "installUUID")});
        }
    }
    FUZZ_CHECK(reply.rows == rows);

    // What the screen shows heads by: a hero row 1..18 or none.
    FUZZ_CHECK(gameserver::headNumber(reply.headNum) == headNumberOf(reply.headNum));
    for (const Row& row : reply.rows) {
        FUZZ_CHECK(row.size() == 5);
        FUZZ_CHECK(gameserver::headNumber(row[1]) == headNumberOf(row[1]));
    }

    replyfuzz::checkLogged(log.lines);
    return 0;
}
