// The real program under Xvfb against the stand-in game server that scripts/run.sh
// starts beside it: its window and title, the splash, the loading chain through the
// server up to the HUD (frames read back from the back buffer), and a clean shutdown.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/version.h"
#include "tests/app/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

using test::Picture;
using test::readFile;
using test::readPpm;

std::string runCommand(const char* command) {
    std::string out;
    FILE* p = popen(command, "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
    return out;
}

class ProgramTest : public test::ProgramRunTest {
protected:
    // The log line that the program writes once a screenshot is complete.
    bool waitForLog(const std::string& text, int seconds) {
        return waitFor([&] { return log().find(text) != std::string::npos; }, seconds);
    }
};

TEST_F(ProgramTest, LoadsThroughTheLocalServerToTheHudAndShutsDownCleanly) {
    ASSERT_TRUE(startServer()) << "the local game server did not hand out its settings";
    // A C locale, no language of ours: the program falls back to English.
    setProgramEnv("LANG", "C.UTF-8");
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) setProgramEnv(name, nullptr);

    // Frame 600 comes about ten seconds after the start, well after loading through the
    // loopback server; the log's order below shows that it did.
    const std::string s0 = (mBase / "s0.ppm").string(), s600 = (mBase / "s600.ppm").string();
    ASSERT_TRUE(startProgram({"--screenshot", s0, "0", "--screenshot", s600, "600"}));

    ASSERT_TRUE(waitForLog("Screenshot written to '" + s600 + "'", 120)) << readFile(mBase / "build/log.txt");

    const std::string windows = runCommand("xwininfo -root -tree");
    EXPECT_NE(windows.find("\"KRVS v" KORVESSA_VERSION "\""), std::string::npos) << windows;
    EXPECT_NE(windows.find("960x640"), std::string::npos) << windows;

    // Frame 0 is the splash centred in the window; later loading has completed, the
    // splash is gone (the star base, once loaded, is drawn where it was) and the HUD shows
    // its white title in the top-left corner.
    const Picture splash = readPpm(s0);
    ASSERT_EQ(splash.width, 960);
    ASSERT_EQ(splash.height, 640);
    EXPECT_FALSE(splash.dark(480, 320));
    EXPECT_TRUE(splash.dark(5, 5));
    const Picture later = readPpm(s600);
    ASSERT_EQ(later.width, 960);
    const size_t centre = (size_t(320) * 960 + 480) * 3;
    EXPECT_NE(later.rgb.substr(centre, 3), splash.rgb.substr(centre, 3));
    EXPECT_TRUE(later.litIn(16, 16, 216, 40)) << "HUD title";

    EXPECT_EQ(stop(mPid, SIGTERM), 0);
    EXPECT_EQ(stop(mServerPid, SIGTERM), 0);

    const std::string log = readFile(mBase / "build/log.txt");
    // The account came from the server, and the game started (event 5) before the frame read.
    EXPECT_NE(log.find("Authenticate success"), std::string::npos) << log;
    const size_t gameStart = log.find("init.lua: script state ready");
    EXPECT_LT(gameStart, log.find("Screenshot written to '" + s600 + "'")) << log;
    for (const char* line : {"Hello world!", "LUA init", "Shutdowning...", "LUA shutdown", "Good bye..."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_LT(log.find("Shutdowning..."), log.find("Good bye..."));
    EXPECT_EQ(log.find("assertion fault"), std::string::npos) << log;
    // The platform read the C locale, a name of no language of ours, and said so as
    // information; no error about the locale. English, which ships, was taken: no unsupported
    // language was chosen and its strings loaded.
    EXPECT_EQ(log.find("Fail to get system default language locale name!"), std::string::npos) << log;
    std::istringstream lines(log);
    int unknownC = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("## ", 0) == 0)
            for (const char* word : {"locale", "anguage"})
                EXPECT_EQ(line.find(word), std::string::npos) << "an error about the locale: " << line;
        if (line.ends_with(":  Unknown language: C")) {
            ++unknownC;
            EXPECT_EQ(line.rfind(" * ", 0), 0u) << "not an information line: " << line;
        }
    }
    EXPECT_GT(unknownC, 0) << log;
    for (const char* fault : {"is not supported!", "Couldn't load strings table!"})
        EXPECT_EQ(log.find(fault), std::string::npos) << fault;
    EXPECT_TRUE(fs::is_directory(mBase / "build/documents"));
    EXPECT_TRUE(fs::exists(mBase / "build/documents/x"));
    EXPECT_TRUE(fs::exists(mBase / "build/documents/" KORVESSA_VERSION "_v20746.installed"));
}

}  // namespace
