#pragma once
// What the user-action tests share: the queue's clocks and current star base under the
// test's hand, update queues 9 and 10 as the game creates them, a record of every
// server-error event (129), and the action records of a batch decoded.

#include <cstdint>
#include <string>
#include <vector>

#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tools/gs_server/GsTestServer.h"
#include "user_actions.pb.h"

namespace action_test {

using Record = game_logic::user_actions::StarBaseUserAction;

extern int64_t gServerNow;
extern int64_t gLocalNow;
extern gameAPI::protocol::CurrentStarBase gBase;

struct ServerError {
    GSRequest* request = nullptr;
    GSQueue* queue = nullptr;
    int status = -1;
    int errorCode = 0;
    std::string url;
    std::string errorTitle;
    std::string errorMessage;
};
std::vector<ServerError>& serverErrors();

// After the update manager exists: queues 9 and 10, the test clocks, an own base that
// has started, the queue's state forgotten.
void start();
// Drops whatever the queue still holds and takes the test's hooks back.
void stop();

std::vector<Record> decode(const gs_protocol::KeyValues& batch);
std::vector<Record> decode(const test::ReceivedRequest& request);
std::string hex(const std::string& bytes);

}  // namespace action_test
