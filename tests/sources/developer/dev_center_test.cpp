// The developer center: its settings file "dc" (round trip, loading cases, either form),
// the recent accounts, the server choice with its https rule, request trouble (event 82)
// and the store interface switch; and its script globals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "lua/luaQuv.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "network/purchase/purchase.h"
#include "network/stream/NetworkStreamAPI.h"
#include "network/stream/network_stream.h"
#include "sources/developer/dev_center.h"
#include "sources/developer/ordered_plist.h"
#include "sources/developer/script/dev_center_exports.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;
using ordered_plist::Node;

const char* kBaseURL = "https://base.example/";

class DevCenter : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        mDocs = test::startTestFiles(nullptr).documents;
        ASSERT_TRUE(network_stream::init());
        GSProtocol::setServerURL(simple_string<512>(kBaseURL));
        network_settings::resetLaunchParam();
        purchase::setStoreHooks({});
        purchase::setAPI(purchase::apiDefault);
    }
    void TearDown() override {
        dev_center::shutdown();
        network_stream::shutdown();
        purchase::setStoreHooks({});
        file::shutdown();
        NetworkTest::TearDown();
    }
    void writeDc(const std::string& bytes) { std::ofstream(mDocs / "dc", std::ios::binary) << bytes; }
    std::string readDc() {
        std::ifstream in(mDocs / "dc", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    Node savedDc() {
        const std::string bytes = readDc();
        Node root;
        EXPECT_TRUE(ordered_plist::readBinary(bytes.data(), static_cast<uint32_t>(bytes.size()), root));
        return root;
    }
    static std::string text(const Node& root, const char* key) {
        const Node* n = root.find(key);
        return n ? n->text : "(none)";
    }
    fs::path mDocs;
};

Node dcWithServer(const char* type, const char* url) {
    Node root;
    root.addString("server_type", type);
    if (url) root.addString("server_custom_url", url);
    return root;
}

}  // namespace

TEST_F(DevCenter, SettingsRoundTripWithTheKeysInTheirOrder) {
    dev_center::init();
    EXPECT_EQ(dev_center::getServerType(), dev_center::stNotSet);
    ASSERT_TRUE(dev_center::changeAccount("acct-one"));
    ASSERT_TRUE(dev_center::changeAccount("acct-two"));
    dev_center::setCustomServerURL("qa.example:8443");
    dev_center::setServerType(dev_center::stCustom);
    dev_center::setNetSpeedLimit(4096);
    EXPECT_EQ(network_stream::getAPI()->getSpeedLimit(), 4096u);
    EXPECT_TRUE(dev_center::getSettings().restartNeeded);

    const Node saved = savedDc();
    std::vector<std::string> keys;
    for (const Node& c : saved.children) keys.push_back(c.name);
    EXPECT_EQ(keys, (std::vector<std::string>{"current_account", "server_type", "server_custom_url", "last_accounts",
                                               "audio_muted", "game_service_login_skip", "net_speed_limit"}));
    EXPECT_EQ(text(saved, "current_account"), "acct-two");
    EXPECT_EQ(text(saved, "server_type"), "custom");
    EXPECT_EQ(text(saved, "server_custom_url"), "https://qa.example:8443");
    ASSERT_EQ(saved.find("last_accounts")->children.size(), 2u);
    EXPECT_EQ(text(saved.find("last_accounts")->children[0], "id"), "acct-two");
    EXPECT_EQ(saved.find("net_speed_limit")->intValue, 4096);

    // The same bytes as the engine's tree.
    const std::string bytes = readDc();
    std::unique_ptr<plist::Element> doc(ordered_plist::loadEither(bytes.data(), static_cast<uint32_t>(bytes.size())));
    ASSERT_TRUE(doc);
    EXPECT_STREQ(plist::Elem(doc.get()).get("server_type").getString(""), "custom");

    // A fresh start takes them back without asking for a restart, in either form.
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        dev_center::shutdown();
        uint32_t size = 0;
        char* form = plist::save(doc.get(), binary, &size);
        writeDc(std::string(form, binary ? size : size - 1));
        free(form);
        network_stream::getAPI()->setSpeedLimit(0);
        GSProtocol::setServerURL(simple_string<512>(kBaseURL));
        dev_center::init();
        const dev_center::Settings& s = dev_center::getSettings();
        EXPECT_EQ(s.serverType, dev_center::stCustom);
        EXPECT_STREQ(s.customServerURL.c_str(), "https://qa.example:8443");
        EXPECT_STREQ(s.currentAccount.c_str(), "acct-two");
        ASSERT_EQ(s.lastAccounts.size(), 2u);
        EXPECT_STREQ(s.lastAccounts[1].id.c_str(), "acct-one");
        EXPECT_EQ(s.netSpeedLimit, 4096u);
        EXPECT_EQ(network_stream::getAPI()->getSpeedLimit(), 4096u);
        EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://qa.example:8443/");
        EXPECT_TRUE(network_settings::isServerUrlFromLaunchParam());
        EXPECT_FALSE(s.restartNeeded);
    }
}

