// The torvane program against the local game server: the first start of a
// day, a second start the same day, the version update, the password's
// three sources, and servers that refuse, stay silent or trickle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "LocalGameServer.h"
#include "OnlineTestSupport.h"
#include "RunProgram.h"
#include "ScreenshotPixel.h"
#include "TempDir.h"
#include "Tools.h"

namespace fs = std::filesystem;
using onlinetest::kPassword;
using test::LocalGameServer;

namespace {

// Runs the real program as a separate process on its own copy of the shipped data and judges it
// from outside: by exit status, captured output, the database it leaves behind and the exchanges
// the local server recorded. Most control lies in the stored login date: an old one makes a start
// the first of the day, today's sends it on to the battle. run() waits for a program that ends
// after a given number of frames, while expectRouting() watches one that runs until it is stopped.
// This entry hands the program its password unless a test passes another environment.
const std::string kPasswordEnv = std::string("TORVANE_SERVER_PASSWORD=") + kPassword;

class ProgramOnline : public ::testing::Test {
protected:
    void SetUp() override {
        data = gametest::shippedDataDir(tmp);
        sql("update user_info set lastlogin_date = '20000101'");
        // The two pools start at different values, so a reward that went to the wrong one would
        // show.
        sql("update lightning set fixed_lightning = 2, other_lightning = 11");
    }
    std::string db() const { return data + "/KELVData.db"; }
    void sql(const std::string& statement) { gametest::Sql(db()).exec(statement); }
    std::string value(const std::string& query) { return gametest::queryOne(db(), query); }

    // The common arguments come first and the test's own after them. An explicitly empty env drops
    // the password entry, which the default would supply.
    test::ProgramRun run(const std::vector<std::string>& extra, const std::vector<std::string>& env = {kPasswordEnv}) {
        std::vector<std::string> args = {"--headless", "--data-dir", data};
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runProgram(args, tmp.path() + "out.txt", env);
    }

    // No file the program leaves in its data directory holds the password.
    void expectPasswordNowhere(const std::string& output) {
        EXPECT_EQ(output.find(kPassword), std::string::npos) << "in the output";
        for (const auto& e : fs::recursive_directory_iterator(data)) {
            if (!e.is_regular_file()) continue;
            EXPECT_EQ(test::readFile(e.path().string()).find(kPassword), std::string::npos) << e.path();
        }
    }

    // With `refused` the program gets an address that refuses connections, and `mode` no longer
    // matters to it. atLeast and atMost bound the time to the battle in seconds.
    void expectRouting(LocalGameServer::Mode mode, bool refused, double atLeast, double atMost);

    test::TempDir tmp;
    std::string data;
};

}  // namespace

TEST_F(ProgramOnline, FirstStartOfTheDayGivesTheDailyRewardASecondStartGoesToBattle) {
    LocalGameServer server(kPassword);
    const std::string today = Tools::getcurrTime();
    // The OK button of the daily reward, long after the login and routing.
    std::ofstream(tmp.path() + "ok.txt") << "600 down 540 85\n601 up 540 85\n";
    // 700 frames run well past the release in frame 601, which leaves time for the reward to be
    // stored before the program ends.
    test::ProgramRun first =
        run({"--server", server.address(), "--frames", "700", "--touch-script", tmp.path() + "ok.txt"});
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(value("select lastlogin_date from user_info"), today);
    // The daily reward adds 3 to the fixed pool, 2 + 3 = 5, and leaves the bought pool at 11.
    EXPECT_EQ(value("select fixed_lightning from lightning"), "5") << first.output;
    EXPECT_EQ(value("select other_lightning from lightning"), "11");
    EXPECT_EQ(first.output.find("MainScene::onStart"), std::string::npos);
    EXPECT_EQ(first.output.find("game server password not configured"), std::string::npos);

    // Only the pool is set back. The login date written by the first run stays, and it is what
    // makes the next run a second start; a repeated reward would give 5 again.
    sql("update lightning set fixed_lightning = 2");
    test::ProgramRun second = run({"--server", server.address(), "--frames", "400"});
    EXPECT_EQ(second.status, 0) << second.output;
    EXPECT_NE(second.output.find("MainScene::onStart"), std::string::npos) << second.output;
    EXPECT_EQ(value("select fixed_lightning from lightning"), "2");

    // One server served both runs, so two exchanges mean one login for each start.
    auto got = server.exchanges();
    ASSERT_EQ(got.size(), 2u);
    for (const auto& e : got) {
        EXPECT_TRUE(e.isLogin());
        EXPECT_TRUE(e.problems.empty()) << e.problems[0];
        EXPECT_EQ(e.member("installUUID").size(), 36u);  // the desktop host's id
    }
    expectPasswordNowhere(first.output + second.output);
}

