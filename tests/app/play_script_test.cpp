// scripts/play.sh, the part of scripts/run.sh after its build, with the test build's client
// and server: a Ctrl-C (SIGINT to the terminal's whole process group) or a TERM to the
// script ends the client, then the server, and the script exits 130 or 143 with nothing
// of it left running or on disk; a server that ends first, however it ends, ends the client
// and the script (exit 1, saying why), and what a killed server left is removed; a script
// killed outright leaves neither behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    bool startScript(bool intIgnored, const fs::path& build) {
        fs::create_directories(mBase / "tmp");
        fs::create_directories(mBase / "xdg");
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "KORVESSA_", 9) != 0 && strncmp(*e, "TMPDIR=", 7) != 0 &&
                strncmp(*e, "XDG_DATA_HOME=", 14) != 0)
                env.push_back(*e);
        // The client keeps the test world's silent OpenAL output: it reaches for no sound
        // server, which would leave its own folder in TMPDIR.
        env.push_back("TMPDIR=" + (mBase / "tmp").string());
        env.push_back("XDG_DATA_HOME=" + (mBase / "xdg").string());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = {KORVESSA_PLAY_SCRIPT, build.string()};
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

    // Starts the script on `build`, waits for the star base on screen and finds the client
    // and the server among the script's children; with a build whose server is a wrapper
    // (wrappedServerBuild), the real server is the wrapper's child. The server's working
    // folders are in the script's temporary folder, named with its process id.
    void startToTheBase(bool intIgnored = false, const fs::path& build = KORVESSA_BUILD_DIR) {
        std::error_code ignored;
        fs::remove(mBase / "build/log.txt", ignored);
        ASSERT_TRUE(startScript(intIgnored, build));
        ASSERT_TRUE(logged(kOnScreen, 240)) << log();
        mClient = mServer = mRealServer = -1;
        const auto childrenOf = [](pid_t parent) {
            std::vector<pid_t> children;
            processes([&](int ppid, int, char state) { return ppid == parent && state != 'Z'; }, &children);
            return children;
        };
        const bool wrapped = build != fs::path(KORVESSA_BUILD_DIR);
        for (pid_t child : childrenOf(mScript)) {
            const fs::path exe = exeOf(child);
            if (exe == fs::path(KORVESSA_EXE)) mClient = child;
            else if (exe == fs::path(KORVESSA_LOCAL_SERVER) || wrapped) mServer = child;
        }
        ASSERT_GT(mClient, 0) << "the client is no child of the script";
        ASSERT_GT(mServer, 0) << "the server is no child of the script";
        mRealServer = mServer;
        if (wrapped) {
            mRealServer = -1;
            for (pid_t child : childrenOf(mServer))
                if (exeOf(child) == fs::path(KORVESSA_LOCAL_SERVER)) mRealServer = child;
            ASSERT_GT(mRealServer, 0) << "the server is no child of its wrapper";
        }
        const std::string pid = std::to_string(mRealServer);
        EXPECT_EQ(serverFolders(mBase / "tmp"), "korvessa_gs_" + pid + " korvessa_local_server_" + pid + " ")
            << "the server's working folders are not in the script's temporary folder";
    }

    // The folders in `dir` named as the real server's, by their name up to the random part.
    std::string serverFolders(const fs::path& dir) const {
        const std::string pid = std::to_string(mRealServer);
        std::vector<std::string> names;
        std::error_code error;
        for (auto it = fs::directory_iterator(dir, error); !error && it != fs::directory_iterator();
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            for (const std::string& prefix : {"korvessa_gs_" + pid + "_", "korvessa_local_server_" + pid + "_"})
                if (name.starts_with(prefix)) names.push_back(prefix.substr(0, prefix.size() - 1));
        }
        std::sort(names.begin(), names.end());
        std::string found;
        for (const std::string& name : names) found += name + " ";
        return found;
    }

    // A build folder whose client is this build's and whose server is a wrapper around this
    // build's: on SIGUSR1 the wrapper ends the real server as play.sh would (a TERM, which it
    // takes as a clean stop) and exits 255, a status that names no signal.
    fs::path wrappedServerBuild() {
        const fs::path build = mBase / "wrapped_build";
        fs::create_directories(build / "app");
        fs::create_directories(build / "tools/local_server");
        fs::create_symlink(KORVESSA_EXE, build / "app/korvessa");
        const fs::path wrapper = build / "tools/local_server/korvessa_local_server";
        std::ofstream(wrapper) << "#!/bin/sh\n"
                                  "trap 'kill -TERM \"$server\"; wait \"$server\"; exit 255' USR1\n"
                                  "\"" KORVESSA_LOCAL_SERVER "\" \"$@\" &\n"
                                  "server=$!\n"
                                  "wait \"$server\"\n";
        fs::permissions(wrapper, fs::perms::owner_all);
        return build;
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
        EXPECT_TRUE(fs::is_empty(mBase / "tmp")) << "the script's or the server's folders stayed: "
                                                 << serverFolders(mBase / "tmp");
        EXPECT_EQ(serverFolders("/tmp"), "") << "the server left its folders in /tmp";
    }

    std::string errors() const { return test::readFile(mBase / "script.err"); }

    pid_t mScript = -1;
    pid_t mGroup = -1;
    pid_t mClient = -1, mServer = -1;
    pid_t mRealServer = -1;  // the server program itself, the wrapper's child in a wrapped build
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
// A killed server cannot remove its folders (its certificates and keys): the script does.
TEST_F(PlayScriptTest, AServerEndingFirstEndsTheClientAndTheScriptSaysWhy) {
    enum class End { CtrlC, Killed, Status255 };
    struct Case {
        const char* name;
        End end;
        const char* why;
    };
    for (const Case& c : {Case{"untrappable Ctrl-C", End::CtrlC, "the local game server ended (exit status"},
                          Case{"server killed", End::Killed, "the local game server ended (signal KILL)"},
                          Case{"status 255", End::Status255, "the local game server ended (exit status 255)"}}) {
        SCOPED_TRACE(c.name);
        const fs::path build = c.end == End::Status255 ? wrappedServerBuild() : fs::path(KORVESSA_BUILD_DIR);
        ASSERT_NO_FATAL_FAILURE(startToTheBase(/*intIgnored=*/true, build));
        const int sent = c.end == End::CtrlC    ? kill(-mGroup, SIGINT)
                         : c.end == End::Killed ? kill(mServer, SIGKILL)
                                                : kill(mServer, SIGUSR1);
        ASSERT_EQ(sent, 0);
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
