#include "sources/account/game_account.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/signin/signin.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "lua/luaQuv.h"
#include "network/network_settings.h"
#include "network/stream/network_stream.h"
#include "profile_data.pb.h"
#include "sources/account/script/game_account_exports.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/protocol/migration/account_migration.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

constexpr const char* kOwnId = "acct-own-7";
constexpr const char* kCheck = "proto_gs_api/credentials/facebook/check";
constexpr const char* kConnect = "proto_gs_api/credentials/facebook/connect";

struct AccountHandlerView final : gameAPI::StarBaseView {
    std::vector<std::string> calls;
    bool hasScriptObject() const override { return true; }
    void call(const gameAPI::ScriptCallback& callback, std::initializer_list<gameAPI::ScriptArg>) override {
        calls.emplace_back(callback.name);
    }
    void createBuildingObject(gameAPI::Building&) override {}
    bool createGarbageObject(gameAPI::Garbage&) override { return true; }
    bool createDecorationObject(gameAPI::Decoration&) override { return true; }
};

account::SignInHooks::LoginResult gLogin = nullptr;
int gLogins = 0;
int gLogouts = 0;
bool gDefinitions = false;
std::vector<std::string> gAccountSwitches;

test::Answer accountPlistAnswer(const std::string& entries) {
    return {.body = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n"};
}

std::string exists(const std::string& accountId, int rank, const std::string& name) {
    return "<key>status</key><string>exists</string><key>account_id</key><string>" + accountId +
           "</string><key>profile_info</key><dict><key>name</key><string>" + name +
           "</string><key>rank</key><integer>" + std::to_string(rank) + "</integer></dict>";
}

class GameAccountTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        gLogin = nullptr;
        gLogins = gLogouts = 0;
        gDefinitions = false;
        gAccountSwitches.clear();
        test::startTestFiles(nullptr);
        network_settings::Settings s = network_settings::get();
        s.definitionsUrl = server->baseUrl().c_str();
        network_settings::set(s);
        server->setDefinitions({{"account_id", kOwnId}});
        account::SignInHooks hooks;
        hooks.facebookLogin = [](account::SignInHooks::LoginResult onResult) {
            ++gLogins;
            gLogin = onResult;
            return true;
        };
        hooks.facebookLogout = [](void (*)(bool)) {
            ++gLogouts;
            return false;  // ends at once
        };
        account::setSignInHooks(hooks);
        EventManager::instance()->registerCallback(EVENT_DEFINITIONS_ANSWERED, &onDefinitions);
        ASSERT_TRUE(network_stream::init());
        ASSERT_TRUE(startClient(false));
        account::init();
        account::initServices();
        ASSERT_TRUE(pump([] { return gDefinitions; }));
        QueueParams root;
        root.capacity = 16;
        root.name = "VARY_ROOT_QUEUE";
        gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
        gameAPI::accMigration::setHooks({[](const char* id) { gAccountSwitches.emplace_back(id); }});
        game_logic::profile_data::ProfileData profile;
        profile.set_mode(static_cast<game_logic::profile_data::StarBaseEnterMode>(1));
        mBase = std::make_unique<gameAPI::StarBase>(profile, &mView);
        gameAPI::gStarBase = mBase.get();
        game_account::start();
    }
    void TearDown() override {
        game_account::stop();
        gameAPI::gStarBase = nullptr;
        mBase.reset();
        gameAPI::accMigration::setHooks({});
        gDefaultManager->destroyQueue(VARY_ROOT_QUEUE);
        EventManager::instance()->unregisterListener(EVENT_DEFINITIONS_ANSWERED, nullptr, &onDefinitions);
        account::shutdownServices();
        account::shutdown();
        account::setSignInHooks({});
        file::shutdown();
        NetworkTest::TearDown();
    }
    static void onDefinitions(uint8_t, void*) { gDefinitions = true; }

    // Facebook signs in and its check answers with `status`; waits until the game account
    // has done what it does with it.
    void facebookStatus(const std::string& status) {
        server->setAnswer(kCheck, accountPlistAnswer(status));
        ASSERT_TRUE(account::signInService(account::sFacebook));
        const std::string login = "<plist><dict><key>id</key><string>fb-42</string></dict></plist>";
        ASSERT_NE(gLogin, nullptr);
        gLogin(true, login.data(), static_cast<uint32_t>(login.size()));
        settle();
    }
    void settle() {
        ASSERT_TRUE(pump([] {
            const int s = account::getServiceState(account::sFacebook);
            return s != account::ssRequestingStatus && s != account::ssConnecting;
        }));
    }
    int called(const std::string& method) const {
        int n = 0;
        for (const auto& c : mView.calls) n += c == method;
        return n;
    }

    AccountHandlerView mView;
    std::unique_ptr<gameAPI::StarBase> mBase;
};

