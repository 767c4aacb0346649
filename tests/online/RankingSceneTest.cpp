// The ranking screen against the local game server: the request of each
// visit, the spinner, the error panel, the cells, the close button.
#include <string>
#include <vector>

#include "ChineseRead.h"
#include "GameServer.h"
#include "MainScene.h"
#include "OnlineTestSupport.h"
#include "PassLevel.h"
#include "RankingScene.h"
#include "UILockLayer.h"

using namespace eng;
using onlinetest::kPassword;
using test::LocalGameServer;

namespace {

class RankingTest : public onlinetest::OnlineTest {
protected:
    // Opens a fresh ranking screen and waits until its reply was handled.
    RankingScene* open() {
        show(RankingScene::createScene());
        RankingScene* r = runningLayer<RankingScene>();
        // The check is EXPECT because gtest's ASSERT macros return from a void function only, and
        // this one returns the screen. It can therefore hand back null, and the callers assert on
        // the result before using it.
        EXPECT_NE(r, nullptr);
        if (r) {
            // The screen drops its spinner on a good reply and on a failed one alike, so a null
            // lock layer means the table or the error panel is settled and can be inspected.
            EXPECT_TRUE(pumpUntil([r] { return r->getLockLayer() == nullptr; })) << "no ranking reply";
        }
        return r;
    }
    // Returns null when the panel holds no table, which the tests use to tell a failed or
    // unparsable reply from a ranking with no entries.
    static TableView* table(RankingScene* r) {
        for (Node* child : r->getPanel()->getChildren())
            if (auto* t = dynamic_cast<TableView*>(child)) return t;
        return nullptr;
    }
    // The row panel of cell i, made by the data source whether in view or
    // not (the cell lives until the frame ends).
    static Node* row(RankingScene* r, ssize_t i) {
        TableViewCell* cell = r->tableCellAtIndex(table(r), i);
        // Null unless the cell holds exactly one panel, so a cell with two panels stacked in it
        // does not pass for a good row.
        return cell->getChildrenCount() == 1 ? cell->getChildren().at(0) : nullptr;
    }
    // A named node somewhere below `n`.
    static Node* find(Node* n, const std::string& name) {
        // Depth first, the node itself included; the first match wins, so pass a single row rather
        // than the whole table, whose rows reuse the same names.
        if (n->getName() == name) return n;
        for (Node* c : n->getChildren())
            if (Node* f = find(c, name)) return f;
        return nullptr;
    }
    static std::string text(Node* n, const std::string& name) {
        auto* label = dynamic_cast<Label*>(find(n, name));
        return label ? label->getString() : "<none>";
    }
    static std::string picture(Node* n, const std::string& name) {
        auto* s = dynamic_cast<Sprite*>(find(n, name));
        return s ? s->getTexture()->getName() : "<none>";
    }
    // The head picture of hero n.
    static std::string headOf(int n) { return GameRecord::shared()->allHeros[n - 1][17]; }
};

}  // namespace

// The score and the identity change between the two visits, so a request body kept from the first
// visit would show up in the second exchange.
TEST_F(RankingTest, EachVisitSendsOneFreshRequest) {
    // Set before the screen opens, because the body is made for that visit: the first request
    // still carries 0 although the score is 31337 by the time the exchanges are read.
    GameRecord::shared()->setHighestScore(0);
    RankingScene* first = open();
    ASSERT_NE(first, nullptr);
    GameRecord::shared()->setHighestScore(31337);
    registerIdentity("id-9", "Linux 6.1 x86_64");
    RankingScene* second = open();
    ASSERT_NE(second, nullptr);

    auto got = server->exchanges();
    ASSERT_EQ(got.size(), 2u);
    for (const auto& e : got) {
        EXPECT_TRUE(e.isRanking());
        // The streamed text is evaluated only when the expectation fails, so problems[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(e.problems.empty()) << e.problems[0];
        EXPECT_EQ(e.member("password"), kPassword);
    }
    EXPECT_EQ(got[0].member("installUUID"), "333");
    EXPECT_EQ(got[0].member("nickName"), "111");
    EXPECT_EQ(got[0].member("topScore"), "0");
    EXPECT_EQ(got[1].member("installUUID"), "id-9");
    // The second argument of registerIdentity is sent twice, as nickName and as deviceInf.
    EXPECT_EQ(got[1].member("nickName"), "Linux 6.1 x86_64");
    EXPECT_EQ(got[1].member("deviceInf"), "Linux 6.1 x86_64");
    EXPECT_EQ(got[1].member("topScore"), "31337");
    // The screen's own buffer must equal, byte for byte, what the server received for this visit.
    EXPECT_EQ(second->getRequestBuffer(), got[1].body);
    EXPECT_TRUE(log->contains("POST test2 completed"));
    EXPECT_TRUE(log->contains("*******response: {\"ranking\":4,"));
}

