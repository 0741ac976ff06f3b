#include "tests/support/ProsodyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/temporary_folder.h"

extern char** environ;

namespace test {

namespace {

bool run(const std::vector<std::string>& args, const std::string& outFile) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int freePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(s);
    return port;
}

bool accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    close(s);
    return ok;
}

// Joins without the MUC element (the older groupchat protocol) are given one, so that
// prosody lets such clients in as the game's server does.
const char* kGroupchatJoinModule = R"lua(
module:hook("presence/full", function(event)
	local stanza = event.stanza;
	if stanza.attr.type == nil and not stanza:get_child("x", "http://jabber.org/protocol/muc") then
		stanza:tag("x", { xmlns = "http://jabber.org/protocol/muc" }):up();
	end
end, 1000);
)lua";

}  // namespace

ProsodyServer::ProsodyServer() {
    mDir = temporary_folder::make("korvessa_xmpp");
    if (mDir.empty()) return;
    // A port taken between probing and binding makes prosody fail: try another.
    for (int attempt = 0; attempt < 5 && !mRunning; ++attempt) {
        mPort = freePort();
        if (!mPort || !writeFiles()) return;
        start();
    }
}

ProsodyServer::~ProsodyServer() {
    stop();
    if (!mDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }
}

bool ProsodyServer::writeFiles() {
    const std::string& d = mDir;
    std::error_code ec;
    for (const char* sub : {"/data", "/plugins", "/certs"}) std::filesystem::create_directories(d + sub, ec);
    if (!std::filesystem::exists(d + "/server.pem")) {
        std::ofstream(d + "/ext.cnf") << "subjectAltName=DNS:localhost,DNS:conference.localhost\n";
        const std::string log = d + "/openssl.out";
        const bool made =
            run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-keyout", d + "/ca.key", "-out", d + "/ca.pem", "-days", "2", "-subj", "/CN=Korvessa test xmpp ca"},
                log) &&
            run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                 d + "/server.key", "-out", d + "/server.csr", "-subj", "/CN=localhost"},
                log) &&
            run({"openssl", "x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                 "-CAcreateserial", "-out", d + "/server.pem", "-days", "2", "-extfile", d + "/ext.cnf"},
                log);
        if (!made) return false;
    }
    std::ofstream(d + "/plugins/mod_muc_gc10.lua") << kGroupchatJoinModule;
    std::ofstream cfg(d + "/prosody.cfg.lua");
    cfg << "-- Written by the test fixture.\n"
        << "run_as_root = true\n"
        << "pidfile = \"" << d << "/prosody.pid\"\n"
        << "data_path = \"" << d << "/data\"\n"
        << "plugin_paths = { \"" << d << "/plugins\" }\n"
        << "certificates = \"" << d << "/certs\"\n"
        << "admins = {}\n"
        << "modules_enabled = { \"roster\"; \"saslauth\"; \"tls\"; \"disco\"; \"ping\" }\n"
        << "modules_disabled = { \"s2s\"; \"offline\" }\n"
        << "limits = {}\n"
        << "authentication = \"internal_hashed\"\n"
        << "c2s_require_encryption = true\n"
        << "c2s_interfaces = { \"127.0.0.1\" }\n"
        << "c2s_ports = { " << mPort << " }\n"
        << "c2s_direct_tls_ports = {}\n"
        << "legacy_ssl_ports = {}\n"
        << "s2s_ports = {}\n"
        << "s2s_interfaces = {}\n"
        << "component_ports = {}\n"
        << "http_ports = {}\n"
        << "https_ports = {}\n"
        << "log = { warn = \"" << d << "/prosody.log\" }\n"
        << "ssl = { certificate = \"" << d << "/server.pem\"; key = \"" << d << "/server.key\" }\n"
        << "VirtualHost \"localhost\"\n"
        << "Component \"conference.localhost\" \"muc\"\n"
        << "  modules_enabled = { \"muc_gc10\" }\n"
        << "  muc_room_locking = false\n"
        << "  muc_room_default_history_length = 0\n"
        << "  max_history_messages = 0\n";
    return static_cast<bool>(cfg);
}

bool ProsodyServer::registerUser(const std::string& user, const std::string& password) {
    if (mDir.empty()) return false;
    return run({"prosodyctl", "--config", mDir + "/prosody.cfg.lua", "register", user, domain(), password},
               mDir + "/prosodyctl.out");
}

bool ProsodyServer::launch() {
    const std::string config = mDir + "/prosody.cfg.lua";
    const std::string out = mDir + "/prosody.out";
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Dies with the test that started it, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        execlp("prosody", "prosody", "--config", config.c_str(), "-F", static_cast<char*>(nullptr));
        _exit(127);
    }
    mPid = pid;
    return true;
}

bool ProsodyServer::start() {
    if (mRunning) return true;
    if (mDir.empty() || !mPort || !launch()) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(mPid, &status, WNOHANG) == mPid) {
            mPid = -1;
            return false;
        }
        if (accepts(mPort)) {
            mRunning = true;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop();
    return false;
}

bool ProsodyServer::stop() {
    mRunning = false;
    if (mPid <= 0) return true;
    kill(mPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(mPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(mPid, SIGKILL);
            waitpid(mPid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    mPid = -1;
    return true;
}

}  // namespace test
