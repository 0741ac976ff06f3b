#include "common/signin/signin.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/account.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "network/network_settings.h"
#include "network/stream/network_stream.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::Answer;
using Pairs = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kOwnId = "acct-own-1";

int gSigninPublisher = account::kWebPublisherNone;
std::map<std::string, std::string> gLaunch;
std::map<std::string, std::string> gWeb;
account::SignInHooks::LoginResult gFacebookCallback = nullptr;
account::SignInHooks::LoginResult gYandexCallback = nullptr;
int gFacebookLogins = 0;
bool gLoginStarts = true;
std::vector<void (*)(bool)> gLogouts;  // the callback of every logout asked
bool gLogoutStarts = true;
// Every event 117 as (service, state after the change).
std::vector<std::pair<int, int>> gChanges;
bool gDefinitions = false;

void recordChange(uint8_t, void* data) {
    const int service = *static_cast<int32_t*>(data);
    gChanges.emplace_back(service, account::getServiceState(service));
}
void recordDefinitions(uint8_t, void*) { gDefinitions = true; }

bool lookup(const std::map<std::string, std::string>& from, const char* name, char* out, unsigned size) {
    auto it = from.find(name);
    if (it == from.end()) return false;
    snprintf(out, size, "%s", it->second.c_str());
    return true;
}

std::string plistBody(const Pairs& entries) {
    std::string body = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : entries) body += "<key>" + key + "</key><string>" + value + "</string>";
    return body + "</dict></plist>\n";
}

class SignInTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        gSigninPublisher = account::kWebPublisherNone;
        gLaunch.clear();
        gWeb.clear();
        gFacebookCallback = gYandexCallback = nullptr;
        gFacebookLogins = 0;
        gLoginStarts = gLogoutStarts = true;
        gLogouts.clear();
        gDefinitions = false;
        test::startTestFiles(nullptr);
        network_settings::Settings s = network_settings::get();
        s.definitionsUrl = server->baseUrl().c_str();
        network_settings::set(s);
        server->setDefinitions({{"account_id", kOwnId}});
        gPlatformCallbacks.getWebPublisher = [] { return gSigninPublisher; };
        gPlatformCallbacks.getLaunchParam = [](const char* name, char* out, unsigned size) {
            return lookup(gLaunch, name, out, size);
        };
        account::SignInHooks hooks;
        hooks.getWebParam = [](const char* name, char* out, unsigned size) { return lookup(gWeb, name, out, size); };
        hooks.facebookLogin = [](account::SignInHooks::LoginResult onResult) {
            ++gFacebookLogins;
            gFacebookCallback = onResult;
            return gLoginStarts;
        };
        hooks.yandexLogin = [](account::SignInHooks::LoginResult onResult) {
            gYandexCallback = onResult;
            return gLoginStarts;
        };
        hooks.facebookLogout = [](void (*onResult)(bool)) {
            gLogouts.push_back(onResult);
            return gLogoutStarts;
        };
        account::setSignInHooks(hooks);
        EventManager::instance()->registerCallback(EVENT_DEFINITIONS_ANSWERED, &recordDefinitions);
        ASSERT_TRUE(network_stream::init());
        ASSERT_TRUE(startClient(false));
        account::init();
        account::initServices();
        ASSERT_TRUE(pump([] { return gDefinitions; }));
        ASSERT_STREQ(account::getId(), kOwnId);
        gChanges.clear();
        EventManager::instance()->registerCallback(EVENT_ACCOUNT_SERVICE_CHANGED, &recordChange);
    }

    void TearDown() override {
        EventManager::instance()->unregisterListener(EVENT_ACCOUNT_SERVICE_CHANGED, nullptr, &recordChange);
        EventManager::instance()->unregisterListener(EVENT_DEFINITIONS_ANSWERED, nullptr, &recordDefinitions);
        account::shutdownServices();
        account::shutdown();
        account::setSignInHooks({});
        gPlatformCallbacks.getWebPublisher = nullptr;
        gPlatformCallbacks.getLaunchParam = nullptr;
        file::shutdown();
        NetworkTest::TearDown();
    }

    void answer(const std::string& path, const Pairs& entries) { server->setAnswer(path, {.body = plistBody(entries)}); }
    void answerConnect(const std::string& service, const Pairs& entries) {
        answer("proto_gs_api/credentials/" + service + "/connect", entries);
    }
    bool settle(int service) {
        return pump([service] {
            const int s = account::getServiceState(service);
            return s != account::ssConnecting && s != account::ssRequestingStatus;
        });
    }
    Pairs lastParams(const std::string& path) {
        Pairs out;
        for (const auto& r : server->received())
            if (r.path == path) out = r.params;
        return out;
    }
    static std::string param(const Pairs& params, const std::string& key) {
        for (const auto& [k, v] : params)
            if (k == key) return v;
        return "<none>";
    }
    std::vector<std::string> credentialPaths() {
        std::vector<std::string> out;
        for (const auto& r : server->received())
            if (r.path.rfind("proto_gs_api/credentials/", 0) == 0 && r.path.find("/init/") == std::string::npos)
                out.push_back(r.path);
        return out;
    }
};

