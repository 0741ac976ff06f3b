// scripts/play.sh, the part of scripts/run.sh after its build, with the test build's client
// and server: a Ctrl-C (SIGINT to the terminal's whole process group) or a TERM to the
// script ends the client, then the server, and the script exits 130 or 143 with nothing
// of it left running or on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/Pump.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

constexpr const char* kOnScreen = "GameLogic: the star base is on screen";

bool gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The processes of /proc whose status fields pass `take(ppid, pgid, state)`, as "PID
// STATE COMMAND" lines; the pids, too, when asked.
std::string processes(const std::function<bool(int, int, char)>& take, std::vector<pid_t>* pids = nullptr) {
    std::string found;
    std::error_code error;
    for (auto it = fs::directory_iterator("/proc", error); !error && it != fs::directory_iterator();
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(it->path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "pid (command) state ppid pgrp ...": the command may hold spaces and parentheses.
        const size_t close = line.rfind(')');
        char state = 0;
        int ppid = 0, pgid = 0;
        if (close == std::string::npos || sscanf(line.c_str() + close + 1, " %c %d %d", &state, &ppid, &pgid) != 3 ||
            !take(ppid, pgid, state))
            continue;
        found += line.substr(0, close + 3) + "\n";
        if (pids) pids->push_back(pid_t(std::stoi(name)));
    }
    return found;
}

fs::path exeOf(pid_t pid) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

class PlayScriptTest : public test::ProgramRunTest {
protected:
    void TearDown() override {
        // Whatever a failed case left of the script's group goes with it.
        if (mScript > 0) {
            kill(-mScript, SIGKILL);
            waitpid(mScript, nullptr, 0);
        }
        ProgramRunTest::TearDown();
    }

    // The script in a process group of its own, as a shell starts a job, from the program's
    // working folder, with its temporary and data folders in the test's scratch folder.
    bool startScript() {
        fs::create_directories(mBase / "tmp");
        fs::create_directories(mBase / "xdg");
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "KORVESSA_", 9) != 0 && strncmp(*e, "TMPDIR=", 7) != 0 && strncmp(*e, "ALSOFT_", 7) != 0 &&
                strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
                env.push_back(*e);
        // OpenAL Soft's silent output: the client reaches for no sound server, which would
        // leave its own folder in TMPDIR.
        env.push_back("ALSOFT_DRIVERS=null");
        env.push_back("ALSOFT_CONF=/dev/null");
        env.push_back("TMPDIR=" + (mBase / "tmp").string());
        env.push_back("XDG_DATA_HOME=" + (mBase / "xdg").string());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string script = KORVESSA_PLAY_SCRIPT, build = KORVESSA_BUILD_DIR;
        char* argv[] = {script.data(), build.data(), nullptr};

        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setpgroup(&attr, 0);
        // A shell cannot trap a signal that it was started ignoring.
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, (mBase / "build").c_str());
        if (posix_spawn(&mScript, argv[0], &actions, &attr, argv, envp.data()) != 0) mScript = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        return mScript > 0;
    }

    // The script's exit code once it ended within `seconds`; -1 otherwise.
    int waitForScript(int seconds) {
        int status = 0;
        pid_t ended = 0;
        test::pumpUntil([&] { return (ended = waitpid(mScript, &status, WNOHANG)) != 0; },
                        {.maxSteps = seconds * 20, .pauseMs = 50, .frame = test::noFrame});
        if (ended != mScript) return -1;
        mScript = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t mScript = -1;
};

TEST_F(PlayScriptTest, CtrlCOrTermEndsTheClientAndTheServerAndLeavesNothing) {
    struct Case {
        const char* name;
        int signal;
        bool wholeGroup;  // a terminal's Ctrl-C reaches every process of the job
        int exitCode;
    };
    for (const Case& c : {Case{"Ctrl-C", SIGINT, true, 130}, Case{"TERM", SIGTERM, false, 143}}) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(mBase / "build/log.txt", ignored);
        ASSERT_TRUE(startScript());
        ASSERT_TRUE(logged(kOnScreen, 240)) << log();

        pid_t client = -1, server = -1;
        std::vector<pid_t> children;
        processes([&](int ppid, int, char state) { return ppid == mScript && state != 'Z'; }, &children);
        for (pid_t child : children) {
            const fs::path exe = exeOf(child);
            if (exe == fs::path(KORVESSA_EXE)) client = child;
            if (exe == fs::path(KORVESSA_LOCAL_SERVER)) server = child;
        }
        ASSERT_GT(client, 0) << "the client is no child of the script";
        ASSERT_GT(server, 0) << "the server is no child of the script";
        const pid_t group = mScript;

        ASSERT_EQ(kill(c.wholeGroup ? -group : mScript, c.signal), 0);
        EXPECT_EQ(waitForScript(60), c.exitCode);
        EXPECT_TRUE(gone(client));
        EXPECT_TRUE(gone(server));
        // A zombie is over: the sanitizers' symbolizer of an ended program waits for its reaper.
        EXPECT_EQ(processes([&](int, int pgid, char state) { return pgid == group && state != 'Z'; }), "")
            << "processes of the script's group are left running";
        // The client took the TERM as a close request and shut down on its own.
        EXPECT_NE(log().find("Good bye..."), std::string::npos) << log();
        EXPECT_TRUE(fs::is_empty(mBase / "tmp")) << "the server's settings folder stayed";
        ASSERT_EQ(mScript, -1);
    }
}

}  // namespace
