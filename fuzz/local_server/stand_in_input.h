#pragma once
// One input of the local_server fuzz target, shared with its seed tool. The first byte
// picks what the stand-in game server reads:
//   0: a session: its dates state file, then game requests as they arrive over HTTPS,
//      checked (envelope, client information, signature) and answered by the stand-in's
//      responders that read them (own base with its calendar and missions, attacks,
//      dates), fresh for each input;
//   1: action batches through the ledger of applied action numbers into the kept base, as
//      the server hands them on;
//   2: the kept base's file, then a batch on the base it holds, its calendar and missions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz::stand_in {

// The server's signing key in the target; seeds are signed with it.
constexpr const char* kSigningKey = "fuzz-key";

// The paths a session's request may name, by index (each with a responder).
const std::vector<std::string>& requestPaths();

struct SessionRequest {
    size_t path;  // index into requestPaths()
    std::string envelope;
};

// A session input: mode byte, the state file's length (2 bytes, least significant first)
// and bytes, then per request its path index, its envelope's length and the envelope.
std::string sessionInput(const std::string& datesState, const std::vector<SessionRequest>& requests);

// What an input reached, for the seed check.
struct Reach {
    struct Request {
        size_t path;
        std::string problem;  // why the server refused it; empty when it passed every check
        bool answered;        // passed and answered with success
        std::string refusal;  // the error title of an answer without success
    };
    std::vector<Request> requests;
    bool datesStateRead = false;
    bool datesStateSetAside = false;  // a broken state file, by the stand-in's own start
    int savesTaken = 0;
};

// Once per process: the log quiet, the file roots, the configuration documents.
void init(const char* dataDir);
// Aborts when an invariant breaks; `reach`, when given, hears what the input reached.
void run(const uint8_t* data, size_t size, Reach* reach = nullptr);

}  // namespace fuzz::stand_in
