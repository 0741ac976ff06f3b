// The real program under Xvfb against the stand-in game server that scripts/run.sh
// starts beside it: its window and title, the splash, the loading chain through the
// server up to the HUD (frames read back from the back buffer), and a clean shutdown.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/version.h"
#include "tests/support/Pump.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string runCommand(const char* command) {
    std::string out;
    FILE* p = popen(command, "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof(buf), p)) out += buf;
    pclose(p);
    return out;
}

struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    // Any lit pixel in [x0, x1) x [y0, y1).
    bool litIn(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!dark(x, y)) return true;
        return false;
    }
    bool dark(int x, int y) const {
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
    }
};

Picture readPpm(const fs::path& p) {
    Picture pic;
    const std::string data = readFile(p);
    int maxValue = 0, consumed = 0;
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &pic.width, &pic.height, &maxValue, &consumed) != 3) return pic;
    pic.rgb = data.substr(size_t(consumed) + 1);
    return pic;
}

pid_t spawn(const char* const* argv, const fs::path& folder, char* const* env) {
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Stops a child with `signal` and answers its exit code (-1 unless it exited).
int stop(pid_t& pid, int signal) {
    int status = 0;
    if (pid <= 0 || kill(pid, signal) != 0 || waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        mBase = test::scratchFolder();
        ASSERT_FALSE(mBase.empty());
        // The program's data root is "../data" from its working folder.
        fs::create_directory_symlink(KORVESSA_DATA_DIR, mBase / "data");
        fs::create_directories(mBase / "build");
    }
    void TearDown() override {
        stop(mPid, SIGKILL);
        stop(mServerPid, SIGKILL);
    }
    // Starts the stand-in server and adds the client's overrides it hands out to `env`.
    bool startServer(std::vector<std::string>& env) {
        const std::string settings = (mBase / "server.env").string();
        const char* argv[] = {KORVESSA_LOCAL_SERVER, "--settings", settings.c_str(), nullptr};
        mServerPid = spawn(argv, mBase, environ);
        test::pumpUntil([&] { return fs::exists(settings); },
                        {.maxSteps = 1500, .pauseMs = 20, .frame = test::noFrame});
        std::istringstream lines(readFile(settings));
        int overrides = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("KORVESSA_", 0) != 0) continue;
            env.push_back(line);
            ++overrides;
        }
        return overrides == 4;
    }
    // The log line that the program writes once a screenshot is complete.
    bool waitForLog(const std::string& text, int seconds) {
        return test::pumpUntil([&] { return readFile(mBase / "build/log.txt").find(text) != std::string::npos; },
                               {.maxSteps = seconds * 20, .pauseMs = 50, .frame = test::noFrame});
    }
    fs::path mBase;
    pid_t mPid = -1;
    pid_t mServerPid = -1;
};

TEST_F(ProgramTest, LoadsThroughTheLocalServerToTheHudAndShutsDownCleanly) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (strncmp(*e, "KORVESSA_", 9) != 0) env.push_back(*e);
    }
    ASSERT_TRUE(startServer(env)) << "the local game server did not hand out its settings";
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Frame 600 comes about five seconds after the start, well after loading through the
    // loopback server; the log's order below shows that it did.
    const std::string s0 = (mBase / "s0.ppm").string(), s600 = (mBase / "s600.ppm").string();
    const char* argv[] = {KORVESSA_EXE, "--screenshot", s0.c_str(), "0", "--screenshot", s600.c_str(), "600", nullptr};
    mPid = spawn(argv, mBase / "build", envp.data());
    ASSERT_GT(mPid, 0);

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
    EXPECT_TRUE(fs::is_directory(mBase / "build/documents"));
    EXPECT_TRUE(fs::exists(mBase / "build/documents/x"));
    EXPECT_TRUE(fs::exists(mBase / "build/documents/" KORVESSA_VERSION "_v20746.installed"));
}

}  // namespace
