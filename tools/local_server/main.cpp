// A stand-in game server on loopback for running the client where the maker's server
// does not exist: the HTTPS request server of the tests, with its own CA made at start
// and a fresh signing key, answering the start-up requests (definitions, account
// generation, configuration and content checks) with "nothing new", and the own and the
// event base with a new player's empty base.
//
//   korvessa_local_server --settings FILE
//
// Once it listens it writes FILE (mode 0600) with the client's overrides, one
// KEY=VALUE a line: KORVESSA_GS_URL, KORVESSA_DEFINITIONS_URL, KORVESSA_CA_FILE,
// KORVESSA_GS_SIGNING_KEY. It runs until SIGTERM, SIGINT or SIGHUP, or until its
// parent ends, and then removes its certificates.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "profile_data.pb.h"
#include "tools/gs_server/GsTestServer.h"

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

// A new player's base: no buildings yet, the action batches every ten seconds.
std::string newPlayersBase(game_logic::profile_data::StarBaseEnterMode mode) {
    game_logic::profile_data::ProfileData profile;
    profile.set_player_id("local-player");
    auto* info = profile.mutable_player_info();
    info->set_name("Commander");
    info->set_exp(0);
    info->set_rank(1);
    info->set_trophies(0);
    info->set_is_tutorial(false);
    profile.mutable_star_base()->set_last_uid(1);
    profile.set_mode(mode);
    profile.set_actions_send_period(10000);
    return profile.SerializeAsString();
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsPath;
    for (int i = 1; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--settings") == 0) settingsPath = argv[++i];
    }
    if (settingsPath.empty()) {
        fprintf(stderr, "usage: %s --settings FILE\n", argv[0]);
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
        fprintf(stderr, "local game server: could not start (is openssl installed?)\n");
        return 1;
    }
    server.answerStartUp("local-" + randomText(12));
    test::Answer own;
    own.body = newPlayersBase(game_logic::profile_data::MODE_OWN);
    server.setAnswer("proto_gs_api/star_base/owner/enter", own);
    test::Answer event;
    event.body = newPlayersBase(game_logic::profile_data::MODE_EVENT);
    server.setAnswer("proto_gs_api/star_base/event_owner/enter", event);
    const std::string settings = "KORVESSA_GS_URL=" + server.baseUrl() + "\nKORVESSA_DEFINITIONS_URL=" +
                                 server.baseUrl() + "\nKORVESSA_CA_FILE=" + server.caFile() +
                                 "\nKORVESSA_GS_SIGNING_KEY=" + signingKey + "\n";
    if (!writeSettings(settingsPath, settings)) {
        fprintf(stderr, "local game server: cannot write '%s'\n", settingsPath.c_str());
        return 1;
    }
    printf("local game server listening on %s\n", server.baseUrl().c_str());
    fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    return 0;
}