TEST_F(SignInTest, FacebookLoginIsCheckedThenItsConnectMovesThePlayerToTheAccountThatOwnsIt) {
    answer("proto_gs_api/credentials/facebook/check",
           {{"status", "exists"}, {"account_id", "acct-other-2"}, {"can_auto_connect", "false"}});
    answerConnect("facebook", {{"result", "reference_already_exists"}, {"exists_account_id", "acct-other-2"}});
    test::LogCapture log;

    ASSERT_TRUE(account::signInService(account::sFacebook));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssSigningIn);
    EXPECT_TRUE(account::signInService(account::sFacebook));  // the open login is not started again
    EXPECT_EQ(gFacebookLogins, 1);
    EXPECT_TRUE(log.contains("Service 'Facebook' already signing in."));

    const std::string login = plistBody({{"id", "fb-100"}, {"name", "Ann"}, {"email", "ann@example.org"}, {"token", "tok-9"}});
    gFacebookCallback(true, login.data(), static_cast<uint32_t>(login.size()));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssRequestingStatus);
    EXPECT_FALSE(account::signInService(account::sFacebook));
    EXPECT_TRUE(log.contains("Fail to sign in service 'Facebook', request is in progress."));
    ASSERT_TRUE(settle(account::sFacebook));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssStatusReceived);
    EXPECT_EQ(param(lastParams("proto_gs_api/credentials/facebook/check"), "player_id"), "fb-100");
    EXPECT_STREQ(account::getServiceStatus(account::sFacebook).get("status").getString(""), "exists");

    ASSERT_TRUE(account::connectService(account::sFacebook));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssConnecting);
    ASSERT_TRUE(settle(account::sFacebook));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssConnected);
    EXPECT_STREQ(account::getId(), "acct-other-2");
    EXPECT_STREQ(account::getServiceUserName(account::sFacebook), "Ann");
    const Pairs sent = lastParams("proto_gs_api/credentials/facebook/connect");
    EXPECT_EQ(sent, (Pairs{{"fid", "fb-100"}, {"token", "tok-9"}, {"display_name", "Ann"}, {"email", "ann@example.org"},
                           {"rewrite", "False"}}));
    // Account ids reach the log masked only.
    EXPECT_TRUE(log.contains("Account changing from 'acct\xE2\x80\xA6' to 'acct\xE2\x80\xA6' by connected service 'Facebook'"));
    EXPECT_FALSE(log.contains("acct-other-2"));
    EXPECT_FALSE(log.contains(kOwnId));

    // Every step was announced: SigningIn, RequestingStatus, StatusReceived, Connecting,
    // then the account switch drops it and the verdict connects it.
    const std::vector<std::pair<int, int>> facebook = [] {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : gChanges)
            if (c.first == account::sFacebook) out.push_back(c);
        return out;
    }();
    const std::vector<int> states = {account::ssSigningIn,   account::ssRequestingStatus, account::ssStatusReceived,
                                     account::ssConnecting,  account::ssDisconnected,     account::ssConnected};
    ASSERT_EQ(facebook.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) EXPECT_EQ(facebook[i].second, states[i]) << i;

    // The account file keeps the connection and the name.
    account::_setAuthenticatedID("someone-else", false);
    ASSERT_TRUE(account::_load());
    EXPECT_STREQ(account::getId(), "acct-other-2");
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssConnected);
    EXPECT_STREQ(account::getServiceUserName(account::sFacebook), "Ann");
    for (int s = 0; s < account::numServices; ++s)
        if (s != account::sFacebook) EXPECT_EQ(account::getServiceState(s), account::ssDisconnected) << s;
}