TEST_F(RankingTest, TheSpinnerSwallowsTouchesUntilTheReplyAndGoesOnce) {
    // A silent server keeps the request pending, so the spinner stays up for as long as the test
    // needs it.
    server->setMode(LocalGameServer::Mode::Silent);
    show(RankingScene::createScene());
    RankingScene* r = runningLayer<RankingScene>();
    ASSERT_NE(r, nullptr);
    UILockLayer* lock = r->getLockLayer();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(r->getChildren().back(), lock);  // over everything
    // Wait until the request has reached the server, so that the tap below falls while it is in
    // flight.
    ASSERT_TRUE(pumpUntil([this] { return server->exchanges().size() == 1; }));
    tap(Vec2(540, 85));  // the close button, under the spinner
    // A few frames give a scene change time to happen, had the tap got through.
    step(3);
    EXPECT_EQ(runningLayer<RankingScene>(), r);

    // The reply to a request still running removes the spinner once.
    auto* response = new HttpResponse(new HttpRequest());
    // The test gives up the reference it got from new, which leaves the request to the response.
    response->getHttpRequest()->release();
    response->setSucceed(true);
    response->setResponseCode(200);
    std::string body = "{\"ranking\":2}\n";
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    // The handler is called directly, since this server sends nothing that would trigger it.
    r->onHttpRequestCompleted(nullptr, response);
    EXPECT_EQ(r->getLockLayer(), nullptr);
    for (Node* child : r->getChildren()) EXPECT_EQ(dynamic_cast<UILockLayer*>(child), nullptr);
    r->onHttpRequestCompleted(nullptr, response);  // a second reply finds no spinner to remove
    r->onHttpRequestCompleted(nullptr, nullptr);   // nor does a missing response
    response->release();
    // Still the 2 of the body above: neither the repeated reply nor the null one reset it.
    EXPECT_EQ(r->getMyRank(), 2);
    // The same tap that was swallowed above now closes the screen, so it was the spinner that held
    // it back.
    tap(Vec2(540, 85));
    step();
    EXPECT_NE(runningLayer<MainScene>(), nullptr);
}

TEST_F(RankingTest, FailedRequestsShowTheErrorPanel) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        // It is 0 where no usable HTTP response came back, as with a closed port or a body of 2
        // MiB, and the server's own status otherwise.
        long code;  // the response code logged
    };
    const Case cases[] = {
        {"refused", [] { HostConfig::shared().serverPort = test::LoopbackServer::closedPort(); }, 0},
        {"over the cap", [this] { server->setBody(std::string(2 * 1024 * 1024, '[')); }, 0},
        // An error status is a failed exchange, whatever its body holds.
        {"http 500 page", [this] { server->setMode(LocalGameServer::Mode::Http500); }, 500},
        {"500 with a ranking",
         [this] {
             // The body is a well-formed ranking, so a screen that looked at the body before the
             // status would build a table here.
             server->setBody("{\"ranking\":4,\"jsonArray\":[" +
                                 onlinetest::rankingEntry(1, "3", "alpha", "90000", "u-alpha") + "]}\n",
                             500);
         },
         500},
        {"404 without a body", [this] { server->setBody("", 404); }, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the port, the mode or the body, so each starts from a new server in
        // its default state. The port is set to it before setUp runs, because the "refused" case
        // then replaces that port.
        server = std::make_unique<LocalGameServer>(kPassword);
        HostConfig::shared().serverPort = server->port();
        c.setUp();
        // Without this, the lines of an earlier case would satisfy the checks below; two cases in
        // a row log code 500, for example.
        log->clear();
        RankingScene* r = open();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->getErrorPanel()->isVisible());
        EXPECT_EQ(table(r), nullptr);
        EXPECT_TRUE(log->contains("response code: " + std::to_string(c.code)));
        EXPECT_TRUE(log->contains("response failed"));
        std::vector<std::string> texts;
        for (Node* child : r->getErrorPanel()->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
        EXPECT_EQ(texts.size(), 2u);
        // The empty() test comes first and short-circuits, so texts[0] is not read from an empty
        // list.
        EXPECT_FALSE(texts.empty() || texts[0].empty());
    }
}

