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

#include <cstdio>
#include <cstring>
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
    {"headquarters", {96, 140, 220}},     {"dron_pod", {70, 196, 184}},      {"titan_mine", {214, 150, 70}},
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
    // A button of the meta-game view, from its last line "MetaGameView: button NAME x0-x1
    // at y y0-y1".
    bool clickViewButton(const std::string& name) {
        const std::string text = log();
        const std::string mark = "MetaGameView: button " + name + " ";
        const size_t at = text.rfind(mark);
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        return at != std::string::npos &&
               sscanf(text.c_str() + at + mark.size(), "%d-%d at y %d-%d", &x0, &x1, &y0, &y1) == 4 &&
               click((x0 + x1) / 2, (y0 + y1) / 2);
    }
};

TEST_F(StarBaseRunTest, APlayerTapsTheBaseAttacksWatchesTheReplayAndGoesHome) {
    // The stand-in server as run.sh starts it, with its journal of requests and the file
    // that keeps the base between sessions.
    const std::string keptBase = (mBase / "kept_base").string();
    ASSERT_TRUE(startServer({"--journal", journalPath().string(), "--base-file", keptBase}))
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
    // The base's buttons are red to both ends of their text's box.
    const std::string hud = log();
    for (const char* name : {"attack", "defense", "offers"}) {
        const size_t at = hud.rfind(std::string(" ") + name + " ", hud.find(" at y ", hud.rfind("HUD: buttons ")));
        int x0 = 0, x1 = 0;
        ASSERT_EQ(sscanf(hud.c_str() + at + strlen(name) + 2, "%d-%d", &x0, &x1), 2) << hud;
        for (int x : {x0 + 3, x1 - 3}) EXPECT_TRUE(picture.near(x, 72, {176, 48, 48})) << name << " at " << x;
    }

    // The drone pod has no next level: the tap says why in one line.
    ASSERT_TRUE(click(places[1].x, places[1].y));
    ASSERT_TRUE(logged("GameLogic: dron_pod cannot be upgraded now: Drone pod ", 60)) << log();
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
            << kFaces[i].building << "\n"
            << log();
    }
    EXPECT_EQ(countOf(log(), "upgrade of headquarters started"), 1u) << "a running upgrade is not started again";
    EXPECT_NE(log().find("GameLogic: headquarters cannot be upgraded now: Headquarters is being upgraded already"),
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

    // The replay ends with the count its battle ended with.
    const std::string replayed = log();
    const auto unitsAtEnd = [](const std::string& text, size_t from) {
        const size_t at = text.find("BattleScreen: at the end ", from);
        const size_t units = at == std::string::npos ? at : text.find("Units left: ", at);
        return units == std::string::npos ? std::string("none") : text.substr(units, text.find('\n', units) - units);
    };
    const size_t replayStart = replayed.find("BattleScreen: the replay is on screen");
    EXPECT_EQ(unitsAtEnd(replayed, replayStart), unitsAtEnd(replayed, 0)) << replayed;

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
    // A quiet run resends nothing on a connection the server had closed.
    EXPECT_EQ(countOf(text, "aborted by an application callback"), 0u) << text;

    // The next session, on the same kept base: the headquarters' upgrade goes on.
    fs::rename(mBase / "build" / "log.txt", mBase / "first_log.txt");
    ASSERT_TRUE(startServer({"--journal", (mBase / "journal2.txt").string(), "--base-file", keptBase}));
    ASSERT_TRUE(startProgram({}));
    ASSERT_TRUE(logged(onScreen, 180)) << log();
    ASSERT_TRUE(click(places[0].x, places[0].y));
    ASSERT_TRUE(logged("GameLogic: headquarters cannot be upgraded now: Headquarters is being upgraded already", 60))
        << log();
    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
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
    // The HUD counts the defending side: the base's buildings and towers, all standing.
    ASSERT_TRUE(logged("Defenders left: ", 120)) << log();
    const std::string battle = log();
    const size_t info = battle.find("Defenders left: ");
    EXPECT_EQ(std::stoi(battle.substr(info + 16)), int(std::size(kFaces))) << battle;

    ASSERT_TRUE(clickButton("home")) << log();
    ASSERT_TRUE(logged(onScreen, 120, 2)) << log();

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string text = log();
    EXPECT_EQ(test::scriptErrors(text), "") << text;
    EXPECT_EQ(text.find("BattleScreen: the attack is on screen"), std::string::npos) << text;
    const std::string journal = readFile(journalPath());
    EXPECT_EQ(countOf(journal, "proto_gs_api/star_base/defense/preview"), 1u) << journal;
    EXPECT_EQ(journal.find("attack/"), std::string::npos) << "a defense asks no attack requests\n" << journal;
}

