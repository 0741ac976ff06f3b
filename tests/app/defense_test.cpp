// The defense battle of the own base played to its end: the HUD shows the wave that is
// coming, the waves bring down the base (a new player's base has no towers), and the line
// the battle ends on agrees with the result.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/app/ProgramRun.h"

namespace {

using test::countOf;

// The line of `text` that begins with `mark`, from its last occurrence; empty when none.
std::string lastLine(const std::string& text, const std::string& mark) {
    const size_t at = text.rfind(mark);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
}

class DefenseRunTest : public test::ProgramRunTest {};

TEST_F(DefenseRunTest, TheWavesAreNumberedAndTheBaseFallsToTheLastDefender) {
    ASSERT_TRUE(startServer()) << "the local game server did not hand out its settings";
    ASSERT_TRUE(startProgram({}));
    const std::string onScreen = "GameLogic: the star base is on screen";
    ASSERT_TRUE(logged(onScreen, 180)) << log();

    int x = 0, y = 0;
    ASSERT_TRUE(test::buttonCentre(log(), "defense", x, y) && test::click(x, y)) << log();
    ASSERT_TRUE(logged("BattleScreen: the defense is on screen, wave 1", 120)) << log();
    // The wave is on screen while it comes, not only in the result.
    ASSERT_TRUE(logged("BattleScreen: shows Defense: wave 1\n", 10)) << log();

    ASSERT_TRUE(logged("BattleScreen: result ", 300)) << log();
    const std::string text = log();
    const std::string result = lastLine(text, "BattleScreen: result ");
    EXPECT_EQ(result, "BattleScreen: result Defense over at wave 1. Base destroyed. Destroyed: 100%");
    // The count the battle ended on has the last block that fell.
    const std::string atEnd = lastLine(text, "BattleScreen: at the end ");
    EXPECT_TRUE(atEnd.ends_with("Defenders left: 0")) << atEnd;
    // The base fell long before the battle's time was up, and the clock says so.
    EXPECT_EQ(atEnd.find("Time left: 0:00 "), std::string::npos) << atEnd;

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    EXPECT_EQ(test::scriptErrors(log()), "") << log();
    EXPECT_EQ(countOf(log(), "BattleScreen: result "), 1u);
}

}  // namespace
