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
