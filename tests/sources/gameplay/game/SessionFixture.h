#pragma once
// The game session on the star base fixture: a data root of the test's own whose
// "scripts/GameLogic.lua" notes every call the session makes into the scripts, the
// configuration and content modules, the update queues the game root would make, and the
// session's script hooks; the platform's alert and the game root's restart are recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace session_test {

class SessionTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the script text in the session's state (false after an error).
    bool run(const std::string& code);
    // The calls the scripts noted since the last call.
    std::vector<std::string> takeCalls();
    // Whether `call` was noted (without taking the calls).
    bool noted(const std::string& call);
    // The value of a script expression as text.
    std::string eval(const std::string& expr);

    // The fixture's own base with records added, loaded as the current base and left
    // out of its update queue, in `mode` (1 own, 2 guest, 3 attack as the server numbers them).
    gameAPI::StarBase& loadSessionBase(game_logic::profile_data::ProfileData profile, int serverMode = 1);
    // The next frame of every update queue.
    void frame(float dt = 0.02f);
    // Event 130 with the current base, then one frame with the window active.
    void arrive();
    // A document of the configuration module from its text form.
    void setConfig(uint32_t index, const std::string& plistBody);

    // The documents root of the test's files.
    static std::string documentsRoot();

public:
    // Events the session posts, by id, in order.
    std::vector<uint8_t> posted;
    static SessionTest* current;
    static int restarts;
    static std::vector<std::string> alerts;
};

}  // namespace session_test
