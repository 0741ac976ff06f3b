#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/account.h"
#include "common/localization.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/platform_callbacks.h"
#include "core/plist/plist.h"
#include "core/version.h"
#include "network/network_settings.h"
#include "network/stream/network_stream.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"
#include "tools/tools.h"

namespace {

using test::Answer;
using test::NetworkTest;

constexpr const char* kGenerate = "proto_gs_api/credentials/init/generate";

std::vector<int> gAccountEvents;
void recordAccountEvent(uint8_t id, void*) { gAccountEvents.push_back(id); }

struct AlertRecord {
    std::string title;
    std::string text;
    void (*onClose)() = nullptr;
};
std::vector<AlertRecord> gAlerts;
std::string gOpenedUrl;
int gPublisher = account::kWebPublisherNone;
std::string gSuffix;

class AccountTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        gAccountEvents.clear();
        gAlerts.clear();
        gOpenedUrl.clear();
        gPublisher = account::kWebPublisherNone;
        gSuffix.clear();
        mDocuments = test::startTestFiles(nullptr).documents;
        network_settings::Settings s = network_settings::get();
        s.definitionsUrl = server->baseUrl().c_str();
        network_settings::set(s);
        gPlatformCallbacks.showAlert = [](const char* title, const char* text, void (*onClose)()) {
            gAlerts.push_back({title, text, onClose});
        };
        gPlatformCallbacks.openURL = [](const char* url) { gOpenedUrl = url; };
        gPlatformCallbacks.getWebPublisher = [] { return gPublisher; };
        gPlatformCallbacks.getWebAccountSuffix = [](char* out, unsigned size) { snprintf(out, size, "%s", gSuffix.c_str()); };
        for (uint8_t id : {EVENT_ACCOUNT_AUTHENTICATED, EVENT_DEFINITIONS_ANSWERED})
            EventManager::instance()->registerCallback(id, recordAccountEvent);
        ASSERT_TRUE(network_stream::init());
        ASSERT_TRUE(startClient(false));
    }

    void TearDown() override {
        // The server outlives the test: a definitions request still on its way would be
        // recorded by the next test.
        pump([] { return !account::_controlParamsPending(); }, 3000);
        account::shutdown();
        for (uint8_t id : {EVENT_ACCOUNT_AUTHENTICATED, EVENT_DEFINITIONS_ANSWERED})
            EventManager::instance()->unregisterListener(id, nullptr, recordAccountEvent);
        gPlatformCallbacks.showAlert = nullptr;
        gPlatformCallbacks.openURL = nullptr;
        gPlatformCallbacks.getWebPublisher = nullptr;
        gPlatformCallbacks.getWebAccountSuffix = nullptr;
        file::shutdown();
        NetworkTest::TearDown();
    }

    static bool seen(int id) {
        for (int e : gAccountEvents) {
            if (e == id) return true;
        }
        return false;
    }

    void answerGenerateWith(const char* id) {
        Answer answer;
        answer.body = std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>id</key><string>") + id +
                      "</string></dict></plist>\n";
        server->setAnswer(kGenerate, answer);
    }

    // A file in the account format around `payload`, with a digest that matches or not.
    static void writeAccountFile(const std::string& payload, bool goodDigest) {
        simple_string<33> digest;
        tools::md5Hex(payload.data(), static_cast<int>(payload.size()), digest);
        std::string bytes = std::string(digest.c_str(), 32) + '\0' + payload;
        if (!goodDigest) bytes[0] = bytes[0] == 'a' ? 'b' : 'a';
        account::_scramble(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        ASSERT_TRUE(file::writeData(file::stDocuments, "z", bytes.data(), static_cast<uint32_t>(bytes.size()), true, false));
    }

    // The plain payload of the stored account file.
    static std::string storedPayload(const char* name = "z") {
        uint32_t size = 0;
        char* data = file::readData(file::stDocuments, name, &size);
        if (!data) return "";
        account::_unscramble(reinterpret_cast<uint8_t*>(data), size);
        std::string payload(data + 33, size - 33);
        free(data);
        return payload;
    }

    std::filesystem::path mDocuments;
};

