#pragma once
// An HTTPS server on 127.0.0.1 that breaks its answers on purpose. Every request it reads
// whole goes to the handler first (the server has done the work), then the answer meets
// the next queued fault, if any. The client trusts it through caFile(), a CA made when it
// starts; TLS verification stays on.
//
//   test::FaultServer server([](const test::FaultServer::Request& r) {
//       return test::FaultServer::Reply{.body = answerFor(r)}; });
//   server.pushFaults(test::FaultServer::Fault::Reset, 3);  // the next three requests
//   ... drive the client ...
//   server.requestsSeen();                                 // requests read whole
//
// Connections are kept alive (HTTP/1.1) until a fault or the client ends them; each runs
// on a thread of its own, so the handler may run on several at once.

#include <functional>
#include <memory>
#include <string>

namespace test {

class FaultServer {
public:
    enum class Fault {
        Drop,        // the connection closes once the request is read, before any answer byte
        Reset,       // the same with a TCP reset
        HalfAnswer,  // the headers announce the whole answer; half its body comes, then the close
        Stall,       // no answer at all: the connection stays silent until the client leaves
        TwoAnswers,  // the answer twice, back to back, on a connection that stays open
        Status500,   // HTTP 500 with a text page
        Status503,   // HTTP 503 without a body
    };

    struct Request {
        std::string method;
        std::string path;  // as on the request line, with its leading '/'
        std::string body;
        int connection = 0;  // 1 for the first connection accepted, and so on
    };
    struct Reply {
        int status = 200;
        std::string body;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit FaultServer(Handler handler);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    bool ok() const;
    std::string baseUrl() const;  // "https://127.0.0.1:<port>/"
    std::string caFile() const;

    // The next `count` requests, in the order they are read whole, meet `fault`; the ones
    // after the queued faults are answered as the handler says.
    void pushFaults(Fault fault, int count = 1);
    int faultsLeft() const;
    int requestsSeen() const;
    int connectionsAccepted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace test