TEST_F(SignInTest, ConnectVerdictsDecideTheStateAndTheAccount) {
    struct Case {
        Pairs answer;
        bool failed;
        int state;
        const char* accountAfter;
    };
    const Case cases[] = {
        {{{"result", "success_connect"}}, false, account::ssConnected, kOwnId},
        {{{"result", "success_rewrite"}}, false, account::ssConnected, kOwnId},
        {{{"result", "already_connect"}}, false, account::ssConnected, kOwnId},
        {{{"result", "reference_already_exists"}}, false, account::ssDisconnected, kOwnId},
        {{{"result", "something_new"}}, false, account::ssDisconnected, kOwnId},
        {{}, true, account::ssDisconnected, kOwnId},
        {{{"result", "new_empty_reference"}}, false, account::ssConnected, ""},
    };
    gSigninPublisher = account::wpVK;
    gWeb = {{"viewer_id", "vk-5"}, {"auth_key", "key-5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.empty() ? "failed" : c.answer[0].second);
        account::_setAuthenticatedID(kOwnId, false);
        account::_setServiceState(account::sOk, account::ssConnected);
        if (c.failed) {
            Answer failed;
            failed.success = false;
            failed.errorCode = 4242;
            failed.errorTitle = "Error";
            failed.errorMessage = "no such user";
            server->setAnswer("proto_gs_api/credentials/vk/connect", failed);
        } else {
            answerConnect("vk", c.answer);
        }
        test::LogCapture log;
        ASSERT_TRUE(account::connectService(account::sVK));
        ASSERT_TRUE(settle(account::sVK));
        EXPECT_EQ(account::getServiceState(account::sVK), c.state);
        EXPECT_STREQ(account::getId(), c.accountAfter);
        // A new empty account leaves no other service connected.
        EXPECT_EQ(account::getServiceState(account::sOk),
                  *c.accountAfter ? account::ssConnected : account::ssDisconnected);
        if (c.failed)
            EXPECT_TRUE(log.contains("Request for connect service 'VK' was failed and return error code '4242' and msg "
                                     "'no such user'"));
        account::signOutService(account::sVK);
    }
    EXPECT_EQ(param(lastParams("proto_gs_api/credentials/vk/connect"), "player_id"), "vk-5");
    EXPECT_EQ(param(lastParams("proto_gs_api/credentials/vk/connect"), "auth_key"), "key-5");
}

TEST_F(SignInTest, EveryWebPublisherSignsInWithItsOwnParameters) {
    struct Case {
        int service;
        int publisher;
        std::map<std::string, std::string> launch;
        std::map<std::string, std::string> web;
        const char* path;
        Pairs sent;
    };
    const Case cases[] = {
        {account::sFacebook, account::wpFacebook, {{"uid", "fb-7"}, {"name", "Bo"}, {"email", "b@x"}, {"token", "t"}}, {},
         "facebook", {{"fid", "fb-7"}, {"token", "t"}, {"display_name", "Bo"}, {"email", "b@x"}}},
        {account::sKongregate, account::wpKongregate,
         {{"is_guest", "false"}, {"user_id", "k-1"}, {"auth_token", "kt"}, {"user_name", "Kay"}}, {}, "kongregate",
         {{"user_id", "k-1"}, {"auth_token", "kt"}, {"display_name", "Kay"}}},
        {account::sArmorGames, account::wpArmorGames, {{"user_id", "ag-1"}}, {}, "armorgames", {{"user_id", "ag-1"}}},
        {account::sVK, account::wpVK, {}, {{"viewer_id", "vk-1"}}, "vk", {{"player_id", "vk-1"}, {"auth_key", ""}}},
        {account::sRambler, account::wpRambler, {},
         {{"user_id", "r-1"}, {"game_id", "g"}, {"slug", "s"}, {"timestamp", "99"}, {"sig", "signature-1"}}, "rambler",
         {{"player_id", "r-1"}, {"game_id", "g"}, {"slug", "s"}, {"timestamp", "99"}, {"sig", "signature-1"}}},
        {account::sFotostrana, account::wpFotostrana, {}, {{"viewerId", "fs-1"}}, "fotostrana", {{"player_id", "fs-1"}}},
        {account::sRBKgames, account::wpRBKgames, {{"user_id", "rbk-1"}}, {}, "rbkgames", {{"player_id", "rbk-1"}}},
        {account::sForgamer, account::wpForgamer, {{"user_id", "fg-1"}}, {}, "forgamer", {{"player_id", "fg-1"}}},
        {account::sMailru, account::wpMailru, {{"uid", "m-1"}}, {}, "mailru", {{"player_id", "m-1"}}},
        {account::sChrome, account::wpChrome, {{"player_id", "c-1"}}, {}, "webstore", {{"player_id", "c-1"}}},
        {account::sOk, account::wpOk, {}, {{"logged_user_id", "ok-1"}}, "ok", {{"player_id", "ok-1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        gSigninPublisher = c.publisher;
        gLaunch = c.launch;
        gWeb = c.web;
        answerConnect(c.path, {{"result", "success_connect"}});
        test::LogCapture log;
        ASSERT_TRUE(account::signInService(c.service));
        ASSERT_TRUE(settle(c.service));
        EXPECT_EQ(account::getServiceState(c.service), account::ssConnected);
        Pairs expected = c.sent;
        expected.emplace_back("rewrite", "False");
        EXPECT_EQ(lastParams(std::string("proto_gs_api/credentials/") + c.path + "/connect"), expected);
        if (c.service == account::sRambler) EXPECT_FALSE(log.contains("signature-1"));
    }
    EXPECT_EQ(gFacebookLogins, 0);  // a publisher's Facebook needs no login
}

TEST_F(SignInTest, MissingIdentitiesAreRefusedWithoutARequest) {
    struct Case {
        int service;
        int publisher;
        std::map<std::string, std::string> launch;
        const char* message;
        bool dropsToDisconnected;  // Kongregate and Armor Games leave the state alone
    };
    const Case cases[] = {
        {account::sKongregate, account::wpKongregate, {{"user_id", "k"}, {"auth_token", "t"}},
         "Fail to connect Kongregate publisher, because user is Guest!", false},
        {account::sKongregate, account::wpKongregate, {{"is_guest", "true"}, {"user_id", "k"}, {"auth_token", "t"}},
         "Fail to connect Kongregate publisher, because user is Guest!", false},
        {account::sKongregate, account::wpKongregate, {{"is_guest", "false"}, {"user_id", "k"}},
         "Fail to connect Kongregate publisher, because user_id or auth_token are invalid!", false},
        {account::sKongregate, account::wpArmorGames, {{"is_guest", "false"}, {"user_id", "k"}, {"auth_token", "t"}},
         "Fail to connect Kongregate publisher, because web publisher is not kongregate!", false},
        {account::sArmorGames, account::wpArmorGames, {}, "Fail to connect Armor Games publisher, because user_id is invalid!",
         false},
        {account::sMailru, account::wpMailru, {}, "Fail to connect Mailru service, because player ID is empty!", true},
        {account::sRBKgames, account::wpForgamer, {{"user_id", "x"}},
         "Fail to connect RBKgames service, because user ID is empty!", true},
        {account::sRambler, account::wpRambler, {}, "Fail to connect RAMBLER service, because params is invalid!", true},
        {account::sFacebook, account::wpFacebook, {{"name", "n"}}, "Fail to connect Facebook service, because fbId is empty!",
         true},
        {account::sYandex, account::wpYandex, {}, "Fail to connect Yandex service, because player ID is empty!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        gSigninPublisher = c.publisher;
        gLaunch = c.launch;
        gChanges.clear();
        test::LogCapture log;
        EXPECT_FALSE(account::connectService(c.service));
        EXPECT_TRUE(log.contains(c.message));
        EXPECT_EQ(account::getServiceState(c.service), account::ssDisconnected);
        EXPECT_TRUE(gChanges.empty());  // it was Disconnected and stays so
    }
    EXPECT_TRUE(credentialPaths().empty());

    // From another state only the services that drop show it.
    gSigninPublisher = account::wpKongregate;
    gLaunch.clear();
    account::_setServiceState(account::sKongregate, account::ssStatusReceived);
    account::_setServiceState(account::sMailru, account::ssStatusReceived);
    EXPECT_FALSE(account::connectService(account::sKongregate));
    EXPECT_FALSE(account::connectService(account::sMailru));
    EXPECT_EQ(account::getServiceState(account::sKongregate), account::ssStatusReceived);
    EXPECT_EQ(account::getServiceState(account::sMailru), account::ssDisconnected);

    test::LogCapture log;
    EXPECT_FALSE(account::_connectRBKgames(7));
    EXPECT_TRUE(log.contains("Wrong WebPublisher for RBKGames/ForGamer( 7 )!"));
    EXPECT_FALSE(account::signInService(account::numServices));
    EXPECT_TRUE(log.asserted("!\"Try to sign in unknown service!\""));
    EXPECT_FALSE(account::signOutService(-1));
    EXPECT_TRUE(log.asserted("!\"Try to sign out unknown service!\""));
    EXPECT_FALSE(account::connectService(account::numServices));
    EXPECT_TRUE(log.contains("Couldn't get service state, because service is invalid: '15'"));
    EXPECT_FALSE(account::signInService(account::sSteam));
    EXPECT_FALSE(account::signInService(account::sIdnet));
    EXPECT_FALSE(account::connectService(account::sGameCenter));
    EXPECT_FALSE(account::signInService(account::sGameCenter));
    EXPECT_TRUE(log.contains("Fail to connect Game Center, it's not supported"));
}

// True when `message` was logged from `function` (the line's prefix names it).
bool loggedBy(const test::LogCapture& log, const std::string& function, const std::string& message) {
    const std::string text = log.text();
    const size_t at = text.find(message);
    if (at == std::string::npos) return false;
    const size_t prefix = text.rfind("> ", at);
    const std::string named = function + "() [";
    return prefix != std::string::npos && text.compare(prefix + 2, named.size(), named) == 0;
}

TEST_F(SignInTest, EachServiceLogsFromItsOwnConnect) {
    const struct {
        int service;
        int publisher;
        const char* function;
        const char* message;
    } cases[] = {
        {account::sFacebook, account::wpFacebook, "account::_connectFacebook", "because fbId is empty!"},
        {account::sKongregate, account::wpKongregate, "account::_connectKongregate", "because user is Guest!"},
        {account::sArmorGames, account::wpArmorGames, "account::_connectArmorGames", "because user_id is invalid!"},
        {account::sVK, account::wpVK, "account::_connectVk", "Fail to connect VK service"},
        {account::sRambler, account::wpRambler, "account::_connectRambler", "Fail to connect RAMBLER service"},
        {account::sFotostrana, account::wpFotostrana, "account::_connectFs", "Fail to connect FS service"},
        {account::sRBKgames, account::wpRBKgames, "account::_connectRBKgames", "Fail to connect RBKgames service"},
        {account::sForgamer, account::wpForgamer, "account::_connectRBKgames", "Fail to connect Forgamer service"},
        {account::sMailru, account::wpMailru, "account::_connectMailru", "Fail to connect Mailru service"},
        {account::sChrome, account::wpChrome, "account::_connectChrome", "Fail to connect Chrome service"},
        {account::sOk, account::wpOk, "account::_connectOK", "Fail to connect OK service"},
        {account::sYandex, account::wpYandex, "account::_connectYandex", "Fail to connect Yandex service"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        gSigninPublisher = c.publisher;
        test::LogCapture log;
        EXPECT_FALSE(account::connectService(c.service));
        EXPECT_TRUE(loggedBy(log, c.function, c.message)) << log.text();
    }
    test::LogCapture log;
    EXPECT_FALSE(account::connectService(account::sIdnet));
    EXPECT_TRUE(loggedBy(log, "account::_connectIdnet", "_connectIdnet\n"));
    EXPECT_FALSE(account::signInService(account::sGameCenter));
    EXPECT_TRUE(loggedBy(log, "account::_signInGameCenter", "Fail to connect Game Center, it's not supported"));
    account::_setServiceState(account::sGameCenter, account::ssConnected);
    EXPECT_TRUE(account::signOutService(account::sGameCenter));
    EXPECT_TRUE(loggedBy(log, "game_center::logout", "Attempt to logout was ignored, because player is not logged in."));
    EXPECT_EQ(account::getServiceState(account::sGameCenter), account::ssDisconnected);
}

TEST_F(SignInTest, FailedLoginsAndChecksEndDisconnected) {
    test::LogCapture log;
    // Cancelled: Facebook also logs out, without a callback.
    ASSERT_TRUE(account::signInService(account::sFacebook));
    gFacebookCallback(false, nullptr, 0);
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);
    ASSERT_EQ(gLogouts.size(), 1u);
    EXPECT_EQ(gLogouts[0], nullptr);
    EXPECT_TRUE(log.contains("Facebook sign in failed (cancelled)!"));

    // Data that is no property list.
    ASSERT_TRUE(account::signInService(account::sFacebook));
    const char junk[] = "not a plist at all";
    gFacebookCallback(true, junk, sizeof(junk));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);
    EXPECT_TRUE(log.contains("Fail to request Facebook service status, has no response!"));
    EXPECT_EQ(gLogouts.size(), 2u);

    // A login hook that does not start.
    gLoginStarts = false;
    EXPECT_FALSE(account::signInService(account::sFacebook));
    EXPECT_FALSE(account::signInService(account::sYandex));
    EXPECT_EQ(account::getServiceState(account::sYandex), account::ssDisconnected);
    gLoginStarts = true;

    // Yandex: cancelled without a logout; a check the server refuses.
    ASSERT_TRUE(account::signInService(account::sYandex));
    gYandexCallback(false, nullptr, 0);
    EXPECT_EQ(account::getServiceState(account::sYandex), account::ssDisconnected);
    EXPECT_TRUE(log.contains("Yandex in failed (cancelled)!"));
    EXPECT_EQ(gLogouts.size(), 2u);

    Answer refused;
    refused.success = false;
    refused.errorCode = 77;
    refused.errorTitle = "Error";
    refused.errorMessage = "bad sig";
    server->setAnswer("proto_gs_api/credentials/yandex/check", refused);
    ASSERT_TRUE(account::signInService(account::sYandex));
    const std::string login = plistBody({{"user_id", "ya-1"}, {"sig", "ya-sig"}});
    gYandexCallback(true, login.data(), static_cast<uint32_t>(login.size()));
    EXPECT_EQ(account::getServiceState(account::sYandex), account::ssRequestingStatus);
    ASSERT_TRUE(settle(account::sYandex));
    EXPECT_EQ(account::getServiceState(account::sYandex), account::ssDisconnected);
    EXPECT_EQ(lastParams("proto_gs_api/credentials/yandex/check"), (Pairs{{"player_id", "ya-1"}, {"signature", "ya-sig"}}));
    EXPECT_TRUE(log.contains("Request status for service 'Yandex' was failed and return error code '77' and msg 'bad sig'"));

    // The stored Yandex login is what its connect sends.
    gSigninPublisher = account::wpYandex;
    answerConnect("yandex", {{"result", "success_connect"}});
    ASSERT_TRUE(account::connectService(account::sYandex));
    ASSERT_TRUE(settle(account::sYandex));
    EXPECT_EQ(account::getServiceState(account::sYandex), account::ssConnected);
    EXPECT_EQ(lastParams("proto_gs_api/credentials/yandex/connect"),
              (Pairs{{"player_id", "ya-1"}, {"signature", "ya-sig"}, {"rewrite", "False"}}));
    gSigninPublisher = account::wpVK;
    EXPECT_FALSE(account::connectService(account::sYandex));  // not Yandex's portal: nothing changes
    EXPECT_EQ(account::getServiceState(account::sYandex), account::ssConnected);

    account::_onGameCenterLoggedIn();
    EXPECT_TRUE(log.contains("Fail to check GameCenter status, it's not logged in..."));
}

TEST_F(SignInTest, SignOutEndsDisconnectedFromAnyState) {
    const int services[] = {account::sGameCenter, account::sVK, account::sIdnet, account::sSteam};
    for (int s : services) {
        SCOPED_TRACE(s);
        account::_setServiceState(s, account::ssSigningIn);
        account::_setServiceUserName(s, "name");
        test::LogCapture log;
        EXPECT_TRUE(account::signOutService(s));
        EXPECT_EQ(account::getServiceState(s), account::ssDisconnected);
        EXPECT_STREQ(account::getServiceUserName(s), "");
        EXPECT_TRUE(log.contains("from invalid state: 'SigningIn'."));
    }
    EXPECT_TRUE(account::signOutService(account::sVK));  // already Disconnected

    // Facebook waits in SigningOut for the logout's result; the status is dropped at once.
    const std::string login = plistBody({{"id", "fb-1"}});
    answer("proto_gs_api/credentials/facebook/check", {{"status", "not_exists"}});
    ASSERT_TRUE(account::signInService(account::sFacebook));
    gFacebookCallback(true, login.data(), static_cast<uint32_t>(login.size()));
    ASSERT_TRUE(settle(account::sFacebook));
    ASSERT_FALSE(account::getServiceStatus(account::sFacebook).isNull());
    EXPECT_TRUE(account::signOutService(account::sFacebook));
    EXPECT_TRUE(account::getServiceStatus(account::sFacebook).isNull());
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssSigningOut);
    ASSERT_EQ(gLogouts.size(), 1u);
    gLogouts[0](false);
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssSigningOut);
    gLogouts[0](true);
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);

    // A logout that does not start ends at once.
    account::_setServiceState(account::sFacebook, account::ssConnected);
    gLogoutStarts = false;
    EXPECT_TRUE(account::signOutService(account::sFacebook));
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);
}

