#pragma once
// A stand-in of the game server inside the client (the developer's offline mode) hears
// what the real server learns from requests the model sends only in some modes. The
// stand-in installs its side while it runs; the null side is the real server, which
// needs telling nothing.

namespace gameAPI {

class LocalServer {
public:
    virtual ~LocalServer() = default;
    // The scripts reset the headquarters to its starting level, in any mode.
    virtual void headquartersLevelReset() = 0;
};

class NullLocalServer : public LocalServer {
public:
    void headquartersLevelReset() override {}
};

// Null puts the null side back.
void setLocalServer(LocalServer* server);
LocalServer& localServer();

}  // namespace gameAPI
