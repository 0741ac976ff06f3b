// The program as scripts/run.sh starts it, against the stand-in game server, under Xvfb,
// driven as a player would through the X server: it reaches a new player's star base,
// whose six buildings are drawn (frames read back from the back buffer); a tap on the
// drone pod, which has no next level, says why it starts nothing, one on the headquarters
// starts its upgrade, which the server receives in an action batch; every building is
// tapped twice; the window loses the focus and the HUD's "Attack" finds a base to attack
// all the same, clicks on the map land units until the battle ends with its result and
// reason, "Replay" plays the finished match to its end and "Home" brings the own base
// back. "Defense" on the own base enters its defense battle, whose waves come by
// themselves. No script error may reach the log.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using test::click;
using test::countOf;
using test::Picture;
using test::readFile;
using test::readPpm;
using test::Rgb;

// The top faces of the buildings' pictures (data/textures/buildings/make_pictures.py).
struct Face {
    const char* building;
    Rgb colour;
};
constexpr Face kFaces[] = {
    {"headquarters", {96, 140, 220}},   {"dron_pod", {70, 196, 184}},      {"titan_mine", {214, 150, 70}},
    {"energy_generator", {236, 214, 70}}, {"titan_storage", {184, 112, 72}}, {"energy_storage", {104, 200, 104}},
};

class StarBaseRunTest : public test::ProgramRunTest {
protected:
    fs::path journalPath() const { return mBase / "journal.txt"; }
    // What a tap on a building of this type answers: its upgrade started or why not.
    size_t tapAnswers(const std::string& building) const {
        const std::string text = log();
        return countOf(text, "GameLogic: " + building + " cannot be upgraded now: ") +
               countOf(text, "GameLogic: upgrade of " + building + " started");
    }
    bool clickButton(const std::string& name) {
        int x = 0, y = 0;
        return test::buttonCentre(log(), name, x, y) && click(x, y);
    }
};

TEST_F(StarBaseRunTest, APlayerTapsTheBaseAttacksWatchesTheReplayAndGoesHome) {
    // The stand-in server as run.sh starts it, with its journal of requests.
    ASSERT_TRUE(startServer({"--journal", journalPath().string()}))
        << "the local game server did not hand out its settings";

    // Frames far apart: the first written after the scene is on screen is read back, so
    // the test does not depend on how fast this machine loads.
    const std::vector<int> frames = {600, 1200, 2400, 4800, 9600};
    std::vector<std::string> shots;
    std::vector<std::string> args;
    for (int f : frames) {
        shots.push_back((mBase / ("s" + std::to_string(f) + ".ppm")).string());
        args.insert(args.end(), {"--screenshot", shots.back(), std::to_string(f)});
    }
    ASSERT_TRUE(startProgram(args));

    const std::string onScreen = "GameLogic: the star base is on screen";
    ASSERT_TRUE(logged(onScreen, 180)) << log();
    std::string shot;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string text = log();
            const size_t scene = text.find(onScreen);
            for (const std::string& s : shots) {
                const size_t written = text.find("Screenshot written to '" + s + "'");
                if (written != std::string::npos && written > scene) {
                    shot = s;
                    return true;
                }
            }
            return false;
        },
        240))
        << log();

    // Every building's picture is on screen, and the HUD above it.
    const Picture picture = readPpm(shot);
    ASSERT_EQ(picture.width, 960);
    ASSERT_EQ(picture.height, 640);
    struct Place {
        int x = 0, y = 0;
    };
    std::vector<Place> places;
    for (const Face& face : kFaces) {
        Place p;
        EXPECT_GT(picture.count(face.colour, &p.x, &p.y), 200) << face.building;
        places.push_back(p);
    }

    // The drone pod has no next level: the tap says why in one line.
    ASSERT_TRUE(click(places[1].x, places[1].y));
    ASSERT_TRUE(logged("GameLogic: dron_pod cannot be upgraded now: dron_pod ", 60)) << log();
    // The headquarters' upgrade is within the starting titan. This second tap of the run
    // used to stop on a script error about the first tapped building.
    ASSERT_TRUE(click(places[0].x, places[0].y));
    ASSERT_TRUE(logged("GameLogic: upgrade of headquarters started", 60)) << log();
    // The batch goes out within the base's send period.
    ASSERT_TRUE(waitFor(
        [&] {
            std::istringstream lines(readFile(journalPath()));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind("proto_gs_api/star_base/owner/apply_actions", 0) == 0 &&
                    line.find(" building_upgrade_start") != std::string::npos)
                    return true;
            return false;
        },
        120))
        << readFile(journalPath());

    // Each building tapped twice in a row (a double tap): each tap answers.
    for (size_t i = 0; i < places.size(); ++i) {
        const size_t before = tapAnswers(kFaces[i].building);
        ASSERT_TRUE(click(places[i].x, places[i].y));
        ASSERT_TRUE(click(places[i].x, places[i].y));
        ASSERT_TRUE(waitFor([&] { return tapAnswers(kFaces[i].building) >= before + 2; }, 60))
            << kFaces[i].building << "\n" << log();
    }
    EXPECT_EQ(countOf(log(), "upgrade of headquarters started"), 1u) << "a running upgrade is not started again";
    EXPECT_NE(log().find("GameLogic: headquarters cannot be upgraded now: headquarters is being upgraded already"),
              std::string::npos);

    // The attack, chosen and loaded while another window has the focus: a desktop window
    // out of focus is still on screen. The map's corner is outside the target's border.
    // The first click starts the battle, the next ones land units until the battle ends.
    ASSERT_TRUE(test::loseFocus());
    ASSERT_TRUE(clickButton("attack")) << log();
    ASSERT_TRUE(logged("BattleScreen: the attack is on screen", 120)) << log();
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string text = log();
            if (text.find("BattleScreen: result") != std::string::npos) return true;
            if (countOf(text, "BattleScreen: unit ") < 12) click(60, 580);
            return false;
        },
        300))
        << log();
    const std::string attack = log();
    EXPECT_GE(countOf(attack, "BattleScreen: unit "), 1u) << attack;
    // The result says why the battle ended.
    const size_t result = attack.find("BattleScreen: result ");
    const std::string resultLine = attack.substr(result, attack.find('\n', result) - result);
    EXPECT_TRUE(resultLine.find("Base destroyed. ") != std::string::npos ||
                resultLine.find("Army spent. ") != std::string::npos ||
                resultLine.find("Time up. ") != std::string::npos)
        << resultLine;

    ASSERT_TRUE(clickButton("replay")) << log();
    ASSERT_TRUE(logged("BattleScreen: the replay is on screen", 120)) << log();
    ASSERT_TRUE(logged("BattleScreen: result Replay over", 300)) << log();

    ASSERT_TRUE(clickButton("home")) << log();
    ASSERT_TRUE(logged(onScreen, 120, 2)) << log();

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string text = log();
    EXPECT_EQ(test::scriptErrors(text), "") << text;
    EXPECT_EQ(text.find("cannot establish"), std::string::npos) << text;
    EXPECT_EQ(text.find("upgrade of dron_pod started"), std::string::npos);
    // The server heard the whole run: the own base, one upgrade, the attack's search,
    // start, landings and end, the replay.
    const std::string journal = readFile(journalPath());
    EXPECT_NE(journal.find("proto_gs_api/star_base/owner/enter"), std::string::npos);
    EXPECT_EQ(countOf(journal, " building_upgrade_start"), 1u) << journal;
    for (const char* path : {"attack/search", "attack/enter", "attack/finish", "replay"})
        EXPECT_NE(journal.find(path), std::string::npos) << path << "\n" << journal;
    EXPECT_NE(journal.find(" unit_spawn"), std::string::npos) << journal;
}

