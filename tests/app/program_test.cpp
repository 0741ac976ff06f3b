// The real program under Xvfb: its window and title, the splash and later frames read
// back from the back buffer, and a clean shutdown on the quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/korvessa_program_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mBase = pattern;
        // The program's data root is "../data" from its working folder.
        fs::create_directory_symlink(KORVESSA_DATA_DIR, mBase / "data");
        fs::create_directories(mBase / "build");
    }
    void TearDown() override {
        if (mPid > 0) {
            kill(mPid, SIGKILL);
            waitpid(mPid, nullptr, 0);
        }
        fs::remove_all(mBase);
    }
    // The log line that the program writes once a screenshot is complete.
    bool waitForLog(const std::string& text, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (readFile(mBase / "build/log.txt").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    fs::path mBase;
    pid_t mPid = -1;
};

TEST_F(ProgramTest, WindowFramesAndCleanShutdown) {
    const std::string s0 = (mBase / "s0.ppm").string(), s30 = (mBase / "s30.ppm").string();
    const char* argv[] = {KORVESSA_EXE, "--screenshot", s0.c_str(), "0", "--screenshot", s30.c_str(), "30", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (mBase / "build").c_str());
    ASSERT_EQ(posix_spawn(&mPid, KORVESSA_EXE, &actions, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    ASSERT_TRUE(waitForLog("Screenshot written to '" + s30 + "'", 120)) << readFile(mBase / "build/log.txt");

    const std::string windows = runCommand("xwininfo -root -tree");
    EXPECT_NE(windows.find("\"KRVS v5.0.18\""), std::string::npos) << windows;
    EXPECT_NE(windows.find("960x640"), std::string::npos) << windows;

    // Frame 0 is the splash centred in the window; by frame 30 loading has completed, the
    // splash is gone and the HUD shows its white title in the top-left corner.
    const Picture splash = readPpm(s0);
    ASSERT_EQ(splash.width, 960);
    ASSERT_EQ(splash.height, 640);
    EXPECT_FALSE(splash.dark(480, 320));
    EXPECT_TRUE(splash.dark(5, 5));
    const Picture later = readPpm(s30);
    ASSERT_EQ(later.width, 960);
    EXPECT_TRUE(later.dark(480, 320));
    EXPECT_TRUE(later.litIn(16, 16, 216, 40)) << "HUD title";
    EXPECT_FALSE(later.litIn(600, 400, 700, 500));

    ASSERT_EQ(kill(mPid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(mPid, &status, 0), mPid);
    mPid = -1;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string log = readFile(mBase / "build/log.txt");
    for (const char* line : {"Hello world!", "LUA init", "Shutdowning...", "LUA shutdown", "Good bye..."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_LT(log.find("Shutdowning..."), log.find("Good bye..."));
    EXPECT_EQ(log.find("assertion fault"), std::string::npos) << log;
    EXPECT_NE(log.find("init.lua: script state ready"), std::string::npos) << log;
    EXPECT_TRUE(fs::is_directory(mBase / "build/documents"));
    EXPECT_TRUE(fs::exists(mBase / "build/documents/x"));
    EXPECT_TRUE(fs::exists(mBase / "build/documents/5.0.18_v20746.installed"));
}

}  // namespace
