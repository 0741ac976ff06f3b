// The program's own hooks: a tool function's failure report reaches the analytics'
// exception report (seen here through its crash-reporter hook).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "common/config.h"
#include "core/plist/plist.h"
#include "sources/analytics/game_analytics.h"
#include "sources/tools/game_tools.h"
#include "tests/support/LogCapture.h"

namespace {

std::vector<std::string> gCrashReports;

TEST(ToolErrorReport, GoesToTheAnalyticsExceptionReport) {
    config::init();
    plist::Element* root = plist::createDict("", nullptr);
    plist::Element* flag = plist::createBool("handle_errors", nullptr);
    static_cast<plist::Bool*>(flag)->set(true);
    static_cast<plist::Array*>(plist::Elem(root).addDict("analytics").element())->addValue(flag);
    ASSERT_TRUE(config::set(config::ctConfig, root, simple_string<33>()));
    game_analytics::Hooks hooks;
    hooks.reportCrash = [](const char* msg) { gCrashReports.emplace_back(msg); };
    game_analytics::setHooks(hooks);

    startup::installGameHooks();
    ASSERT_NE(game_tools::getHooks().reportError, nullptr);
    {
        test::LogCapture log;  // no server here: the request itself is refused
        game_tools::getHooks().reportError("Lua Error", "createSprite failed: missing");
    }
    EXPECT_EQ(gCrashReports, std::vector<std::string>{"createSprite failed: missing"});

    game_tools::setHooks({});
    game_analytics::setHooks({});
    config::shutdown();
}

}  // namespace
