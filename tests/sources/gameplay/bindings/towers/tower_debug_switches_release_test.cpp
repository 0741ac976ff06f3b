// The tower shield debug switches in a build without the developer tools: scripts may
// still call them, and every call that would set one is logged and changes nothing.
// This program carries its own tower binding file, compiled without the developer define.
#include <gtest/gtest.h>

#include <string>

#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/script/gameplay_exports.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace {

TEST(TowerDebugSwitchesRelease, SettersAreRefusedAndLogged) {
    registerGameplayExports();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    test::LogCapture log;
    struct Case {
        const char* set;
        const char* read;
        const char* unchanged;
    };
    const Case cases[] = {
        {"debug_logic_setTowerShieldAttackType(2)", "debug_logic_getTowerShieldAttackType()", "0"},
        {"debug_logic_setTowerShieldAttackFor(12, true)", "debug_logic_canUseTowerShieldAttackFor(12)", "false"},
        {"debug_logic_setTowerDisableShieldByAmplifying(true)", "debug_logic_isTowerDisableShieldByAmplifying()",
         "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        log.clear();
        std::string error;
        EXPECT_TRUE(script.run(c.set, &error)) << error;
        EXPECT_EQ(script.eval(c.read), c.unchanged);
        EXPECT_TRUE(log.contains("the tower shield debug switches exist in developer builds only"));
    }
    EXPECT_EQ(debug_logic::getTowerShieldAttackType(), 0);
    EXPECT_FALSE(debug_logic::canUseTowerShieldAttackFor(12));
    script.stop();
}

}  // namespace
