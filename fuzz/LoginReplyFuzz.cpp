// The login reply, read as the home screen reads it: any body is logged
// byte by byte, escaped, up to its first 1,024 bytes, and is either not
// JSON (the parser's complaint logged, no update asked for) or JSON of which
// only a text "id" is read (kept to 255 bytes, quoted in the log to 200);
// an update is asked for exactly when that text is "7".
#include "ServerReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::silenceLog();
    const std::string body = fuzzing::bytes(data, size);

    fuzzing::LoggedLines log;
    const std::size_t dumped =
        replyfuzz::logDelivered(body, gameserver::kLoginTag, gameserver::Dump::AllBytesThenNewline, log);
    const gameserver::LoginReply reply = gameserver::readLoginReply(body.data(), body.size());
    const std::vector<std::string> read(log.lines.begin() + long(dumped), log.lines.end());

    rapidjson::Document doc;
    doc.Parse<replyfuzz::kParseFlags>(body.data(), body.size());
    FUZZ_CHECK(reply.parsed == !doc.HasParseError());
    const rapidjson::Value* id = reply.parsed && doc.IsObject() ? replyfuzz::member(doc, "id") : nullptr;
    const bool textId = id && id->IsString();
    FUZZ_CHECK(reply.hasId == textId);
    if (textId) {
        FUZZ_CHECK(reply.id == replyfuzz::textOf(doc, "id"));
        FUZZ_CHECK(read.size() == 1 && read[0] == "@@@@@@@@ " + replyfuzz::quoted(reply.id) + " @@@@@@@");
    } else {
        FUZZ_CHECK(reply.id.empty());
        FUZZ_CHECK(read.size() == (reply.parsed ? 0u : 1u));
        if (!reply.parsed) FUZZ_CHECK(replyfuzz::isParseErrorLine(read[0]));
    }
    FUZZ_CHECK(reply.asksForUpdate() == (textId && reply.id == "7"));

    FUZZ_CHECK(gameserver::printable(body) == replyfuzz::escapedAll(body));
    replyfuzz::checkLogged(log.lines);
    return 0;
}
