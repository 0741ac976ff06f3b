#pragma once
// A real XMPP server for tests and benchmarks: prosody on 127.0.0.1 at a free port,
// started with a configuration written into a scratch folder and stopped when the
// object goes (and killed with the process that started it, should that die first).
//
//   test::ProsodyServer xmpp;                   // starts; xmpp.ok() tells whether it did
//   xmpp.registerUser("u1", "secret");         // "u1@localhost"
//   settings.caFile = xmpp.caFile();           // the client verifies the server with it
//   xmpp.stop(); xmpp.start();                 // a restart on the same port keeps the users
//
// Virtual host "localhost" with encryption required (a certificate of a CA made at
// start), the group chat service "conference.localhost" without room locking or history
// replay, no rate limits. Its rooms also take the older join without the MUC element
// (the game's own XMPP server does), which current prosody refuses on its own.

#include <sys/types.h>

#include <string>

namespace test {

class ProsodyServer {
public:
    ProsodyServer();
    ~ProsodyServer();
    ProsodyServer(const ProsodyServer&) = delete;
    ProsodyServer& operator=(const ProsodyServer&) = delete;

    bool ok() const { return mRunning; }
    int port() const { return mPort; }
    std::string caFile() const { return mDir + "/ca.pem"; }
    const std::string& folder() const { return mDir; }
    static const char* domain() { return "localhost"; }
    static const char* roomDomain() { return "conference.localhost"; }

    bool registerUser(const std::string& user, const std::string& password);
    // Stops the server; the port stays reserved for start().
    bool stop();
    // Starts it (again) on its port; true once it accepts connections.
    bool start();

private:
    bool writeFiles();
    bool launch();

    std::string mDir;
    int mPort = 0;
    pid_t mPid = -1;
    bool mRunning = false;
};

}  // namespace test
