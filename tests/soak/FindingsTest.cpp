// What random play found, kept as short touch scripts through the real
// program (the sanitizer build reports the memory errors at once).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SoakSupport.h"

namespace {

// A crafted save resuming a checkerboard of cranes and horses (every tile
// alone, so a tap opens the knife offer), 30 health and 20 turns.
std::string checkerboardDataDir(const test::TempDir& tmp) {
    const std::string dir = soaktest::craftedDataDir(tmp);
    gametest::Sql sql(dir + "/KELVData.db");
    sql.exec("update user_info set read_cards_matrix = 1, now_level_score = 30, now_level_turn = 20");
    sql.exec("update cards_matrix set card_type = 2 + ((card_column + card_row) % 2) * 2, card_number = 1, "
             "card_box_type = 0");
    return dir;
}

test::ProgramRun play(const test::TempDir& tmp, const std::string& dir, const std::string& script) {
    const std::string file = tmp.path() + "script.txt";
    std::ofstream(file) << script;
    return test::runProgram({"--headless", "--data-dir", dir, "--frames", "600", "--log", tmp.path() + "log.txt",
                             "--touch-script", file},
                            tmp.path() + "out.txt");
}

}  // namespace

// Seed 1 of the random play: a hero pop-up closed by a touch outside it
// left the battle pointing at its freed overlay, and the next knife offer
// released that pointer again (heap corruption).
TEST(RandomPlayFindings, AKnifeOfferAfterAHeroPopupClosedByATouchOutside) {
    test::TempDir tmp;
    const std::string dir = checkerboardDataDir(tmp);
    const std::string script = test::tapLines(200, 144, 192) +    // seat 1's portrait: the pop-up
                               test::tapLines(230, 700, 1000) +   // outside it: it closes
                               test::tapLines(260, 345, 1025) +   // a lone tile: the knife offer
                               test::tapLines(290, 345, 919) +    // its cancel
                               test::tapLines(320, 144, 192) +    // the pop-up again, closed by cancel
                               test::tapLines(350, 144, 27) +     //
                               test::tapLines(380, 475, 1155) +   // another offer
                               "420 key back\n";
    const test::ProgramRun run = play(tmp, dir, script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(soaktest::hasSanitizerReport(run.output)) << run.output;
    const std::string log = test::readFile(tmp.path() + "log.txt");
    EXPECT_NE(log.find("Cancel"), std::string::npos) << log;
    EXPECT_NE(log.find("call int exit() succeed"), std::string::npos);
}