TEST_F(AccountTest, DamagedFilesStartANewAccount) {
    struct Case {
        std::string bytes;  // raw when `wrap` is false
        bool wrap;
        bool goodDigest;
        const char* message;
    };
    const Case cases[] = {
        {std::string(40, 'x'), false, false, "Fail to load Account ID from file, it's corrupted!"},
        {"<plist><dict><key>AccountID</key><string>a</string></dict></plist>", true, false,
         "Fail to load Account ID from file, invalid control summ!"},
        {"this payload is no property list at all", true, true, "Fail to load Account ID from file, invalid data!"},
    };
    for (const Case& c : cases) {
        if (c.wrap) {
            writeAccountFile(c.bytes, c.goodDigest);
        } else {
            ASSERT_TRUE(file::writeData(file::stDocuments, "z", c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), true, false));
        }
        test::LogCapture cap;
        account::init();
        EXPECT_TRUE(cap.contains(c.message)) << c.message;
        EXPECT_TRUE(account::isNewAccount());
        EXPECT_STREQ(account::getId(), "");
        account::shutdown();
        EXPECT_FALSE(account::isNewAccount());  // no account at all until the next init
    }
}

TEST_F(AccountTest, FileRoundTripKeepsIdAndConnectedServices) {
    account::init();
    account::_setAuthenticatedID("acc-roundtrip-1", true);
    account::_setServiceState(account::sVK, account::ssConnected);
    account::_setServiceUserName(account::sVK, "Ivan");
    ASSERT_TRUE(account::_save());
    account::shutdown();

    account::init();
    EXPECT_FALSE(account::isNewAccount());
    EXPECT_STREQ(account::getId(), "acc-roundtrip-1");
    EXPECT_EQ(account::getServiceState(account::sVK), account::ssConnected);
    EXPECT_STREQ(account::getServiceUserName(account::sVK), "Ivan");
    EXPECT_EQ(account::getServiceState(account::sFacebook), account::ssDisconnected);

    // A publisher whose accounts are not kept locally stores an empty id.
    gPublisher = account::kWebPublisherRambler;
    ASSERT_TRUE(account::_save());
    std::string payload = storedPayload();
    plist::Element* root = plist::load(payload.data(), static_cast<uint32_t>(payload.size()), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(plist::Elem(root).get("AccountID").getString("missing"), "");
    delete root;
}

TEST_F(AccountTest, SuffixedFileIsCreatedFromThePlainOne) {
    account::init();
    account::_setAuthenticatedID("acc-plain-file", true);
    account::shutdown();
    gSuffix = "web1";
    test::LogCapture cap;
    account::init();
    EXPECT_STREQ(account::_getFileName(), "z_web1");
    EXPECT_TRUE(cap.contains("but open account file default! Resaving it..."));
    EXPECT_STREQ(account::getId(), "acc-plain-file");
    EXPECT_TRUE(file::exists(file::stDocuments, "z_web1"));
}

TEST_F(AccountTest, AFailedWriteLogsTheWebAccountTextMasked) {
    gSuffix = "webuser-secret-77";
    // A folder in the file's place makes every write of it fail.
    std::filesystem::create_directories(mDocuments / "z_webuser-secret-77");
    test::LogCapture cap;
    account::init();
    account::_setAuthenticatedID("acc-blocked", true);
    EXPECT_TRUE(cap.contains("Fail to save Account ID!"));
    EXPECT_TRUE(cap.contains("z_webu\xE2\x80\xA6"));
    EXPECT_FALSE(cap.contains("secret-77"));
}

TEST_F(AccountTest, DefinitionsServiceAccountReplacesTheStoredOneBeforeItsEvent) {
    server->setDefinitions({{"account_id", "def-account-42"}, {"create_country_code", "DE"}});
    account::init();
    ASSERT_TRUE(pump([] { return seen(EVENT_DEFINITIONS_ANSWERED); }));
    EXPECT_STREQ(account::getId(), "def-account-42");
    // 116 for the new id, then 118, then 116 again from the authentication.
    auto it116 = std::find(gAccountEvents.rbegin(), gAccountEvents.rend(), EVENT_ACCOUNT_AUTHENTICATED);
    auto it118 = std::find(gAccountEvents.begin(), gAccountEvents.end(), EVENT_DEFINITIONS_ANSWERED);
    ASSERT_NE(it118, gAccountEvents.begin());
    EXPECT_EQ(*(it118 - 1), EVENT_ACCOUNT_AUTHENTICATED);
    EXPECT_NE(it116, gAccountEvents.rend());
    EXPECT_EQ(server->count(kGenerate), 0);
    EXPECT_EQ(GSProtocol::getSharedRequest().client_info().location().country_code(), "DE");

    auto requests = server->definitionRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("/api/get/no_adv_id"), std::string::npos);
    EXPECT_NE(requests[0].find("version=" KORVESSA_VERSION), std::string::npos);
    EXPECT_NE(requests[0].find("env=win32"), std::string::npos);

    account::shutdown();
    account::init();  // saved
    EXPECT_STREQ(account::getId(), "def-account-42");
}