TEST_F(SignInTest, AnAccountSwitchReconnectsTheConnectedServicesWithRewrite) {
    gSigninPublisher = account::wpOk;
    gWeb = {{"logged_user_id", "ok-9"}, {"viewer_id", "vk-9"}};
    for (const char* path : {"ok", "vk"}) answerConnect(path, {{"result", "success_rewrite"}});
    for (int s : {account::sOk, account::sGameCenter, account::sIdnet}) account::_setServiceState(s, account::ssConnected);

    account::setAccountId("acct-moved-3");
    EXPECT_STREQ(account::getId(), "acct-moved-3");
    EXPECT_FALSE(account::isOverrideAccount());
    ASSERT_TRUE(settle(account::sOk));
    EXPECT_EQ(account::getServiceState(account::sOk), account::ssConnected);
    EXPECT_EQ(account::getServiceState(account::sGameCenter), account::ssDisconnected);
    EXPECT_EQ(account::getServiceState(account::sIdnet), account::ssDisconnected);
    EXPECT_EQ(credentialPaths(), std::vector<std::string>{"proto_gs_api/credentials/ok/connect"});
    EXPECT_EQ(param(lastParams("proto_gs_api/credentials/ok/connect"), "rewrite"), "True");
    EXPECT_EQ(server->received().back().accountId, "acct-moved-3");
}

}  // namespace