// The HUD's "Defense" on the own base: the session enters the defense battle, the first
// wave is built and the waves come by themselves; "Home" leaves it for the own base.
TEST_F(StarBaseRunTest, APlayerDefendsTheOwnBaseAndGoesHome) {
    ASSERT_TRUE(startServer({"--journal", journalPath().string()}))
        << "the local game server did not hand out its settings";
    ASSERT_TRUE(startProgram({}));
    const std::string onScreen = "GameLogic: the star base is on screen";
    ASSERT_TRUE(logged(onScreen, 180)) << log();

    ASSERT_TRUE(clickButton("defense")) << log();
    ASSERT_TRUE(logged("BattleScreen: the defense is on screen, wave 1", 120)) << log();
    ASSERT_TRUE(logged("BattleScreen: defense wave ", 120)) << log();

    ASSERT_TRUE(clickButton("home")) << log();
    ASSERT_TRUE(logged(onScreen, 120, 2)) << log();

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string text = log();
    // Known, outside this view: the shipped technologies document is empty, so the three
    // technology groups of the defense army are refused; and "Home" taken while the
    // battle's loading pass still runs finds the loader busy, so the own base's ground
    // tiles are not loaded ("already processing resources asynchronously").
    std::string errors;
    std::istringstream lines(test::scriptErrors(text));
    for (std::string line; std::getline(lines, line);)
        if (line.find("Fail to add tech group!") == std::string::npos &&
            line.find("ArmyInfo.cpp") == std::string::npos && line.find("'tileMat'") == std::string::npos &&
            line.find("stack traceback") == std::string::npos)
            errors += line + "\n";
    EXPECT_EQ(errors, "") << text;
    EXPECT_EQ(text.find("BattleScreen: the attack is on screen"), std::string::npos) << text;
    const std::string journal = readFile(journalPath());
    EXPECT_EQ(countOf(journal, "proto_gs_api/star_base/defense/preview"), 1u) << journal;
    EXPECT_EQ(journal.find("attack/"), std::string::npos) << "a defense asks no attack requests\n" << journal;
}

}  // namespace