TEST_F(AccountTest, ServerGeneratesTheIdOnceAndTheLogMasksIt) {
    answerGenerateWith("gen-account-7");
    test::LogCapture cap;
    account::init();
    ASSERT_TRUE(pump([] { return seen(EVENT_DEFINITIONS_ANSWERED); }));
    // The generate request is in flight now: a second call sends nothing new.
    EXPECT_TRUE(account::authenticate());
    EXPECT_TRUE(cap.contains("Authentication already in progress!"));
    ASSERT_TRUE(pump([] { return std::string(account::getId()) == "gen-account-7"; }));
    EXPECT_EQ(server->count(kGenerate), 1);
    EXPECT_TRUE(cap.contains("Authenticate success, get player ID = 'gen-\xE2\x80\xA6'"));
    EXPECT_FALSE(cap.contains("gen-account-7"));

    // Every later request carries the account.
    GSRequest* request = make("proto_gs_api/test/ping");
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_EQ(server->received().back().accountId, "gen-account-7");
    EXPECT_EQ(server->received().back().accountKind, 2);
}

TEST_F(AccountTest, ErrorAnswersShowAlertsAndClosingRetries) {
    Answer update;
    update.success = false;
    update.errorCode = 505;
    update.errorTitle = "Update";
    update.errorMessage = "https://update.example/get";
    server->setAnswer(kGenerate, update);
    account::init();
    ASSERT_TRUE(pump([] { return !gAlerts.empty(); }));
    EXPECT_EQ(gAlerts[0].title, localization::getString("IDS_UPDATE_AVAILABLE_TITLE", "New version is available"));
    gAlerts[0].onClose();
    EXPECT_EQ(gOpenedUrl, "https://update.example/get");

    Answer refused = update;
    refused.errorCode = 999006;
    server->setAnswer(kGenerate, refused);
    gAlerts.clear();
    ASSERT_TRUE(account::authenticate());
    ASSERT_TRUE(pump([] { return !gAlerts.empty(); }));
    EXPECT_EQ(gAlerts[0].title, "Network error");
    EXPECT_EQ(gAlerts[0].text, "Authenticate error!");

    answerGenerateWith("gen-after-retry");
    gAlerts[0].onClose();  // the retry runs on the next frame
    ASSERT_TRUE(pump([] { return std::string(account::getId()) == "gen-after-retry"; }));
    EXPECT_EQ(server->count(kGenerate), 3);
}

TEST_F(AccountTest, LongIdIsCutTo63Characters) {
    account::init();
    test::LogCapture cap;
    std::string id(70, 'k');
    account::_setAuthenticatedID(id.c_str(), false);
    EXPECT_EQ(std::string(account::getId()), id.substr(0, 63));
    EXPECT_TRUE(cap.asserted("!*p"));
}

}  // namespace
