#pragma once
// The ink conformance oracle (node with the npm package inkjs, installed by
// scripts/install-deps.sh): where it is, and running node scripts with it.
// Used by the ink tests and the ink benchmark. KORVESSA_NODE and KORVESSA_INKJS_MODULES
// come from the build (the node found at configure time, inkjs's node_modules folder).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace ink_oracle {

struct Oracle {
    std::string node;
    std::string modules;  // the node_modules folder that holds inkjs
    std::string missing;  // why the oracle cannot run; empty when it can
};

inline Oracle find() {
    Oracle o;
    o.node = KORVESSA_NODE;
    if (o.node.empty() || !std::filesystem::exists(o.node)) {
        for (const char* dir : {"/usr/bin", "/usr/local/bin"})
            if (std::filesystem::exists(std::string(dir) + "/node")) o.node = std::string(dir) + "/node";
    }
    o.modules = KORVESSA_INKJS_MODULES;
    if (o.node.empty() || !std::filesystem::exists(o.node))
        o.missing = "node is not installed (scripts/install-deps.sh installs it)";
    else if (!std::filesystem::exists(o.modules + "/inkjs/package.json"))
        o.missing = "inkjs is not installed in " + o.modules + " (scripts/install-deps.sh installs it)";
    return o;
}

// CI installs the oracle, so there a missing one is a failure rather than a skip.
inline bool requiredHere() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// Runs a program with its arguments (no shell); its standard output goes to `out` when
// given. Returns its exit status, -1 when it could not run.
inline int run(const std::vector<std::string>& args, std::string* out = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out) {
        if (pipe(pipeFds) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    }
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (out) {
        close(pipeFds[1]);
        if (rc == 0) {
            char buf[4096];
            ssize_t n = 0;
            while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, size_t(n));
        }
        close(pipeFds[0]);
    }
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace ink_oracle
