// scripts/play.sh, the part of scripts/run.sh after its build, with the test build's client
// and server: a Ctrl-C (SIGINT to the terminal's whole process group) or a TERM to the
// script ends the client, then the server, and the script exits 130 or 143 with nothing
// of it left running or on disk; a server that ends first ends the client and the script
// (exit 1, saying why); a script killed outright leaves neither behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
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

// Reaped: by its parent, or by reap() below (-1 then).
bool gone(pid_t pid) { return pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH); }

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
        if (mGroup > 0) kill(-mGroup, SIGKILL);
        for (pid_t pid : {mScript, mClient, mServer})
            if (pid > 0) waitpid(pid, nullptr, 0);
        prctl(PR_SET_CHILD_SUBREAPER, 0);
        ProgramRunTest::TearDown();
    }

    // The script in a process group of its own, as a shell starts a job, from the program's
    // working folder, with its temporary and data folders in the test's scratch folder and
    // its standard error in the file that errors() reads. `intIgnored`: started with
    // SIGINT ignored, as a script's background job is, so that it cannot trap a Ctrl-C.
    bool startScript(bool intIgnored = false) {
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
        std::vector<std::string> args = {KORVESSA_PLAY_SCRIPT, KORVESSA_BUILD_DIR};
        if (intIgnored) args.insert(args.begin(), {"/bin/sh", "-c", "trap '' INT; exec \"$0\" \"$@\""});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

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
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (mBase / "script.err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&mScript, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) mScript = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        mGroup = mScript;
        return mScript > 0;
    }

    // Starts the script, waits for the star base on screen and finds the client and the
    // server among the script's children.
    void startToTheBase(bool intIgnored = false) {
        std::error_code ignored;
        fs::remove(mBase / "build/log.txt", ignored);
        ASSERT_TRUE(startScript(intIgnored));
        ASSERT_TRUE(logged(kOnScreen, 240)) << log();
        mClient = mServer = -1;
        std::vector<pid_t> children;
        processes([&](int ppid, int, char state) { return ppid == mScript && state != 'Z'; }, &children);
        for (pid_t child : children) {
            const fs::path exe = exeOf(child);
            if (exe == fs::path(KORVESSA_EXE)) mClient = child;
            if (exe == fs::path(KORVESSA_LOCAL_SERVER)) mServer = child;
        }
        ASSERT_GT(mClient, 0) << "the client is no child of the script";
        ASSERT_GT(mServer, 0) << "the server is no child of the script";
    }

    // The exit code of `pid`, a child of this process, once it ended within `seconds`; 128
    // plus the signal when a signal ended it; -1 when it still runs. An ended pid is set to -1.
    static int reap(pid_t& pid, int seconds) {
        int status = 0;
        pid_t ended = 0;
        test::pumpUntil([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; },
                        {.maxSteps = seconds * 20, .pauseMs = 50, .frame = test::noFrame});
        if (ended != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // After the script ended: the client and the server are gone, the client closed as
    // asked, and nothing of the group runs or stays in the temporary folder.
    void expectNothingLeft() {
        EXPECT_TRUE(gone(mClient));
        EXPECT_TRUE(gone(mServer));
        // A zombie is over: the sanitizers' symbolizer of an ended program waits for its reaper.
        EXPECT_EQ(processes([&](int, int pgid, char state) { return pgid == mGroup && state != 'Z'; }), "")
            << "processes of the script's group are left running";
        // The client took the TERM as a close request and shut down on its own.
        EXPECT_NE(log().find("Good bye..."), std::string::npos) << log();
        EXPECT_TRUE(fs::is_empty(mBase / "tmp")) << "the server's settings folder stayed";
    }

    std::string errors() const { return test::readFile(mBase / "script.err"); }

    pid_t mScript = -1;
    pid_t mGroup = -1;
    pid_t mClient = -1, mServer = -1;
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
        ASSERT_NO_FATAL_FAILURE(startToTheBase());
        ASSERT_EQ(kill(c.wholeGroup ? -mGroup : mScript, c.signal), 0);
        EXPECT_EQ(reap(mScript, 60), c.exitCode);
        expectNothingLeft();
        ASSERT_EQ(mScript, -1);
    }
}

// Started in the background by another script, play.sh cannot trap a Ctrl-C: the server
// ends on it, the client (ignoring it too) would go on without a server.
TEST_F(PlayScriptTest, AServerEndingFirstEndsTheClientAndTheScriptSaysWhy) {
    struct Case {
        const char* name;
        bool ctrlC;  // else the server alone is killed
        const char* why;
    };
    for (const Case& c : {Case{"untrappable Ctrl-C", true, "the local game server ended (exit status"},
                          Case{"server killed", false, "the local game server ended (signal KILL)"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startToTheBase(/*intIgnored=*/true));
        ASSERT_EQ(c.ctrlC ? kill(-mGroup, SIGINT) : kill(mServer, SIGKILL), 0);
        EXPECT_EQ(reap(mScript, 60), 1);
        EXPECT_NE(errors().find(c.why), std::string::npos) << errors();
        expectNothingLeft();
        ASSERT_EQ(mScript, -1);
    }
}

// A SIGKILL cannot be trapped: the client and the server end with their parent, and close
// as asked. Orphans come to this process, so that their end can be waited for.
TEST_F(PlayScriptTest, AKilledScriptLeavesNoClientOrServer) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    ASSERT_NO_FATAL_FAILURE(startToTheBase());
    ASSERT_EQ(kill(mScript, SIGKILL), 0);
    EXPECT_EQ(reap(mScript, 10), 128 + SIGKILL);
    EXPECT_NE(reap(mClient, 60), -1) << "the client outlived the script";
    EXPECT_NE(reap(mServer, 60), -1) << "the server outlived the script";
    expectNothingLeft();
}

}  // namespace