TEST_F(GameAccountTest, TheOwnAccountConnectsAtOnce) {
    server->setAnswer(kConnect, accountPlistAnswer("<key>result</key><string>already_connect</string>"));
    test::LogCapture log;
    facebookStatus(exists(kOwnId, 30, "Me"));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssConnected);
    EXPECT_TRUE(log.contains("Service '1' connecting automatically to own account"));
    EXPECT_FALSE(game_account::hasServiceAwaiting());
    EXPECT_EQ(server->count(kConnect), 1);
    EXPECT_EQ(called("onAccountServiceHasConnectedBase"), 0);
}

TEST_F(GameAccountTest, AnotherAccountsBaseWaitsAndChangingToItSignsInAgainAfterTheRestart) {
    facebookStatus(exists("acct-other-8", 12, "Orion"));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssStatusReceived);
    ASSERT_TRUE(game_account::hasServiceAwaiting());
    EXPECT_EQ(game_account::getAwaitingService(), account::sFacebook);
    EXPECT_STREQ(game_account::getServiceConnectedBaseAccountId(), "acct-other-8");
    EXPECT_STREQ(game_account::getServiceConnectedBaseName(), "Orion");
    EXPECT_EQ(game_account::getServiceConnectedBaseRank(), 12);
    EXPECT_FALSE(game_account::isServiceConnectedBaseNewEmpty());
    EXPECT_EQ(called("onAccountServiceHasConnectedBase"), 1);
    EXPECT_EQ(server->count(kConnect), 0);

    EXPECT_FALSE(game_account::isGameCenterConnected());
    ASSERT_TRUE(game_account::changeBase());
    EXPECT_TRUE(game_account::isGameCenterConnected());  // the scripts stop asking during the change
    gDefaultManager->update(0.1f);
    EXPECT_EQ(gAccountSwitches, std::vector<std::string>{"acct-other-8"});

    // The game listens to input again after the restart: Facebook signs in once more.
    test::LogCapture log;
    EventManager::instance()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
    EXPECT_TRUE(log.contains("service is 1"));
    EXPECT_EQ(gLogins, 2);
    EXPECT_FALSE(game_account::hasServiceAwaiting());
    EventManager::instance()->sendEvent(EVENT_GAME_LISTENS_TO_INPUT, nullptr);
    EXPECT_EQ(gLogins, 2);
}

TEST_F(GameAccountTest, StatusesThatCannotBeKeptSignOut) {
    struct Case {
        std::string status;
        const char* assertion;
    };
    const Case cases[] = {
        {exists("acct-other-9", 0, "Nobody"), "isNewEmpty || (rank > 0 && name && *name)"},
        {"<key>status</key><string>banned</string>", "!\"Unknown service status!\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        test::LogCapture log;
        const int logouts = gLogouts;
        facebookStatus(c.status);
        EXPECT_TRUE(log.asserted(c.assertion));
        EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);
        EXPECT_EQ(gLogouts, logouts + 1);
        EXPECT_FALSE(game_account::hasServiceAwaiting());
    }
    EXPECT_EQ(called("onAccountServiceHasConnectedBase"), 0);
}

