// The layout of the ranking screen: a full reply scrolled through, and the
// error panel of a failed request.
#include <gtest/gtest.h>

#include <string>

#include "../online/OnlineTestSupport.h"
#include "LayoutSurvey.h"
#include "RankingScene.h"

namespace {

class RankingLayoutTest : public onlinetest::OnlineTest {
protected:
    // A fresh ranking screen once its reply was handled.
    RankingScene* replied() {
        show(RankingScene::createScene());
        RankingScene* r = runningLayer<RankingScene>();
        return r && pumpUntil([r] { return r->getLockLayer() == nullptr; }) ? r : nullptr;
    }

    layout::Survey survey;
};

TEST_F(RankingLayoutTest, FullReplyAndErrorPanel) {
    // Names as the game sends them (the device's description), the player
    // among the entries, scores of up to eight digits.
    std::string list;
    for (int i = 1; i <= 12; ++i)
        list += (i > 1 ? "," : "") + onlinetest::rankingEntry(i * 7, std::to_string((i % 18) + 1),
                                                              "Linux 6.1.0-18-amd64 x86_64",
                                                              std::to_string(98765432 / i),
                                                              i == 5 ? "me" : "id" + std::to_string(i));
    for (int rank : {4, 9999, 1234567}) {
        server->setRankingObject("{\"ranking\":" + std::to_string(rank) +
                                 ",\"headNum\":\"16\",\"nickName\":\"Linux 6.1.0-18-amd64 x86_64\","
                                 "\"topScore\":\"12345678\",\"installUUID\":\"me\",\"jsonArray\":[" +
                                 list + "]}");
        RankingScene* r = replied();
        ASSERT_NE(r, nullptr) << "no ranking reply";
        eng::TableView* table = nullptr;
        for (eng::Node* child : r->getPanel()->getChildren())
            if (auto* t = dynamic_cast<eng::TableView*>(child)) table = t;
        survey.lookThroughTable("ranking, rank " + std::to_string(rank), table);
    }

    eng::HostConfig::shared().serverPort = test::LoopbackServer::closedPort();
    ASSERT_NE(replied(), nullptr) << "no ranking reply";
    survey.look("ranking, request failed");
    survey.verdict();
}

}  // namespace