TEST_F(ProgramOnline, UpdateIdCallsTheHostsUpdateAndStaysHome) {
    LocalGameServer server(kPassword);
    server.setLoginId("7");
    test::ProgramRun r = run({"--server", server.address(), "--frames", "400"});
    EXPECT_EQ(r.status, 0) << r.output;
    std::size_t call = r.output.find("call updateGameVersion() succeed");
    ASSERT_NE(call, std::string::npos) << r.output;
    // The search begins at the position of the call, so the host's line must come after it.
    EXPECT_NE(r.output.find("host: asked to update the game version", call), std::string::npos);
    EXPECT_EQ(r.output.find("MainScene::onStart"), std::string::npos);
    // The old date survives, so this start did not count as the day's login.
    EXPECT_EQ(value("select lastlogin_date from user_info"), "20000101");
}

TEST_F(ProgramOnline, ThePasswordComesFromTheFileOrTheEnvironmentOrIsEmpty) {
    // With today's date stored, a start goes to the battle and not to the daily reward, which the
    // check for MainScene::onStart below relies on.
    sql("update user_info set lastlogin_date = '" + Tools::getcurrTime() + "'");
    // The file ends in a newline that must not be sent: the first file case expects exactly
    // kPassword in the request.
    std::ofstream(tmp.path() + "password", std::ios::binary) << kPassword << "\n";
    struct Case {
        const char* name;
        std::vector<std::string> args, env;
        std::string sent;
        bool accepted;
    };
    // In the third case the environment holds a different password, so the value sent shows which
    // source won. With no source the login still goes out, with an empty password, and the server
    // records a problem with it.
    const Case cases[] = {
        {"environment", {}, {kPasswordEnv}, kPassword, true},
        {"file", {"--server-password-file", tmp.path() + "password"}, {}, kPassword, true},
        {"file over environment", {"--server-password-file", tmp.path() + "password"},
         {"TORVANE_SERVER_PASSWORD=000000a"}, kPassword, true},
        {"none", {}, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps the count of exchanges at one.
        LocalGameServer server(kPassword);
        std::vector<std::string> args = {"--server", server.address(), "--frames", "300"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::ProgramRun r = run(args, c.env);
        EXPECT_EQ(r.status, 0) << r.output;
        auto got = server.exchanges();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].member("password"), c.sent);
        EXPECT_EQ(got[0].problems.empty(), c.accepted);
        // The warning appears exactly once when no password was given and not at all otherwise.
        EXPECT_EQ(test::occurrences(r.output, "game server password not configured"), c.accepted ? 0u : 1u);
        // A refused login goes on as any failed one.
        EXPECT_NE(r.output.find("MainScene::onStart"), std::string::npos) << r.output;
        expectPasswordNowhere(r.output);
    }

    // A password file that cannot be read ends the program with status 2 and a message naming the
    // path, instead of a start without a password.
    test::ProgramRun bad = run({"--server-password-file", tmp.path() + "missing", "--frames", "1"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("cannot read the server password file " + tmp.path() + "missing"), std::string::npos)
        << bad.output;
    test::ProgramRun help = run({"--help"});
    EXPECT_NE(help.output.find("--server-password-file FILE"), std::string::npos);
    expectPasswordNowhere(bad.output + help.output);
}

// Starts the program on a server that never answers properly and measures
// how long it takes to reach the battle (the stored date is today's).
void ProgramOnline::expectRouting(LocalGameServer::Mode mode, bool refused, double atLeast, double atMost) {
    sql("update user_info set lastlogin_date = '" + Tools::getcurrTime() + "'");
    LocalGameServer server(kPassword, mode);
    std::string address = refused ? LocalGameServer::refusedAddress() : server.address();
    std::string out = tmp.path() + "out.txt";
    // No frame limit is given, so the program runs until stopProgram() ends it.
    pid_t pid = test::startProgram({"--headless", "--data-dir", data, "--server", address}, out, {kPasswordEnv});
    ASSERT_GT(pid, 0);
    // Waiting 10 s beyond the limit lets a late routing be reported with its real time, and not as
    // one that never happened.
    double took = test::waitForOutput(out, "MainScene::onStart", atMost + 10);
    // The program is stopped before the checks, because the ASSERT below returns early and would
    // leave it running.
    int status = test::stopProgram(pid);
    std::string output = test::readFile(out);
    EXPECT_EQ(status, 0) << output;
    ASSERT_GE(took, 0) << "never routed:\n" << output;
    EXPECT_GE(took, atLeast) << output;
    EXPECT_LE(took, atMost) << output;
    EXPECT_NE(output.find("response failed"), std::string::npos);
    if (mode == LocalGameServer::Mode::Trickle) {
        // The elapsed time alone could not tell the deadline from another time-out, so the logged
        // reason is checked too.
        EXPECT_NE(output.find("timed out: the exchange took longer than 25000 ms"), std::string::npos) << output;
    }
    expectPasswordNowhere(output);
}

TEST_F(ProgramOnline, RefusedServerStillRoutes) { expectRouting(LocalGameServer::Mode::Normal, true, 0, 10); }

// The read time-out (20 s) ends the wait, then 2 s to the routing.
TEST_F(ProgramOnline, SilentServerRoutesAfterTheReadTimeOut) {
    // Less than 20 s would mean the program gave up before the time-out. The upper bound of 32 s
    // is counted from the longer 25 s deadline, with 2 s to the routing and 5 s of slack.
    expectRouting(LocalGameServer::Mode::Silent, false, 20, 25 + 2 + 5);
}

// A byte every 2 s never trips the read time-out; the 25 s deadline ends it.
TEST_F(ProgramOnline, TricklingServerRoutesAfterTheDeadline) {
    expectRouting(LocalGameServer::Mode::Trickle, false, 25, 25 + 2 + 5);
}

// A ranking reply under the 1 MiB cap whose texts run to hundreds of
// thousands of bytes: the screen shows its rows (every text kept to 255
// bytes), the game goes back to the battle and exits normally, and the move
// made before the visit is in the save.
TEST_F(ProgramOnline, ARankingReplyOfLongTextsShowsAndTheMoveBeforeItIsSaved) {
    // Past level 12, so the main menu opens the ranking; logged in today; a
    // resumed board with 20 turns left.
    gametest::skipTutorialAndDailyReward(db());
    sql("update game_levels set level_completion = case when level_uid < 13 then 1 when level_uid = 13 then 2 "
        "else 0 end");
    sql("update user_info set read_cards_matrix = 1, now_level_score = 1000000, now_level_turn = 20");
    const std::string board = "select group_concat(card_type || ':' || card_number, ',') from cards_matrix";
    const std::string before = value(board);

    LocalGameServer server(kPassword);
    auto text = [](const std::string& s) { return "\"" + s + "\""; };
    std::string zhong;
    for (int i = 0; i < 10000; ++i) zhong += "中";
    const std::string reply =
        "{\"ranking\":4,\"headNum\":" + text(std::string(1000, '7')) + ",\"nickName\":" +
        text(std::string(300000, 'n')) + ",\"topScore\":" + text(std::string(600000, '9')) +
        ",\"installUUID\":\"me\",\"jsonArray\":[{\"ranking\":1,\"headNum\":\"3\",\"nickName\":" + text(zhong) +
        ",\"topScore\":" + text(std::string(20000, '8')) + ",\"installUUID\":" + text(std::string(5000, 'u')) +
        "},{\"ranking\":2,\"headNum\":\"7\",\"nickName\":\"beta\",\"topScore\":\"70000\",\"installUUID\":\"me\"}]}";
    ASSERT_LT(reply.size() + 1, std::size_t(1) << 20) << "under the cap on a reply's body";
    server.setRankingObject(reply);

    // The up button (a move: a turn spent, the board copied), the bottom
    // bar's main-menu button, the menu's ranking row (the fifth, 430..680 of
    // the table's 300..1680); the close button (script line 7) 640 frames
    // later, which leaves the reply, sent at once, seconds to arrive.
    const std::string script = tmp.path() + "touches.txt";
    std::ofstream(script) << test::tapLines(300, 540, 505, 2) << test::tapLines(360, 988, 38, 2)
                          << test::tapLines(420, 540, 555, 2) << test::tapLines(1060, 540, 85, 2);
    const std::string shot = tmp.path() + "ranking.png", log = tmp.path() + "log.txt";
    test::ProgramRun r = run({"--server", server.address(), "--frames", "1200", "--touch-script", script, "--log",
                              log, "--screenshot", "1000:" + shot});
    ASSERT_EQ(r.status, 0) << r.output.substr(0, 20000);
    const std::string logText = test::readFile(log);

    // The reply was read and logged quoted; the table was built from it.
    auto got = server.exchanges();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].isRanking());
    const std::size_t response = logText.find("*******response: {\"ranking\":4,");
    ASSERT_NE(response, std::string::npos) << logText.substr(0, 20000);
    EXPECT_LT(logText.find('\n', response) - response, 300u) << "a quote of 200 bytes";
    EXPECT_NE(logText.find("(" + std::to_string(reply.size()) + " bytes)*******", response), std::string::npos);
    EXPECT_LT(response, logText.find("script line 7,")) << "the reply came before the close";
    // The table's rows at the top of the dark panel: the player's own, whose
    // name box is light, and rank 1's light row under it; below the two
    // rows the bare panel.
    auto light = [](test::Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    test::Pixel nameBox = test::pixelAt(shot, 420, 1600), firstRow = test::pixelAt(shot, 850, 1220),
                bare = test::pixelAt(shot, 540, 700);
    EXPECT_TRUE(light(nameBox)) << nameBox.r << "," << nameBox.g << "," << nameBox.b;
    EXPECT_TRUE(light(firstRow)) << firstRow.r << "," << firstRow.g << "," << firstRow.b;
    EXPECT_LT(bare.r + bare.g + bare.b, 150) << bare.r << "," << bare.g << "," << bare.b;

    // Back in the battle, then saved at the end: the move's turn and board.
    EXPECT_NE(logText.find("$$$$$NowLevel = 13", logText.find("script line 7,")), std::string::npos);
    EXPECT_EQ(value("select now_level_turn from user_info"), "19");
    EXPECT_NE(value(board), before);
    expectPasswordNowhere(r.output + logText);
}

// A login reply of 1 MiB, the most a reply may have: the log dumps its
// first 1,024 bytes, one a line, then says how many it left out.
TEST_F(ProgramOnline, A1MiBLoginReplyAddsAboutAThousandLinesToTheLog) {
    sql("update user_info set lastlogin_date = '" + Tools::getcurrTime() + "'");
    std::string reply = "{\"id\":\"1\"}";
    reply += std::string((std::size_t(1) << 20) - reply.size(), ' ');
    LocalGameServer server(kPassword);
    server.setBody(reply);
    const std::string log = tmp.path() + "log.txt";
    test::ProgramRun r = run({"--server", server.address(), "--frames", "300", "--log", log});
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string text = test::readFile(log);
    EXPECT_NE(text.find("@@@@@@@@ 1 @@@@@@@"), std::string::npos) << "the reply was read";
    EXPECT_NE(text.find("MainScene::onStart"), std::string::npos);
    EXPECT_EQ(test::occurrences(text, "... 1047552 more bytes left out of the dump"), 1u);
    EXPECT_LT(text.size(), 100000u);
}
