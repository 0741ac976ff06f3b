#include "tests/support/SecondProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/temporary_folder.h"

extern char** environ;

namespace test {

const char* secondProcessOutput(const char* envVar) { return std::getenv(envVar); }

bool runInSecondProcess(const std::string& testName, const char* envVar, std::vector<std::string>& lines) {
    lines.clear();
    const std::string dir = temporary_folder::make("korvessa_second");
    if (dir.empty()) {
        ADD_FAILURE() << "no scratch folder for the second process: " << std::strerror(errno);
        return false;
    }
    const std::string file = dir + "/results.txt";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(envVar) + "=" + file);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    bool ok = spawned == 0;
    EXPECT_EQ(spawned, 0) << "the second process did not start";
    if (ok) {
        int status = 0;
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        EXPECT_TRUE(ok) << "the second process ended with status " << status;
    }
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(file.c_str());
    rmdir(dir.c_str());
    return ok;
}

}  // namespace test