// Here the exchange itself succeeds and only the text is bad, so unlike a failed request it leaves
// the error panel hidden. The 300,000 brackets stay under the 1 MiB cap on a reply, so they do
// reach the parser.
TEST_F(RankingTest, RepliesThatDoNotParseLeaveAnEmptyPanel) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"not json", [this] { server->setBody("ranking=4\n"); }},
        {"empty body", [this] { server->setBody(""); }},
        {"deep nesting", [this] { server->setBody(std::string(300000, '[') + "\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        RankingScene* r = open();
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(r->getErrorPanel()->isVisible());
        EXPECT_EQ(table(r), nullptr);
        tap(Vec2(540, 85));
        step();
        EXPECT_NE(runningLayer<MainScene>(), nullptr) << "the close button works";
    }
}

TEST_F(RankingTest, CellsShowThePlayerThenTheEntriesWithMedalsByPlace) {
    std::string list;
    // The ranks differ from the places in the list on purpose: the entries ranked 5, 9 and 12 get
    // the three medals because they stand in rows 1 to 3, and row 4 shows its rank, 14, as text.
    const int ranks[] = {5, 9, 12, 14, 20, 21, 22, 23, 24, 25};
    for (int i = 0; i < 10; ++i)
        list += (i ? "," : "") + onlinetest::rankingEntry(ranks[i], std::to_string(i + 1),
                                                          "player" + std::to_string(i), std::to_string(1000 - i),
                                                          i == 6 ? "me-id" : "id" + std::to_string(i));
    server->setRankingObject("{\"ranking\":4,\"headNum\":\"18\",\"nickName\":\"me\",\"topScore\":\"777\","
                             "\"installUUID\":\"me-id\",\"jsonArray\":[" + list + "]}");
    RankingScene* r = open();
    ASSERT_NE(r, nullptr);
    TableView* t = table(r);
    ASSERT_NE(t, nullptr);
    // Ten entries and the player's own row, which is index 0; entry i of the list is therefore in
    // row i + 1.
    EXPECT_EQ(t->numberOfCells(), 11);
    EXPECT_EQ(t->getViewSize(), Size(1060, 1380));
    EXPECT_EQ(t->getPosition(), Vec2(0, 0));
    // The cell is 10 higher than the 248 of the row panel inside it, which leaves a gap between
    // rows.
    EXPECT_EQ(r->tableCellSizeForIndex(t, 3), Size(1060, 258));
    ASSERT_NE(t->cellAtIndex(0), nullptr);
    // The y axis points up, so the row nearer the top has the larger y.
    EXPECT_GT(t->cellAtIndex(0)->getPositionY(), t->cellAtIndex(1)->getPositionY()) << "index 0 at the top";

    Node* own = row(r, 0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getContentSize(), Size(1040, 248));
    EXPECT_EQ(text(own, "rank"), "4");
    EXPECT_EQ(find(own, "rank")->getScale(), 1.0f);
    EXPECT_EQ(picture(own, "head"), headOf(18));
    EXPECT_EQ(find(own, "headFrame")->getScale(), 1.8f);
    EXPECT_EQ(find(own, "head")->getScale(), 0.4f);
    // The own row shows the game's word for the player, not the nickName "me" that the reply
    // carries.
    EXPECT_EQ(text(own, "name"), ChineseRead::getInstance()->ChineseWord("nickme"));
    EXPECT_TRUE(static_cast<Label*>(find(own, "name"))->isOutlined());
    EXPECT_EQ(text(own, "score"), "777");

    const char* medals[] = {"ranking/img_Ranking_7.png", "ranking/img_Ranking_6.png", "ranking/img_Ranking_5.png"};
    for (int i = 1; i <= 3; ++i) {
        Node* e = row(r, i);
        EXPECT_EQ(e->getContentSize(), Size(1020, 248));
        EXPECT_EQ(picture(e, "badge"), medals[i - 1]) << i;
        EXPECT_EQ(find(e, "badge")->getScale(), 2.0f);
        EXPECT_EQ(text(e, "name"), "player" + std::to_string(i - 1));
        EXPECT_EQ(picture(e, "head"), headOf(i));
    }
    Node* fourth = row(r, 4);
    EXPECT_EQ(text(fourth, "badge"), "14");
    // Row 4 holds entry 3, whose score was sent as 1000 - 3.
    EXPECT_EQ(text(fourth, "score"), "997");
    EXPECT_EQ(static_cast<Label*>(find(fourth, "score"))->getColor(), Color3B(146, 52, 0));
    // Row 7 holds entry 6, the one sent with "me-id". It matches the reply's installUUID, so its
    // name "player6" gives way to the word for the player.
    EXPECT_EQ(text(row(r, 7), "name"), ChineseRead::getInstance()->ChineseWord("nickme"));  // the player's own id
    EXPECT_EQ(text(row(r, 8), "name"), "player7");
}

// The rank shrinks as it gets longer: full size up to 99, 0.8 from 100 to 9999, 0.6 at 10000 and
// 0.4 at 1000000. A rank sent as a string, or not at all, counts as 0, while a negative one is
// shown as it is.
TEST_F(RankingTest, RankScalesHeadsAndHostileEntries) {
    struct Scale {
        const char* ranking;  // the member as sent, "" for none
        const char* shown;
        float scale;
    };
    const Scale scales[] = {{"", "0", 1.0f},         {"99", "99", 1.0f},          {"100", "100", 0.8f},
                            {"9999", "9999", 0.8f},  {"10000", "10000", 0.6f},    {"1000000", "1000000", 0.4f},
                            {"\"3\"", "0", 1.0f},    {"-2", "-2", 1.0f}};
    for (const Scale& s : scales) {
        SCOPED_TRACE(s.ranking);
        // The first character is tested: for "" it is the terminator, and the member is left out
        // of the reply altogether.
        std::string rank = *s.ranking ? std::string("\"ranking\":") + s.ranking + "," : "";
        server->setRankingObject("{" + rank + "\"jsonArray\":[]}");
        RankingScene* r = open();
        ASSERT_NE(table(r), nullptr);
        EXPECT_EQ(table(r)->numberOfCells(), 1);
        EXPECT_EQ(text(row(r, 0), "rank"), s.shown);
        EXPECT_EQ(find(row(r, 0), "rank")->getScale(), s.scale);
    }

    // Head numbers from the server: only 1..18 shows a head; the frame always.
    const char* heads[] = {"0", "19", "-1", "", "abc", "18", "1"};
    std::string list;
    for (const char* h : heads)
        list += (list.empty() ? "" : ",") + onlinetest::rankingEntry(1, h, "n", "1", "x");
    // The four values after the list are a number, a string, null and an array, none of them an
    // object. The player's own headNum, 99, is out of range as well.
    server->setRankingObject("{\"headNum\":\"99\",\"jsonArray\":[" + list + ",7,\"text\",null,[]]}");
    RankingScene* r = open();
    ASSERT_NE(table(r), nullptr);
    EXPECT_EQ(table(r)->numberOfCells(), 1 + 7 + 4);
    EXPECT_NE(find(row(r, 0), "headFrame"), nullptr);
    EXPECT_EQ(find(row(r, 0), "head"), nullptr);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(heads[i]);
        Node* e = row(r, i + 1);
        EXPECT_NE(find(e, "headFrame"), nullptr);
        // Only the last two of the seven, "18" and "1", lie in the range, so rows 6 and 7 alone
        // have a head.
        bool shown = i >= 5;
        EXPECT_EQ(picture(e, "head"), shown ? headOf(i == 5 ? 18 : 1) : "<none>");
    }
    // Entries that are not objects still make rows of empty texts, and the
    // player (no installation id in the reply) owns none of them.
    for (int i = 8; i < 12; ++i) {
        Node* e = row(r, i);
        EXPECT_EQ(text(e, "badge"), "");
        // Such an entry has no id and neither has the reply; two missing ids must not count as a
        // match, or the word for the player would stand here.
        EXPECT_EQ(text(e, "name"), "");
        EXPECT_EQ(text(e, "score"), "");
        EXPECT_EQ(find(e, "head"), nullptr);
    }
}

