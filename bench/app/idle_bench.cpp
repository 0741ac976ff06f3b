// The cost of a still screen: the real program as scripts/run.sh starts it (the stand-in
// game server first) is left on a new player's star base, and its processor time over a
// few seconds of wall time is read from /proc. The floor, measured over the same seconds,
// is a bare window of the same size that clears and presents 60 frames a second.
// Counters: core_share (processor seconds of the client per second: 1.0 is one core
// busy), floor_core_share, and x_bare_window = client / floor.
// Goal: core_share under 0.25 (a small share of one core; drawing every frame, the
// software renderer alone took a whole core). Needs an X display (xvfb-run) and runs the
// programs in the build folder, whose ../data is the repository's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/temporary_folder.h"

namespace {

extern "C" char** environ;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts `args` in `folder` with `env`, its output dropped.
pid_t spawn(const std::vector<std::string>& args, const char* folder, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder) != 0) _exit(126);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Processor seconds of the process, all its threads (the software renderer's included).
double cpuSeconds(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

bool waitFor(const std::function<bool()>& done, int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

void BM_StillStarBase(benchmark::State& state) {
    const std::string folder = temporary_folder::make("korvessa_idle");
    if (folder.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string settings = folder + "/server.env";
    // The client takes this process's environment without its own settings, plus the four
    // the server hands out.
    std::vector<std::string> env, all;
    for (char** e = environ; *e; ++e) {
        all.push_back(*e);
        if (strncmp(*e, "KORVESSA_", 9) != 0) env.push_back(*e);
    }
    const pid_t server = spawn({KORVESSA_LOCAL_SERVER, "--settings", settings}, folder.c_str(), all);
    pid_t client = -1, floor = -1;
    const std::string log = std::string(KORVESSA_RUN_DIR) + "/log.txt";
    auto handedOut = [&] {
        const std::string text = readFile(settings);
        size_t n = 0;
        for (size_t at = text.find("KORVESSA_"); at != std::string::npos; at = text.find("KORVESSA_", at + 1)) ++n;
        return n >= 4 && text.back() == '\n';
    };
    bool ready = waitFor(handedOut, 30);
    if (ready) {
        std::istringstream lines(readFile(settings));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("KORVESSA_", 0) == 0) env.push_back(line);
        std::remove(log.c_str());
        client = spawn({KORVESSA_PROGRAM}, KORVESSA_RUN_DIR, env);
        ready = waitFor([&] { return readFile(log).find("GameLogic: the star base is on screen") != std::string::npos; },
                        300);
        floor = spawn({KORVESSA_FLOOR_PROGRAM, "--idle"}, KORVESSA_RUN_DIR, env);
        // Past the scene's first frames and the floor's start.
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    if (!ready) {
        state.SkipWithError("the client did not reach the star base (is DISPLAY set? see log.txt in the build folder)");
    } else {
        double clientCpu = 0.0, floorCpu = 0.0, wall = 0.0;
        for (auto _ : state) {
            const double c0 = cpuSeconds(client), f0 = cpuSeconds(floor);
            const auto t0 = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            const double c = cpuSeconds(client) - c0, f = cpuSeconds(floor) - f0;
            state.SetIterationTime(c);
            clientCpu += c;
            floorCpu += f;
            wall += seconds;
        }
        state.counters["core_share"] = clientCpu / wall;
        state.counters["floor_core_share"] = floorCpu / wall;
        if (floorCpu > 0.0) state.counters["x_bare_window"] = clientCpu / floorCpu;
    }
    stop(floor);
    stop(client);
    stop(server);
    std::remove(settings.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_StillStarBase)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
