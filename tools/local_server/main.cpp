// A stand-in game server on loopback for running the client where the maker's server
// does not exist: the HTTPS request server of the tests, with its own CA made at start
// and a fresh signing key, answering the start-up requests (definitions, account
// generation, configuration and content checks) with "nothing new", the dates (a
// catalogue of our stories and the player's dates state, dates_content.h), the own base with
// the player's base as the action batches left it (a new player's at first, see
// kept_base.h) with the shop and special offers of offers.h, the offers' paths and
// pictures, the event base with a new player's base, the action batches and stored
// values with success, an attack search with another new player's base (the
// attack, its record, replays and match logs as tools/gs_server/AttackServer.h says), the
// chat's credentials with an error (there is no chat server here) and every other game
// request with "nothing new".
//
//   korvessa_local_server --settings FILE [--journal FILE] [--data DIR] [--base-file FILE]
//                         [--dates-file FILE]
//
// DIR holds the shipped configuration documents that the kept base's rules read and the
// offers' pictures in "textures/offers" (the source tree's "data" by default). Each
// request it answers is printed in one line (its path, its size and what became of it),
// and each batch that changed the own base in another. With --base-file the own base is
// read from FILE at the start and written to it after each change (kept_base_file.h);
// without, it lives as long as the server. --dates-file keeps the dates state the same way.
//
// Once it listens it writes the settings FILE (mode 0600) with the client's overrides,
// one KEY=VALUE a line: KORVESSA_GS_URL, KORVESSA_DEFINITIONS_URL, KORVESSA_CA_FILE,
// KORVESSA_GS_SIGNING_KEY. The journal, when asked for, gets one line per game request
// as it arrives: its path, then the names of the user actions it carries, and
// "(already applied)" for a batch sent again whose actions the server had applied (each
// action number is applied once). It runs until
// SIGTERM, SIGINT or SIGHUP, or until its parent ends, and then removes its working folders
// with its certificates: "korvessa_gs_<pid>_*" and "korvessa_local_server_<pid>_*" in TMPDIR
// (/tmp without), so that what a killed server left can be found by its process id.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "common/config.h"
#include "core/file/file.h"
#include "core/temporary_folder.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/gs_server/GsTestServer.h"
#include "tools/gs_server/VelloriaServer.h"
#include "tools/local_server/dates_content.h"
#include "tools/local_server/offers.h"
#include "tools/local_server/ratings_answers.h"
#include "tools/local_server/starting_base.h"

namespace {

std::string randomText(size_t length) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string out;
    for (size_t i = 0; i < length; ++i) out += kAlphabet[pick(device)];
    return out;
}

// Written beside its final name and renamed, so a reader never sees half of it.
bool writeSettings(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return written && rename(temporary.c_str(), path.c_str()) == 0;
}

void appendJournal(FILE* journal, const std::vector<test::ReceivedRequest>& received) {
    for (const test::ReceivedRequest& r : received) {
        std::string line = r.path;
        if (!r.valid) line += " refused: " + r.problem;
        for (const std::string& name : local_server::actionNames(r.params)) line += " " + name;
        if (r.repeated) line += " (already applied)";
        fprintf(journal, "%s\n", line.c_str());
    }
    fflush(journal);
}

void printRequests(const std::vector<test::ReceivedRequest>& received) {
    for (const test::ReceivedRequest& r : received) {
        const std::string result = !r.valid ? "refused: " + r.problem : r.repeated ? "already applied" : "answered";
        printf("%s, %zu bytes: %s\n", r.path.c_str(), r.envelope.size(), result.c_str());
    }
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsPath, journalPath, baseFile, datesFile, dataPath = KORVESSA_DATA_DIR;
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--settings") == 0)
            settingsPath = argv[++i];
        else if (strcmp(argv[i], "--journal") == 0)
            journalPath = argv[++i];
        else if (strcmp(argv[i], "--data") == 0)
            dataPath = argv[++i];
        else if (strcmp(argv[i], "--base-file") == 0)
            baseFile = argv[++i];
        else if (strcmp(argv[i], "--dates-file") == 0)
            datesFile = argv[++i];
    }
    if (settingsPath.empty()) {
        fprintf(stderr, "usage: %s --settings FILE [--journal FILE] [--data DIR] [--base-file FILE] [--dates-file FILE]\n",
                argv[0]);
        return 2;
    }
    // Signals are taken by sigwait below; every server thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stopSignals, s);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1) return 1;  // the parent is already gone

    const std::string signingKey = randomText(16);
    test::GsTestServer server(signingKey);
    if (!server.ok()) {
        fprintf(stderr, "local game server: could not start (is openssl installed, and the temporary folder writable?)\n");
        return 1;
    }
    // The configuration documents the kept base's rules read; whatever the module stores
    // goes to a folder of our own.
    // Named with the process id as the server's own folder is (GsTestServer.cpp).
    const std::string state = temporary_folder::make("korvessa_local_server_" + std::to_string(getpid()));
    if (state.empty()) {
        fprintf(stderr, "local game server: cannot make a working folder: %s\n", strerror(errno));
        return 1;
    }
    struct RemovedAtExit {
        const std::string& path;
        ~RemovedAtExit() {
            config::shutdown();
            file::shutdown();
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } stateGuard{state};
    file::Roots roots;
    roots.data = dataPath.c_str();
    roots.documents = state.c_str();
    roots.persistentStorage = state.c_str();
    roots.cache = state.c_str();
    roots.publicDocuments = state.c_str();
    file::init(roots);
    config::init();

    server.answerStartUp("local-" + randomText(12));
    local_server::answerGame(
        server,
        [](const std::string& line) {
            printf("%s\n", line.c_str());
            fflush(stdout);
        },
        baseFile, [](const std::string& problem) { fprintf(stderr, "local game server: %s\n", problem.c_str()); });
    local_server::answerRatings(server);
    test::AttackServer attacks(server);
    local_server::answerAttacks(attacks);
    test::VelloriaServer dates(server);
    local_server::answerDates(dates, KORVESSA_DATES_STORIES_DIR, datesFile,
                              [](const std::string& problem) { fprintf(stderr, "local game server: %s\n", problem.c_str()); });
    // Without their pictures the offers still answer; the client then shows them without.
    std::string problem;
    if (!local_server::answerOffers(server, dataPath + "/textures/offers", problem))
        fprintf(stderr, "local game server: %s\n", problem.c_str());
    const std::string settings =
        "KORVESSA_GS_URL=" + server.baseUrl() + "\nKORVESSA_DEFINITIONS_URL=" + server.baseUrl() +
        "\nKORVESSA_CA_FILE=" + server.caFile() + "\nKORVESSA_GS_SIGNING_KEY=" + signingKey + "\n";
    if (!writeSettings(settingsPath, settings)) {
        fprintf(stderr, "local game server: cannot write '%s'\n", settingsPath.c_str());
        return 1;
    }
    printf("local game server listening on %s\n", server.baseUrl().c_str());
    fflush(stdout);
    FILE* journal = nullptr;
    if (!journalPath.empty() && !(journal = fopen(journalPath.c_str(), "a"))) {
        fprintf(stderr, "local game server: cannot write '%s'\n", journalPath.c_str());
        return 1;
    }
    const auto report = [&] {
        const std::vector<test::ReceivedRequest> received = server.takeReceived();
        printRequests(received);
        if (journal) appendJournal(journal, received);
    };
    const timespec poll = {0, 100 * 1000 * 1000};
    while (sigtimedwait(&stopSignals, nullptr, &poll) < 0) report();
    report();
    if (journal) fclose(journal);
    return 0;
}