// Other replies end in one extra byte after the JSON, which the screen drops. In this mode the
// last byte is the closing brace itself; cutting it off regardless would leave text that does not
// parse.
TEST_F(RankingTest, AReplyWithoutItsTrailingByteIsReadWhole) {
    server->setMode(LocalGameServer::Mode::Exact);
    RankingScene* r = open();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(table(r), nullptr);
    EXPECT_EQ(r->getMyRank(), 4);
    EXPECT_EQ(r->getRankingRows().size(), 4u);
    EXPECT_EQ(r->getResponseText().back(), '}');
    EXPECT_FALSE(log->contains("GetParseError"));
}

TEST_F(RankingTest, CloseGoesToTheLevelResultOnlyForFlagTwo) {
    const std::pair<int, bool> cases[] = {{2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The flag is read on closing and decides the next scene: 2 leads to PassLevel, 1 and 0 to
        // MainScene.
        GameRecord::shared()->setRankingFlag(c.first);
        RankingScene* r = open();
        ASSERT_NE(r, nullptr);
        // Empties the list of sounds played so far, so the next call returns only those of the
        // close.
        pressSounds();
        r->closeFun(nullptr);
        // menu_cansel, and the congratulations of a new level result
        const std::vector<std::string> played = pressSounds();
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played.front(), "menu_cansel.wav");
        // The second sound is there before the next frame is stepped, so the level result is
        // already built inside closeFun.
        EXPECT_EQ(played.size(), c.second ? 2u : 1u);
        step();
        EXPECT_EQ(runningLayer<PassLevel>() != nullptr, c.second);
        EXPECT_EQ(runningLayer<MainScene>() != nullptr, !c.second);
        // Closing leaves the flag as it was; it is not used up by the visit.
        EXPECT_EQ(GameRecord::shared()->getRankingFlag(), c.first);
    }
}
