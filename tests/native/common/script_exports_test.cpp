// Scripts drive the exports of engine services, localization, the account, the engine's
// flags, the game center and text case, with and without the platform's hooks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/localization.h"
#include "common/script/account_exports.h"
#include "common/script/consent_exports.h"
#include "common/script/engine_exports.h"
#include "common/script/game_center_exports.h"
#include "common/script/localization_exports.h"
#include "common/script/notification_exports.h"
#include "core/event.h"
#include "core/platform_callbacks.h"
#include "tests/native/common/config_fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"
#include "tools/performance_tester/performance_tester.h"
#include "tools/performance_tester/script/performance_tester_exports.h"

namespace {

constexpr const char* kRoot = "script_exports_data";

std::vector<std::string> gHookCalls;

class CommonScriptExports : public ::testing::Test {
protected:
    void SetUp() override {
        EventManager::instance()->setEnabled(true);
        std::filesystem::create_directories(test::freshFolder(kRoot) / "strings");
        test::writeFile(std::string(kRoot) + "/strings/strings_rus.txt", "IDS_HELLO;Privet\n");
        test::writeFile(std::string(kRoot) + "/strings/strings_eng.txt", "IDS_HELLO;Hello\nIDS_ONLY_ENG;Eng\n");
        test::initStorages(kRoot);
        localization::init();
        gHookCalls.clear();
        clearPlatformCallbacks();
        registerPerformanceTesterExports();
        registerNotificationExports();
        registerConsentExports();
        registerLocalizationExports();
        registerAccountExports();
        registerEngineFlagExports();
        registerEngineVersionExport();
        registerGameCenterExports();
        registerTextCaseExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        clearPlatformCallbacks();
        localization::shutdown();
        file::shutdown();
        EventManager::instance()->setEnabled(false);
    }