// The HUD's "Offers" on the own base opens the meta-game view: the stand-in server's daily
// missions, daily rewards, shop offers (with their pictures) and special offers are listed;
// "Buy" on a shop offer asks the server to start the purchase, the store (there is none on
// Linux) refuses it, the server hears the cancel and the view says so; "Close" brings the
// base back.
TEST_F(StarBaseRunTest, APlayerOpensTheOffersTriesAPurchaseAndClosesThem) {
    ASSERT_TRUE(startServer({"--journal", journalPath().string()}))
        << "the local game server did not hand out its settings";
    // Frames far apart, as in the first run: the first written once the view is drawn is
    // read back.
    std::vector<std::string> shots, args;
    for (int f : {600, 1200, 2400, 4800, 9600, 19200}) {
        shots.push_back((mBase / ("v" + std::to_string(f) + ".ppm")).string());
        args.insert(args.end(), {"--screenshot", shots.back(), std::to_string(f)});
    }
    ASSERT_TRUE(startProgram(args));
    const std::string onScreen = "GameLogic: the star base is on screen";
    ASSERT_TRUE(logged(onScreen, 180)) << log();

    ASSERT_TRUE(clickButton("offers")) << log();
    ASSERT_TRUE(logged("MetaGameView: open", 60)) << log();
    // The server offers show once their pictures have arrived.
    for (const char* row :
         {"Daily missions", "Collect titan: 0/500, 5 crystals", "Build or upgrade buildings: 3/3, 10 crystals (done)",
          "Daily rewards", "Day 1 of 30: 10% titan (can be taken)", "Day 3 of 30: 20 crystals (later)", "Shop",
          "Crystals: 500 crystals, $4.99", "Crystals: 18000 crystals, $99.99", "Specials: Builder's crate, 5000 titan, $4.99",
          "Specials: Supply drop, 300 crystals + 2000 energy, $9.99", "Sale: Double 500 crystals, 1000 crystals, $1.00",
          "Sale: Double 1200 crystals, 2400 crystals, $5.00", "Special offers",
          "Constructor: Builder's week, 24 h left, 40 crystals", "Crystal discount: Crystal sale, 48 h left"})
        ASSERT_TRUE(logged(std::string("MetaGameView: ") + row + "\n", 120)) << row << "\n" << log();
    EXPECT_NE(log().find("Start download image with url"), std::string::npos);
    // The panel is on screen over the base (its plain dark blue).
    std::string shot;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::string text = log();
            const size_t listed = text.rfind("MetaGameView: Crystal discount");
            for (const std::string& s : shots) {
                const size_t written = text.find("Screenshot written to '" + s + "'");
                if (written != std::string::npos && written > listed) {
                    shot = s;
                    return true;
                }
            }
            return false;
        },
        300))
        << log();
    EXPECT_GT(readPpm(shot).count({24, 40, 64}), 100000) << shot;

    // The day's reward, taken: the base counts it at once, the server hears of it.
    ASSERT_TRUE(clickViewButton("take_day_1")) << log();
    ASSERT_TRUE(logged("MetaGameView: Took day 1: +", 60)) << log();
    const std::string afterTake = log();
    const size_t took = afterTake.rfind("MetaGameView: Took day 1: +");
    const std::string tookLine = afterTake.substr(took, afterTake.find('\n', took) - took);
    int titan = 0;
    EXPECT_EQ(sscanf(tookLine.c_str(), "MetaGameView: Took day 1: +%d", &titan), 1) << tookLine;
    EXPECT_GT(titan, 0) << tookLine;
    EXPECT_TRUE(tookLine.ends_with(" titan")) << tookLine;
    ASSERT_TRUE(logged("MetaGameView: Day 1 of 30: 10% titan (taken)\n", 60)) << log();
    ASSERT_TRUE(waitFor([&] { return readFile(journalPath()).find(" claim_daily_reward") != std::string::npos; }, 60))
        << readFile(journalPath());
    // The finished mission, claimed: its crystals now, its action with the next batch.
    ASSERT_TRUE(clickViewButton("claim_mission_2")) << log();
    ASSERT_TRUE(logged("MetaGameView: Claimed the mission: +10 crystals\n", 60)) << log();
    ASSERT_TRUE(logged("MetaGameView: Build or upgrade buildings: claimed, the next in 24 h\n", 60)) << log();
    ASSERT_TRUE(waitFor([&] { return readFile(journalPath()).find(" mission_claim_reward") != std::string::npos; }, 60))
        << readFile(journalPath());
    EXPECT_EQ(log().find("MetaGameView: button take_day_1 ", took), std::string::npos) << "taken once only";

    ASSERT_TRUE(clickViewButton("buy_1")) << log();
    ASSERT_TRUE(logged("MetaGameView: Buying Builder's crate...", 60)) << log();
    ASSERT_TRUE(
        logged("MetaGameView: The store refused the purchase of Builder's crate: there is no store on this "
               "system",
               60))
        << log();
    // The server heard the start and, after the store's refusal, the cancel.
    ASSERT_TRUE(waitFor(
        [&] {
            return readFile(journalPath()).find("proto_gs_api/special_offer/cancel_buy_offer") != std::string::npos;
        },
        60))
        << readFile(journalPath());
    EXPECT_EQ(countOf(readFile(journalPath()), "proto_gs_api/special_offer/start_buy_offer"), 1u);

    ASSERT_TRUE(clickViewButton("close")) << log();
    ASSERT_TRUE(logged("MetaGameView: closed", 60)) << log();
    // The base is back with the HUD's buttons: the view opens again.
    ASSERT_TRUE(clickButton("offers")) << log();
    ASSERT_TRUE(logged("MetaGameView: open", 60, 2)) << log();
    ASSERT_TRUE(clickViewButton("close")) << log();
    ASSERT_TRUE(logged("MetaGameView: closed", 60, 2)) << log();

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);
    const std::string text = log();
    EXPECT_EQ(test::scriptErrors(text), "") << text;
    EXPECT_EQ(text.find("BattleScreen:"), std::string::npos) << text;
    // The offers' prices are looked up in the shipped documents, once per opening.
    EXPECT_EQ(text.find("Item info with name"), std::string::npos) << text;
}

}  // namespace
