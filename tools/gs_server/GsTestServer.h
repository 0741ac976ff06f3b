#pragma once
// A local HTTPS game server for tests, on 127.0.0.1 at a free port, with a CA and a
// server certificate made when it starts (the client verifies it through the CA file).
//
//   test::GsTestServer server;                 // starts; server.ok() tells whether it did
//   settings.serverUrl = server.baseUrl();     // "https://127.0.0.1:<port>/"
//   settings.caFile = server.caFile();
//   server.setAnswer("proto_gs_api/x", {.body = "hello"});          // answer of one action
//   server.setResponder("proto_gs_api/y", [](const test::ReceivedRequest& r) {  // answer made per request
//       return test::Answer{.body = r.param("id")}; });
//   server.pushBehaviour("proto_gs_api/x", test::Behaviour::Status503);  // next request only
//   server.addFile("pack.bin", bytes);         // GET /files/pack.bin, with Range
//   server.setDefinitions({{"url", "..."}});   // GET /api/get/<id>?version=... (text plist)
//   server.answerStartUp("acct-1");            // what the client's loading chain asks
//   ... drive the client ...
//   server.received()                          // every game request, checked and decoded
//
// Game requests are POSTs under "/proto_gs_api/". Each one is checked: method, content
// type, user agent, an envelope that parses with every required part, and the signature
// recomputed from the signing key. A request that fails a check is answered with HTTP
// 400 and recorded with the reason.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace game_logic::user_actions {
class StarBaseUserAction;
}

namespace test {

// How long the server keeps an idle connection open; the request client lets its idle
// connections go sooner.
constexpr int kServerKeepAliveSeconds = 5;

// Lowercase hex MD5 of `bytes`: the server checks signatures and record seals with its own.
std::string md5Hex(const std::string& bytes);
// `text` with "&", "<" and ">" escaped, for the text property lists the server answers.
std::string xmlEscaped(const std::string& text);

enum class Behaviour {
    Normal,
    Status503,          // HTTP 503, empty body
    Status404,          // HTTP 404 with an error page
    Truncated,          // HTTP 200, the envelope cut in half
    Garbage,            // HTTP 200, bytes that are no envelope
    Stall,              // no answer until stallMs passed (or the server stops)
    Drop,               // the connection closes after the headers, before any body byte
};

struct Answer {
    int httpStatus = 200;  // 200 or 500 carry the envelope
    // Every member has an initializer so that designated initializers may leave any out.
    std::string location{};  // set: a redirect (httpStatus, say 302) to this URL instead
    bool success = true;
    std::string body{};
    std::optional<int32_t> serverTime{};  // unset: the current time
    std::optional<bool> debug{};
    // Error record (sent when errorTitle is not empty).
    int32_t errorCode = 0;
    std::string errorTitle{};
    std::string errorMessage{};
    std::string errorTrace{};
};

// The chat's credentials answer; "custom_port" is the XMPP server's port.
struct ChatCredentials {
    std::string jid;
    std::string password;
    int port = 0;
    std::string groupChatDomain = "conference.localhost";
    std::string clientDomain = "localhost";
    std::string systemChat = "system@localhost";
    std::string globalChat;
    std::string url;
    std::optional<int> runtimeTimeout;
};

// One entry of a room's history: the message body's attributes (names without "@")
// and its text.
struct ChatHistoryEntry {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
};

struct ReceivedRequest {
    std::string path;  // without the leading '/'
    bool valid = false;
    // An action batch whose numbers were all applied before (a resend after a lost answer):
    // answered with success and passed to no answer or responder.
    bool repeated = false;
    std::string problem;  // why it was refused, empty when valid
    std::vector<std::pair<std::string, std::string>> params;
    std::string accountId;
    int accountKind = 0;
    std::string language;
    std::string deviceId;
    std::string countryCode;
    std::string signature;
    std::string envelope;  // the raw POST body

    // The first value under `key`, or null when the request has none.
    const std::string* find(const std::string& key) const;
    // The first value under `key`, empty when none.
    std::string param(const std::string& key) const;
};

// One game request as the server receives it (`path` with its leading '/'), checked as the
// header comment says and decoded; `valid` false with the reason when it fails a check.
ReceivedRequest readGameRequest(const std::string& path, const std::string& contentType, const std::string& userAgent,
                                const std::string& body, const std::string& signingKey);

// The server applies each user action once. A batch to "<base>/apply_actions" carries the
// actions numbered in the client's order; the ones whose numbers were applied before, for
// that account and path, are left out, so a batch sent again after its answer was lost
// changes nothing. Asking for a base ("<base>/enter", "search", "preview" or "replay")
// starts its numbering afresh: the client numbers from the answered base's
// "next_action_index", which these answers leave at 0. Thread-safe.
class ActionLedger {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    // `params` without the "action" values applied before; the others count as applied
    // from now on. An action that does not parse or has no number is always new.
    // `repeated` tells whether the batch had actions and none of them was new.
    Params apply(const std::string& accountId, const std::string& path, const Params& params, bool& repeated);
    // Whether apply() would find the batch repeated, without applying anything.
    bool repeats(const std::string& accountId, const std::string& path, const Params& params);
    // A request to `path` that asks for a base restarts the numbering of its actions path.
    void noteRequest(const std::string& accountId, const std::string& path);
    void clear();