    std::string eval(const std::string& expr) { return script.eval(expr); }
    test::ScriptRunner script;
};

TEST_F(CommonScriptExports, PlatformServicesGiveFalseWithoutHooksAndPassValuesThroughHooks) {
    const char* calls[] = {
        "notification_scheduleLocalNotification('a', 'b', 1, 2, true, false, 'c')",
        "notification_cancelLocalNotification(3)",
        "notification_cancelAllLocalNotifications()",
        "platform_consentHasFlag(ConsentFlag.HasAcceptedAdvertising)",
        "consent_showPreferences()",
    };
    for (const char* c : calls) EXPECT_EQ(eval(c), "false") << c;

    gPlatformCallbacks.scheduleLocalNotification = [](const char* t1, const char* t2, int32_t n1, int32_t n2, bool f1,
                                                      bool f2, const char* t3) {
        gHookCalls.push_back(std::string(t1) + t2 + std::to_string(n1) + std::to_string(n2) + (f1 ? "T" : "F") +
                             (f2 ? "T" : "F") + t3);
        return true;
    };
    gPlatformCallbacks.cancelLocalNotification = [](int32_t id) { gHookCalls.push_back("cancel" + std::to_string(id)); };
    gPlatformCallbacks.cancelAllLocalNotifications = [] { gHookCalls.push_back("cancelAll"); };
    gPlatformCallbacks.consentHasFlag = [](int32_t flag) { return flag == 1; };
    gPlatformCallbacks.showConsentPreferences = [] { return true; };
    EXPECT_EQ(eval(calls[0]), "true");
    EXPECT_EQ(eval(calls[1]), "true");
    EXPECT_EQ(eval(calls[2]), "true");
    EXPECT_EQ(eval(calls[3]), "true");
    EXPECT_EQ(eval("platform_consentHasFlag(ConsentFlag.IsGDPRShown)"), "false");
    EXPECT_EQ(eval(calls[4]), "true");
    EXPECT_EQ(gHookCalls, (std::vector<std::string>{"ab12TFc", "cancel3", "cancelAll"}));

    struct Case {
        const char* expr;
        const char* value;
    } constants[] = {{"ConsentFlag.IsConsentRequired", "0"},
                     {"ConsentFlag.HasAcceptedPersonalizedAdvertising", "2"},
                     {"ConsentFlag.CanShowConsentPreferences", "4"}};
    for (const Case& c : constants) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
}

TEST_F(CommonScriptExports, PerformanceScores) {
    performance_tester::reset();
    EXPECT_EQ(eval("performance_tester_getMemoryScore()"), std::to_string(int(performance_tester::getMemoryScore())));
    EXPECT_EQ(eval("type(performance_tester_getCpuScore())"), "number");
}

TEST_F(CommonScriptExports, ScriptsSwitchLanguagesAndReadStrings) {
    struct Case {
        const char* expr;
        const char* value;
    } constants[] = {{"lEnglish", "0"}, {"lRussian", "1"}, {"lPolish", "14"}, {"numLanguages", "18"},
                     {"lThailand", "nil"}};
    for (const Case& c : constants) EXPECT_EQ(eval(c.expr), c.value) << c.expr;

    EXPECT_EQ(eval("localization_setLanguage(lRussian, true)"), "false") << "not offered yet";
    script.run("localization_setLanguageSupported(lRussian, true)");
    EXPECT_EQ(eval("localization_setLanguage(lRussian, true)"), "true");
    EXPECT_EQ(eval("localization_getLanguage()"), "1");
    struct Case2 {
        const char* expr;
        const char* value;
    } cases[] = {
        {"localization_resolveName('bg_lng.png')", "bg_rus.png"},
        {"localization_resolveName('a_lng_lng')", "a_rus_rus"},
        {"localization_resolveName('plain.png')", "plain.png"},
        {"localization_getString('IDS_HELLO', 'x')", "Privet"},
        {"localization_getString('IDS_NONE', 'fallback')", "fallback"},
        {"localization_getString('IDS_NONE', nil)", "nil"},
        {"localization_hasString('IDS_HELLO')", "true"},
        {"localization_hasString('IDS_NONE')", "false"},
        {"localization_getLanguageName(lRussian)", localization::getLanguageName(localization::lRussian)},
        {"localization_getLanguageByName('klingon')", "18"},
        {"localization_getLanguageByName(localization_getLanguageName(lGerman))", "2"},
    };
    for (const Case2& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;

    EXPECT_EQ(eval("localization_isLanguageSupported(lKorean)"), "false");
    script.run("localization_setLanguageSupported(lKorean, true)");
    EXPECT_EQ(eval("localization_isLanguageSupported(lKorean)"), "true");
    EXPECT_EQ(eval("localization_reloadStrings()"), "true");
}

TEST_F(CommonScriptExports, AccountEngineFlagsGameCenterAndTextCase) {
    account::_setAuthenticatedID("acct-1234", false);
    EXPECT_EQ(eval("account_getId()"), "acct-1234");
#ifdef KORVESSA_DEVELOPER_TOOLS
    script.run("account_debugSetAccountId('acct-9999')");
    EXPECT_EQ(eval("account_getId()"), "acct-9999");
    EXPECT_EQ(eval("isDebugTest()"), "true");
#else
    EXPECT_EQ(eval("account_debugSetAccountId"), "nil");
    EXPECT_EQ(eval("isDebugTest()"), "false");
#endif
    for (const char* f : {"isAndroidApp()", "isWebApp()", "isSteamApp()", "GameCenter_isLoggedIn()"})
        EXPECT_EQ(eval(f), "false") << f;
    EXPECT_EQ(eval("engine_getEngineGsAppVersion()"), "5.0.18");

    EXPECT_EQ(eval("isFullScreen()"), "true") << "without a hook";
    static bool full = false;
    gPlatformCallbacks.isFullScreen = [] { return full; };
    gPlatformCallbacks.setFullScreen = [](bool on) { full = on; };
    EXPECT_EQ(eval("isFullScreen()"), "false");
    script.run("setFullScreen(true)");
    EXPECT_EQ(eval("isFullScreen()"), "true");

    test::LogCapture cap;
    EXPECT_EQ(eval("GameCenter_login()"), "false");
    EXPECT_TRUE(cap.contains("Fail to login to Game Center! Unknown error!"));
    EXPECT_EQ(eval("GameCenter_showAchievementsUI()"), "false");
    EXPECT_TRUE(cap.contains("To show achievements UI you must login first!"));
    EXPECT_EQ(eval("GameCenter_getPlayerName()"), "");
    EXPECT_TRUE(cap.contains("Request Player Name without logged in!"));

    EXPECT_EQ(eval("tools_stringToLower('AbC-1')"), "abc-1");
    EXPECT_EQ(eval("tools_stringToUpper('AbC-1')"), "ABC-1");
    EXPECT_EQ(eval("tools_stringToLower(nil)"), "");
}

#ifdef KORVESSA_DEVELOPER_TOOLS
TEST_F(CommonScriptExports, DoCrashEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(script.run("doCrash()"), "");
}
#endif

}  // namespace