TEST_F(DevCenter, LoadingCases) {
    struct Case {
        const char* name;
        Node doc;
        int32_t type;
        const char* custom;
        const char* baseURL;
        const char* assertion;
    };
    const Case cases[] = {
        {"prod without a URL", dcWithServer("prod", ""), dev_center::stProd, "", kBaseURL, nullptr},
        {"custom host and port", dcWithServer("custom", "10.0.0.5:8443"), dev_center::stCustom, "https://10.0.0.5:8443",
         "https://10.0.0.5:8443/", nullptr},
        {"custom plain http", dcWithServer("custom", "http://10.0.0.5"), dev_center::stCustom, "", kBaseURL, nullptr},
        {"unknown type", dcWithServer("staging", nullptr), dev_center::stNotSet, "", kBaseURL,
         "!\"Invalid \" \"ServerType\" \" name!\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev_center::shutdown();
        GSProtocol::setServerURL(simple_string<512>(kBaseURL));
        writeDc(ordered_plist::writeBinary(c.doc));
        test::LogCapture log;
        dev_center::init();
        EXPECT_EQ(dev_center::getServerType(), c.type);
        EXPECT_STREQ(dev_center::getSettings().customServerURL.c_str(), c.custom);
        EXPECT_STREQ(GSProtocol::getServerURL().c_str(), c.baseURL);
        EXPECT_FALSE(dev_center::getSettings().restartNeeded);
        if (c.assertion) EXPECT_TRUE(log.asserted(c.assertion)) << log.text();
        else EXPECT_TRUE(log.assertions().empty()) << log.text();
    }

    // Ads status: "disabled", or anything else with the assertion.
    Node ads;
    ads.addString("ads_disabled_status", "disabled");
    dev_center::shutdown();
    writeDc(ordered_plist::writeBinary(ads));
    dev_center::init();
    EXPECT_EQ(dev_center::getSettings().adsDisabledStatus, dev_center::adsDisabled);
    ads.children[0].text = "off";
    dev_center::shutdown();
    writeDc(ordered_plist::writeBinary(ads));
    {
        test::LogCapture log;
        dev_center::init();
        EXPECT_TRUE(log.asserted("!\"Invalid \" \"AdsDisabledStatus\" \" name!\""));
    }
    EXPECT_EQ(dev_center::getSettings().adsDisabledStatus, dev_center::adsEnabled);

    // A missing or damaged file keeps the defaults.
    for (const char* bytes : {"", "REV3_PBH\x05garbage", "<plist><dict><key>x</key>"}) {
        dev_center::shutdown();
        fs::remove(mDocs / "dc");
        if (*bytes) writeDc(bytes);
        dev_center::init();
        EXPECT_EQ(dev_center::getServerType(), dev_center::stNotSet);
        EXPECT_TRUE(dev_center::getSettings().lastAccounts.empty());
    }
}

TEST_F(DevCenter, CustomServerURLIsHttpsOnly) {
    dev_center::init();
    dev_center::setServerType(dev_center::stCustom);
    struct Case {
        const char* given;
        const char* stored;  // null: refused
    };
    const Case cases[] = {
        {"https://dev.example/api/", "https://dev.example/api/"},
        {"HTTPS://dev.example", "HTTPS://dev.example"},
        {"dev.example:8443", "https://dev.example:8443"},
        {"myhttphost.example", "https://myhttphost.example"},
        {"http://dev.example", nullptr},
        {"ftp://dev.example", nullptr},
        {"https://", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        dev_center::setCustomServerURL("https://before.example");
        test::LogCapture log;
        dev_center::setCustomServerURL(c.given);
        const char* expected = c.stored ? c.stored : "https://before.example";
        EXPECT_STREQ(dev_center::getSettings().customServerURL.c_str(), expected);
        EXPECT_EQ(GSProtocol::getServerURL().c_str(), std::string(expected) + (std::string(expected).back() == '/' ? "" : "/"));
        EXPECT_EQ(text(savedDc(), "server_custom_url"), expected);
        if (!c.stored) EXPECT_TRUE(log.contains("only https servers can be chosen")) << log.text();
    }
    // Type 5 and above, or below 0, change nothing.
    for (int32_t bad : {5, 7, -1}) {
        test::LogCapture log;
        dev_center::setServerType(bad);
        EXPECT_TRUE(log.asserted("!\"Invalid \" \"ServerType\" \" enum value!!!\""));
        EXPECT_EQ(dev_center::getServerType(), dev_center::stCustom);
    }
}

TEST_F(DevCenter, RecentAccountsKeepTheMostRecentFirst) {
    dev_center::init();
    const auto ids = [] {
        std::string out;
        for (const dev_center::RecentAccount& a : dev_center::getSettings().lastAccounts)
            out += std::string(a.id.c_str()) + (a.desc.empty() ? "" : "(" + a.desc + ")") + " ";
        return out;
    };
    EXPECT_FALSE(dev_center::changeAccount(""));
    EXPECT_FALSE(dev_center::changeAccount(nullptr));
    for (const char* id : {"a1", "a2", "a3"}) dev_center::changeAccount(id);
    EXPECT_EQ(ids(), "a3 a2 a1 ");
    dev_center::changeAccount("a3");  // already first
    EXPECT_EQ(ids(), "a3 a2 a1 ");

    // A description kept in the file moves with its account.
    dev_center::shutdown();
    Node doc;
    Node& list = doc.addArray("last_accounts");
    for (const char* id : {"a3", "a2", "a1"}) {
        Node& e = list.addDict("");
        e.addString("id", id);
        e.addString("desc", std::string(id) == "a1" ? "tester" : "");
    }
    writeDc(ordered_plist::writeBinary(doc));
    dev_center::init();
    dev_center::changeAccount("a1");
    EXPECT_EQ(ids(), "a1(tester) a3 a2 ");
    for (int i = 4; i <= 11; ++i) dev_center::changeAccount(("a" + std::to_string(i)).c_str());
    EXPECT_EQ(dev_center::getSettings().lastAccounts.size(), 10u);
    EXPECT_EQ(ids(), "a11 a10 a9 a8 a7 a6 a5 a4 a1(tester) a3 ");
    EXPECT_EQ(savedDc().find("last_accounts")->children.size(), 10u);

    // A new account from the platform, when it offers one.
    dev_center::createNewAccount();
    EXPECT_STREQ(dev_center::getSettings().currentAccount.c_str(), "a11");
    dev_center::setHooks({[](char* out, unsigned size) { return snprintf(out, size, "new-acct") > 0; }, nullptr});
    dev_center::createNewAccount();
    EXPECT_STREQ(dev_center::getSettings().currentAccount.c_str(), "new-acct");
    dev_center::setHooks({});
}

TEST_F(DevCenter, RequestTroubleSwitchesTheRunningGameOnly) {
    dev_center::init();
    dev_center::setCustomServerURL("https://custom.example");
    dev_center::setServerType(dev_center::stCustom);
    dev_center::setNetSpeedLimit(2048);
    GSConnectionState trouble;
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, nullptr);  // no payload: nothing
    EXPECT_EQ(dev_center::getServerType(), dev_center::stCustom);

    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &trouble);
    EXPECT_EQ(dev_center::getServerType(), dev_center::stDev);
    EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://custom.example/");
    EXPECT_EQ(text(savedDc(), "server_type"), "custom");

    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &trouble);
    EXPECT_EQ(dev_center::getNetSpeedLimit(), 0u);
    EXPECT_EQ(network_stream::getAPI()->getSpeedLimit(), 0u);
    EXPECT_EQ(savedDc().find("net_speed_limit")->intValue, 2048);

    // A later change saves the tester's choices, not the switch.
    dev_center::changeAccount("acct");
    EXPECT_EQ(text(savedDc(), "server_type"), "custom");
    EXPECT_EQ(savedDc().find("net_speed_limit")->intValue, 2048);

    // After shutdown the center no longer listens.
    dev_center::shutdown();
    dev_center::init();
    dev_center::shutdown();
    EventManager::instance()->sendEvent(EVENT_GS_REQUEST_NOTICE, &trouble);
    EXPECT_EQ(dev_center::getServerType(), dev_center::stCustom);
}

