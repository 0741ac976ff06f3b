#pragma once
// A script test whose bindings reach the local HTTPS game server: the request client on
// the game-API queue, a game-API handler whose script records every call it gets, and
// readers of what the server received.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/tools/lua_support/GameApiHandler.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"
#include "tests/support/ServedClient.h"
#include "user_actions.pb.h"

namespace lua_support_test {

inline constexpr const char* kApplyActionsPath = "proto_gs_api/star_base/owner/apply_actions";

class ServerScriptTest : public test::ServedClientTest<ScriptTest> {
protected:
    void SetUp() override {
        ServedClientTest::SetUp();
        if (HasFatalFailure()) return;
        // Records every handler call in the global "calls" as "name(arg,arg)".
        ASSERT_TRUE(run(R"lua(
calls = {}
function luaCreateGameAPIEventHandler()
  local h = {}
  setmetatable(h, {__index = function(_, name)
    return function(_, ...)
      local parts = {}
      for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
      calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
    end
  end})
  return h
end
)lua"));
    }
    void TearDown() override {
        mHandler.detach();
        ServedClientTest::TearDown();
    }

    // The request client on the local server, with the game-API queue of the profile;
    // the action batches are taken.
    void startClient() {
        ServedClientTest::startClient();
        server->setAnswer(kApplyActionsPath, {.body = ""});
    }
    // The handler calls so far, space-separated.
    std::string calls() { return eval("table.concat(calls, ' ')"); }
    // The names of the actions the server received, in order.
    std::vector<std::string> sentActions() const {
        std::vector<std::string> out;
        for (const auto& action : sentActionRecords()) out.push_back(action.name());
        return out;
    }
    // The same actions whole.
    std::vector<game_logic::user_actions::StarBaseUserAction> sentActionRecords() const {
        std::vector<game_logic::user_actions::StarBaseUserAction> out;
        for (const test::ReceivedRequest& r : server->received()) {
            if (r.path != kApplyActionsPath) continue;
            for (const auto& [key, value] : r.params)
                if (!out.emplace_back().ParseFromString(value)) out.pop_back();
        }
        return out;
    }

    lua_support::GameApiHandler mHandler;
};

}  // namespace lua_support_test
