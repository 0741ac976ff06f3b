// The game root's script globals: support and report mails through the mail hook (and the
// notice with the support address without one), opening only web and mail addresses,
// quitting, start-up facts and the texture questions.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "graphics/TextureLoaders/TextureLoader.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/root/script/root_exports.h"
#include "sources/root/support_mail.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptRunner.h"

namespace fs = std::filesystem;

namespace {

struct Mail {
    std::string to, subject, body;
};
std::vector<Mail> gMails;
bool gMailWorks = true;
std::vector<std::string> gAlerts, gOpened;
int gExits = 0;

bool deviceParam(int number, char* out, unsigned size) {
    const char* v = number == 0 ? "PC" : number == 1 ? "Linux" : number == 2 ? "6.1" : nullptr;
    if (!v) return false;
    snprintf(out, size, "%s", v);
    return true;
}

class RootExports : public ::testing::Test {
protected:
    void SetUp() override {
        mRoot = test::startTestFiles(nullptr, test::tfData | test::tfStorage).folder;
        fs::create_directories(mRoot / "data/strings");
        fs::create_directories(mRoot / "storage/texcache/old");
        std::ofstream(mRoot / "data/strings/strings_eng.txt")
            << "IDS_SUPPORT_DESCRIPTION;Describe it\nIDS_SUPPORT_BODY;Thanks\n"
               "IDS_SUPPORT_NO_MAIL;Write to &email please\nIDS_REPORT_SUBJECT;Corporation report\n"
               "IDS_REPORT_BODY;Report\nIDS_REPORT_UID;uid: &uid\nIDS_REPORT_NAME;name: &name\n"
               "IDS_REPORT_DESC;why: &desc\n";
        localization::init();
        ASSERT_TRUE(localization::_setLanguageImpl(localization::lEnglish, true));
        account::_setAuthenticatedID("acct-5", false);
        gMails.clear();
        gAlerts.clear();
        gOpened.clear();
        gExits = 0;
        gMailWorks = true;
        gPlatformCallbacks.getParam = &deviceParam;
        gPlatformCallbacks.sendMail = [](const char* to, const char* subject, const char* body) {
            gMails.push_back({to, subject, body});
            return gMailWorks;
        };
        gPlatformCallbacks.showAlert = [](const char* title, const char* text, void (*)()) {
            gAlerts.push_back(std::string(title) + "|" + text);
        };
        gPlatformCallbacks.openURL = [](const char* url) { gOpened.push_back(url); };
        gPlatformCallbacks.exitApplication = [] { ++gExits; };
        registerRootExports();
        registerTextureModeExports();
        ASSERT_TRUE(script.start());
    }
    void TearDown() override {
        script.stop();
        clearPlatformCallbacks();
        localization::shutdown();
        file::shutdown();
    }
    std::string eval(const std::string& e) { return script.eval(e); }
    fs::path mRoot;
    test::ScriptRunner script;
};

TEST_F(RootExports, SupportMailSubjectsAndBodies) {
    ASSERT_TRUE(script.run("sendSupportEmail(3, nil) sendSupportEmail(7, 'It crashed') sendSupportEmail(1, nil)"));
    ASSERT_EQ(gMails.size(), 3u);
    EXPECT_EQ(gMails[0].to, root::getSupportAddress());
    EXPECT_EQ(gMails[0].subject, "Support request (KRVS v5.0.18) - Game bug");
    const std::string info = "System info: PC, Linux(v6.1)(win32)(rev.20746)\n()\n(acct-5)";
    EXPECT_EQ(gMails[0].body, "\n\n\n\nDescribe it\nThanks\n" + info);
    EXPECT_EQ(gMails[1].subject, "Support request (KRVS v5.0.18)") << "kind 7 has no suffix";
    EXPECT_EQ(gMails[1].body, "\n\n\n\nIt crashed\n\nDescribe it\nThanks\n" + info);
    EXPECT_EQ(gMails[2].subject, "Support request (KRVS v5.0.18) - Didn't receive purchased item");
    EXPECT_TRUE(gAlerts.empty());
}

TEST_F(RootExports, TheSupportMailNamesThePlayerOfTheBaseInView) {
    game_logic::profile_data::ProfileData profile;
    profile.set_mode(game_logic::profile_data::MODE_OWN);
    profile.mutable_player_info()->set_name("Captain Vey");
    {
        test::LogCapture cap;  // a base without configurations complains
        gameAPI::StarBase base(profile);
        gameAPI::gStarBase = &base;
        ASSERT_TRUE(script.run("sendSupportEmail(4, nil)"));
        gameAPI::gStarBase = nullptr;
    }
    ASSERT_EQ(gMails.size(), 1u);
    EXPECT_TRUE(gMails[0].body.ends_with("\n(acct-5)\n(Captain Vey)")) << gMails[0].body;
}

TEST_F(RootExports, WithoutMailTheSupportAddressIsShown) {
    root::setSupportAddress("help@example.org");
    gMailWorks = false;
    ASSERT_TRUE(script.run("sendSupportEmail(4, nil)"));
    ASSERT_EQ(gAlerts.size(), 1u);
    EXPECT_EQ(gAlerts[0], "|Write to help@example.org please");
    gPlatformCallbacks.sendMail = nullptr;
    ASSERT_TRUE(script.run("sendCorporationReportEmail('u1', 'Bad Corp', 'spam')"));
    ASSERT_EQ(gAlerts.size(), 2u);
}

TEST_F(RootExports, CorporationReports) {
    ASSERT_TRUE(script.run("sendCorporationReportEmail('u-17', 'Bad Corp', 'spam')"));
    ASSERT_EQ(gMails.size(), 1u);
    EXPECT_EQ(gMails[0].subject, "Corporation report");
    EXPECT_EQ(gMails[0].body, "\n\n\n\nReport\nuid: u-17\nname: Bad Corp\nwhy: spam");
    test::LogCapture cap;
    ASSERT_TRUE(script.run("sendCorporationReportEmail(nil, 'n', 'd')"));
    EXPECT_TRUE(cap.asserted("withStr"));
    EXPECT_EQ(gMails[1].body, "\n\n\n\nReport\nuid: &uid\nname: n\nwhy: d");
}

TEST_F(RootExports, OnlyWebAndMailAddressesAreOpened) {
    for (const char* url : {"https://korvessa.net/forum", "http://example.org", "mailto:help@example.org", "HTTP://x"})
        ASSERT_TRUE(script.run(std::string("root_openURL('") + url + "')"));
    test::LogCapture cap;
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://x", "https://", "", "https://a\\nb"})
        ASSERT_TRUE(script.run(std::string("root_openURL('") + url + "')"));
    ASSERT_TRUE(script.run("root_openURL(nil)"));
    EXPECT_EQ(gOpened, (std::vector<std::string>{"https://korvessa.net/forum", "http://example.org",
                                                 "mailto:help@example.org", "HTTP://x"}));
    EXPECT_EQ(cap.count("only http, https and mailto addresses are opened"), 7);
}

TEST_F(RootExports, StartUpFactsAndTheTextureQuestions) {
    EXPECT_EQ(eval("root_isNewGameSession()"), "true");
    EXPECT_EQ(eval("root_isNewGameSession()"), "false");
    EXPECT_EQ(eval("root_isFirstGameLaunch()"), "false");
    EXPECT_EQ(eval("root_isUseTopBarForWebVersion()"), "false");
    EXPECT_EQ(eval("root_isSoundSystemValid()"), "false") << "no sound manager";
    EXPECT_EQ(eval("root_logFirebaseEvent('a', 'b', 'c', 'd')"), "d");
    ASSERT_TRUE(script.run("root_exit()"));
    EXPECT_EQ(gExits, 1);
    TextureLoader::setNeed2x(true);
    EXPECT_EQ(eval("TextureMode_need2xUI()"), "true");
    TextureLoader::setNeed2x(false);
    EXPECT_EQ(eval("TextureMode_need2xUI()"), "false");
    EXPECT_EQ(eval("TextureMode_canUse05x()"), TextureLoader::canUse05x() ? "true" : "false");
    ASSERT_TRUE(script.run("root_resetTextureCache()"));
    EXPECT_FALSE(fs::exists(mRoot / "storage/texcache"));
}

}  // namespace