namespace {
int gChangeStoreCalls = 0;
bool gStoreAnswer = true;
bool gTestModeAnswer = true;
}  // namespace

TEST_F(DevCenter, StoreInterfaceSwitch) {
    // No "purchase" in the file: the interface stays untouched.
    dev_center::init();
    EXPECT_EQ(dev_center::getPurchaseAPI(), dev_center::kPurchaseNone);
    EXPECT_EQ(purchase::getAPI(), purchase::apiDefault);

    // An unknown name asks for interface 2, which is not the current one.
    dev_center::shutdown();
    Node doc;
    Node& store = doc.addDict("purchase");
    store.addString("api", "Nonsense");
    store.addBool("test_mode", true);
    writeDc(ordered_plist::writeBinary(doc));
    {
        test::LogCapture log;
        dev_center::init();
        EXPECT_TRUE(log.contains("Fail to change API! Invalid value: '2'\n"));
    }
    EXPECT_EQ(dev_center::getPurchaseAPI(), dev_center::kPurchaseNone);

    // No store hook: a platform error for another interface, false for the current one.
    {
        test::LogCapture log;
        EXPECT_FALSE(purchase::changeAPI(purchase::apiYookassa, false));
        EXPECT_TRUE(log.contains("Fail to change API! Platform error.\n"));
        EXPECT_FALSE(purchase::changeAPI(purchase::apiDefault, true));
        EXPECT_EQ(dev_center::getPurchaseAPI(), purchase::apiDefault);
        EXPECT_FALSE(dev_center::getPurchaseIsTest());
    }

    purchase::StoreHooks hooks;
    hooks.changeStore = [](int32_t, bool) {
        ++gChangeStoreCalls;
        return gStoreAnswer;
    };
    hooks.setTestMode = [](bool) { return gTestModeAnswer; };
    purchase::setStoreHooks(hooks);
    gChangeStoreCalls = 0;
    EXPECT_TRUE(purchase::changeAPI(purchase::apiYookassa, true));
    EXPECT_EQ(gChangeStoreCalls, 1);
    EXPECT_EQ(purchase::getAPI(), purchase::apiYookassa);
    EXPECT_EQ(dev_center::getPurchaseAPI(), purchase::apiYookassa);
    EXPECT_TRUE(dev_center::getPurchaseIsTest());
    const Node dc = savedDc();
    const Node* saved = dc.find("purchase");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text(*saved, "api"), "Yookassa");
    EXPECT_TRUE(saved->find("test_mode")->boolValue);

    // The store refuses the test mode: the interface is kept, the mode is not.
    gTestModeAnswer = false;
    EXPECT_FALSE(purchase::changeAPI(purchase::apiYookassa, false));
    EXPECT_EQ(gChangeStoreCalls, 1);
    EXPECT_TRUE(dev_center::getPurchaseIsTest());
    gTestModeAnswer = true;

    // The file's choice is taken back at the next start.
    dev_center::shutdown();
    purchase::setAPI(purchase::apiDefault);
    dev_center::init();
    EXPECT_EQ(purchase::getAPI(), purchase::apiYookassa);
    EXPECT_EQ(dev_center::getPurchaseAPI(), purchase::apiYookassa);
}

