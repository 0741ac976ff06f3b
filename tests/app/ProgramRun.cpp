#include "tests/app/ProgramRun.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/Pump.h"
#include "tests/support/ScratchFolder.h"

namespace fs = std::filesystem;
extern char** environ;

namespace test {
namespace {

pid_t spawn(const std::vector<std::string>& args, const fs::path& folder, char* const* env) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Picture::dark(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
}

bool Picture::litIn(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!dark(x, y)) return true;
    return false;
}

bool Picture::near(int x, int y, Rgb c) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return std::abs(uint8_t(rgb[i]) - c.r) <= 6 && std::abs(uint8_t(rgb[i + 1]) - c.g) <= 6 &&
           std::abs(uint8_t(rgb[i + 2]) - c.b) <= 6;
}

int Picture::count(Rgb c, int* cx, int* cy) const {
    long sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (near(x, y, c)) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n > 0 && cx) *cx = int(sx / n);
    if (n > 0 && cy) *cy = int(sy / n);
    return n;
}

Picture readPpm(const fs::path& p) {
    Picture pic;
    const std::string data = readFile(p);
    int maxValue = 0, consumed = 0;
    if (sscanf(data.c_str(), "P6 %d %d %d%n", &pic.width, &pic.height, &maxValue, &consumed) != 3) return pic;
    pic.rgb = data.substr(size_t(consumed) + 1);
    if (pic.rgb.size() < size_t(pic.width) * size_t(pic.height) * 3) pic.width = pic.height = 0;
    return pic;
}

void ProgramRunTest::SetUp() {
    mBase = scratchFolder();
    ASSERT_FALSE(mBase.empty());
    // The program's data root is "../data" from its working folder.
    fs::create_directory_symlink(KORVESSA_DATA_DIR, mBase / "data");
    fs::create_directories(mBase / "build");
}

void ProgramRunTest::TearDown() {
    stop(mPid, SIGKILL);
    stop(mServerPid, SIGKILL);
}

bool ProgramRunTest::startServer(const std::vector<std::string>& extraArgs) {
    const std::string settings = (mBase / "server.env").string();
    std::vector<std::string> args = {KORVESSA_LOCAL_SERVER, "--settings", settings};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    mServerPid = spawn(args, mBase, environ);
    pumpUntil([&] { return fs::exists(settings); }, {.maxSteps = 1500, .pauseMs = 20, .frame = noFrame});
    mEnv.clear();
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "KORVESSA_", 9) != 0) mEnv.push_back(*e);
    std::istringstream lines(readFile(settings));
    int overrides = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("KORVESSA_", 0) != 0) continue;
        mEnv.push_back(line);
        ++overrides;
    }
    return overrides == 4;
}

bool ProgramRunTest::startProgram(const std::vector<std::string>& args) {
    std::vector<char*> envp;
    for (std::string& e : mEnv) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> all = {KORVESSA_EXE};
    all.insert(all.end(), args.begin(), args.end());
    mPid = spawn(all, mBase / "build", envp.data());
    return mPid > 0;
}

std::string ProgramRunTest::log() const { return readFile(mBase / "build/log.txt"); }

bool ProgramRunTest::waitFor(const std::function<bool()>& done, int seconds) {
    return pumpUntil(done, {.maxSteps = seconds * 20, .pauseMs = 50, .frame = noFrame});
}

int ProgramRunTest::stop(pid_t& pid, int signal) {
    int status = 0;
    if (pid <= 0 || kill(pid, signal) != 0 || waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test