    static bool isActionsPath(const std::string& path);

private:
    Params sift(const std::string& accountId, const std::string& path, const Params& params, bool record,
                bool& repeated);

    mutable std::mutex mMutex;
    std::map<std::pair<std::string, std::string>, int64_t> mLastApplied;  // (account, path) -> number
};

// Calls `take` with each "action" value of an action batch, parsed, in the batch's order.
// One that does not parse is skipped and, when `problems` is given, noted there.
void forEachAction(const ReceivedRequest& batch,
                   const std::function<void(const game_logic::user_actions::StarBaseUserAction&)>& take,
                   std::vector<std::string>* problems = nullptr);

// Makes the answer of one valid request from the request itself. It runs on one of the
// server's threads, several at a time, without the server's lock held (so it may call
// back into the server); whatever it shares needs its own lock.
using Responder = std::function<Answer(const ReceivedRequest&)>;

struct Download {
    std::string path;
    std::string range;  // the Range header, empty when none
    std::string userAgent;
    std::string contentType;
};

class GsTestServer {
public:
    explicit GsTestServer(std::string signingKey = "Q7vK2pLx9mRt4ZwB");
    ~GsTestServer();
    GsTestServer(const GsTestServer&) = delete;
    GsTestServer& operator=(const GsTestServer&) = delete;

    bool ok() const { return mPort > 0; }
    int port() const { return mPort; }
    std::string baseUrl() const;
    std::string caFile() const { return mDir + "/ca.pem"; }
    // A CA that did not sign the server's certificate.
    std::string otherCaFile() const { return mDir + "/other_ca.pem"; }

    void setAnswer(const std::string& path, const Answer& answer);
    // A responder answers its path in place of a fixed answer; an empty one removes it.
    // Behaviours pushed for the path still come first, and the responder is not asked then.
    void setResponder(const std::string& path, Responder responder);
    void pushBehaviour(const std::string& path, Behaviour behaviour);
    void setStallMs(int ms) { mStallMs = ms; }

    // GET /files/<name>; a missing file is a 404 with an error page. Chunked files
    // are sent without a length; stalled ones answer only after releaseStalls().
    enum class FileMode { Sized, Chunked, Stalled };
    void addFile(const std::string& name, const std::string& bytes, FileMode mode = FileMode::Sized);
    // GET /api/get/...: a text property list with these string entries.
    void setDefinitions(const std::map<std::string, std::string>& entries);
    void setDefinitionsRaw(const std::string& body);
    // Answers the client's loading chain: empty definitions, `accountId` for a generated
    // account, no new configurations and no content packages.
    void answerStartUp(const std::string& accountId);
    // "proto_gs_api/chat/get_credentials", and the history of one room: an answer to
    // "proto_gs_api/chat/get_chat_history" whose "chat_jid" is `roomJid`.
    void answerChatCredentials(const ChatCredentials& credentials);
    void setChatHistory(const std::string& roomJid, const std::vector<ChatHistoryEntry>& entries);

    std::vector<ReceivedRequest> received() const;
    // Hands over what was recorded since the last call and forgets it (a long-running
    // server that prints its requests keeps no history).
    std::vector<ReceivedRequest> takeReceived();
    std::vector<Download> downloads() const;
    std::vector<std::string> definitionRequests() const;  // path with query
    int count(const std::string& path) const;

    // One game request as a POST to `path` (with its leading '/') brings it, without the
    // network: checked, recorded, its batch's new actions through the ledger, and answered
    // by the path's behaviour, responder or answer. A refused request has no answer; a
    // repeated batch gets an empty successful one. Every POST is served this way.
    struct Handled {
        ReceivedRequest request;
        Behaviour behaviour = Behaviour::Normal;
        Answer answer;
    };
    Handled handle(const std::string& path, const std::string& contentType, const std::string& userAgent,
                   const std::string& body);

    // Forgets answers, responders, behaviours, files, definitions and everything recorded.
    void reset();

    // Releases every stalled answer at once.
    void releaseStalls();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    ActionLedger mActions;
    std::string mDir;
    int mPort = 0;
    int mStallMs = 20000;
    std::thread mThread;
};

// The responders one side of the server (attacks, rewards, ...) installs, each under its
// path, removed again when the side goes. Requests name a path with its leading "/"; the
// server looks it up without, so a path here is given without it.
class ServerSide {
public:
    explicit ServerSide(GsTestServer& server) : mServer(server) {}
    ~ServerSide();
    ServerSide(const ServerSide&) = delete;
    ServerSide& operator=(const ServerSide&) = delete;

    void answer(const std::string& path, Responder responder);
    GsTestServer& server() const { return mServer; }

private:
    GsTestServer& mServer;
    std::vector<std::string> mPaths;
};

}  // namespace test