TEST_F(DevCenter, ScriptGlobals) {
    dev_center::init();
    registerDevCenterExports();
    test::ScriptRunner script;
    ASSERT_TRUE(script.start());
    EXPECT_EQ(script.eval("dev_center.Custom"), "4");
    EXPECT_EQ(script.eval("purchase.YooKassa"), "1");
    EXPECT_EQ(script.eval("dev_center_getServerType()"), "5");
    ASSERT_TRUE(script.run("dev_center_setCustomServerURL('script.example:9000') dev_center_setServerType(dev_center.Custom)"));
    EXPECT_EQ(script.eval("dev_center_getServerType()"), "4");
    EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://script.example:9000/");
    {
        test::LogCapture log;
        ASSERT_TRUE(script.run("dev_center_setServerType(7)"));
        EXPECT_TRUE(log.asserted("!\"Invalid \" \"ServerType\" \" enum value!!!\""));
    }
    EXPECT_EQ(script.eval("dev_center_changeAccount('')"), "false");
    EXPECT_EQ(script.eval("dev_center_changeAccount('script-acct')"), "true");
    // Without a new-account service the desktop's new account is a new device UUID.
    gPlatformCallbacks.generateUUID = [](char* out37) { strcpy(out37, "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"); };
    ASSERT_TRUE(script.run("dev_center_createNewAccount()"));
    EXPECT_STREQ(dev_center::getSettings().currentAccount.c_str(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    gPlatformCallbacks.generateUUID = [](char* out37) { out37[0] = 0; };
    ASSERT_TRUE(script.run("dev_center_createNewAccount()"));
    EXPECT_STREQ(dev_center::getSettings().currentAccount.c_str(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    gPlatformCallbacks.generateUUID = nullptr;
    {
        test::LogCapture log;
        ASSERT_TRUE(script.run("dev_center_setServerType(-1)"));
        EXPECT_TRUE(log.asserted("!\"Invalid \" \"ServerType\" \" enum value!!!\""));
        EXPECT_EQ(script.eval("dev_center_getServerType()"), "4");
    }
    ASSERT_TRUE(script.run("dev_center_setNetSpeedLimit(1000)"));
    EXPECT_EQ(script.eval("dev_center_getNetSpeedLimit()"), "1000");
    EXPECT_EQ(script.eval("dev_center_setPurchaseAPI(purchase.YooKassa, true)"), "false");
    EXPECT_EQ(script.eval("dev_center_getPurchaseAPI()"), "2");
    EXPECT_EQ(script.eval("dev_center_getPurchaseIsTest()"), "false");
    script.stop();
}