TEST_F(GameAccountTest, ANewIdentityWaitsAsANewEmptyBaseUnlessItMayConnectItself) {
    facebookStatus("<key>status</key><string>not_exists</string><key>new_account_id</key><string>acct-new-1</string>");
    ASSERT_TRUE(game_account::hasServiceAwaiting());
    EXPECT_TRUE(game_account::isServiceConnectedBaseNewEmpty());
    EXPECT_STREQ(game_account::getServiceConnectedBaseAccountId(), "acct-new-1");
    EXPECT_EQ(game_account::getServiceConnectedBaseRank(), 0);

    // Cancelled: signed out and forgotten.
    EXPECT_TRUE(game_account::cancelServiceAwaiting());
    EXPECT_FALSE(game_account::hasServiceAwaiting());
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);

    server->setAnswer(kConnect, accountPlistAnswer("<key>result</key><string>success_connect</string>"));
    test::LogCapture log;
    facebookStatus("<key>status</key><string>not_exists</string><key>can_auto_connect</key><true/>");
    EXPECT_TRUE(log.contains("Service '1' connecting automatically"));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssConnected);
    EXPECT_TRUE(game_account::isFacebookConnected());
    EXPECT_FALSE(game_account::hasServiceAwaiting());
}

TEST_F(GameAccountTest, OnlyItsServicesCountAndNothingAwaitingRefusesTheChoices) {
    test::LogCapture log;
    // Steam's status is not this module's business, even a strange one.
    account::_setServiceState(account::sSteam, account::ssStatusReceived);
    EXPECT_TRUE(log.assertions().empty());
    EXPECT_FALSE(game_account::hasServiceAwaiting());

    EXPECT_FALSE(game_account::changeBase());
    EXPECT_FALSE(game_account::cancelServiceAwaiting());
    EXPECT_EQ(log.count("hasServiceAwaiting()"), 2);
    gDefaultManager->update(0.1f);
    EXPECT_TRUE(gAccountSwitches.empty());

    // A second setup replaces the first, with a warning.
    ASSERT_TRUE(game_account::setupBaseInfo(account::sYandex, "acct-a", false, 3, "A"));
    ASSERT_TRUE(game_account::setupBaseInfo(account::sGameCenter, "acct-b", false, 4, "B"));
    EXPECT_TRUE(log.contains("Setuping base info, but it already exists! Clear and setup new..."));
    EXPECT_EQ(game_account::getAwaitingService(), account::sGameCenter);
    EXPECT_FALSE(game_account::setupBaseInfo(account::sYandex, "acct-c", false, 5, nullptr));
    EXPECT_FALSE(game_account::hasServiceAwaiting());
}

TEST_F(GameAccountTest, ScriptGlobalsReadTheRecordAndDriveFacebook) {
    registerGameAccountExports();
    luaQuv::create();
    lua_State* L = gLuaState;
    auto eval = [L](const char* code) {
        if (luaL_dostring(L, code) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_toboolean(L, -1) ? "true" : "false";
        lua_settop(L, 0);
        return out;
    };
    EXPECT_EQ(eval("return game_account_hasServiceAwaiting()"), "false");
    EXPECT_EQ(eval("return game_account_changeBase()"), "false");
    ASSERT_TRUE(game_account::setupBaseInfo(account::sFacebook, "acct-s", false, 21, "Vega"));
    EXPECT_EQ(eval("return game_account_hasServiceAwaiting()"), "true");
    EXPECT_EQ(eval("return game_account_getServiceConnectedBaseName()"), "Vega");
    EXPECT_EQ(eval("return game_account_getServiceConnectedBaseRank()"), "21");
    EXPECT_EQ(eval("return game_account_isServiceConnectedBaseNewEmpty()"), "false");
    EXPECT_EQ(eval("return game_account_isFacebookConnected()"), "false");
    EXPECT_EQ(eval("return game_account_signinFacebook()"), "true");
    EXPECT_EQ(gLogins, 1);
    EXPECT_EQ(eval("return game_account_signoutFacebook()"), "true");
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);
    EXPECT_EQ(eval("game_account_loginGameCenter() return game_account_isGameCenterConnected()"), "false");
    eval("game_account_showAchievementsUI()");
    EXPECT_EQ(eval("return game_account_cancelServiceAwaiting()"), "true");
    EXPECT_EQ(eval("return game_account_hasServiceAwaiting()"), "false");
    luaQuv::close();
}

}  // namespace
