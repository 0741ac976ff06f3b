#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "core/event.h"
#include "core/platform_callbacks.h"
#include "network/GSProtocol/GSProtocol.h"
#include "network/network_settings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkFixture.h"

namespace {

using test::NetworkTest;

std::string md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

TEST(GsEnvelope, UrlsJoinBaseAndActionWithOneSlash) {
    struct Case {
        const char* base;
        const char* action;
        const char* expected;
    };
    const Case cases[] = {
        {"https://h/", "proto_gs_api/a", "https://h/proto_gs_api/a"},
        {"https://h/", "/proto_gs_api/a", "https://h/proto_gs_api/a"},
        {"https://h", "proto_gs_api/a", "https://h/proto_gs_api/a"},
        {"https://h", "/proto_gs_api/a", "https://h/proto_gs_api/a"},
        {"https://h/", "http://other/x", "http://other/x"},
    };
    for (const Case& c : cases) {
        GSProtocol::setServerURL(simple_string<512>(""));
        // setServerURL adds the slash, so build the unslashed base through the fixed string.
        simple_string<512> base(c.base);
        GSProtocol::setServerURL(base);
        simple_string<512> out;
        ASSERT_TRUE(GSProtocol::constructURL(out, c.action)) << c.base << " + " << c.action;
        EXPECT_STREQ(out.c_str(), c.expected) << c.base << " + " << c.action;
    }
    test::LogCapture cap;
    simple_string<512> out;
    EXPECT_FALSE(GSProtocol::constructURL(out, ""));
    EXPECT_FALSE(GSProtocol::constructURL(out, nullptr));
    EXPECT_EQ(cap.count("Fail to construct URL because actionOrURL is invalid!"), 2);

    std::string longBase = "https://" + std::string(491, 'h') + "/";
    ASSERT_EQ(longBase.size(), 500u);
    GSProtocol::setServerURL(simple_string<512>(longBase.c_str()));
    EXPECT_FALSE(GSProtocol::constructURL(out, "proto_gs_api"));
    EXPECT_TRUE(cap.contains("Couldn't construct URL because url are too long (>511)!"));
}

TEST(GsEnvelope, ServerUrlGetsATrailingSlash) {
    GSProtocol::setServerURL(simple_string<512>("https://a.example"));
    EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://a.example/");
    GSProtocol::setServerURL(simple_string<512>("https://a.example/"));
    EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://a.example/");
}

TEST_F(NetworkTest, SignatureCoversPathPlatformAccountDeviceAndKey) {
    ASSERT_TRUE(startClient());
    const std::string key = network_settings::get().signingKey.c_str();
    const std::string base = server->baseUrl();
    ASSERT_TRUE(GSProtocol::fillRequestBuffers((base + "proto_gs_api/a").c_str(), {}));
    EXPECT_EQ(GSProtocol::getSharedRequest().signature(), md5("/proto_gs_api/awin32device-0001device-0001" + key));
    ASSERT_TRUE(GSProtocol::fillRequestBuffers("https://elsewhere/x", {}));
    EXPECT_EQ(GSProtocol::getSharedRequest().signature(),
              md5("/https://elsewhere/xwin32device-0001device-0001" + key));
    EXPECT_EQ(GSProtocol::getSharedRequest().params_size(), 0);

    // An empty value still counts as a value.
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "empty", "");
    EXPECT_TRUE(GSProtocol::fillRequestBuffers((base + "proto_gs_api/a").c_str(), params));
    EXPECT_EQ(GSProtocol::getSharedRequest().params_size(), 1);
}

TEST_F(NetworkTest, SigningKeyIsNeverLogged) {
    test::LogCapture cap;
    ASSERT_TRUE(startClient());
    GSRequest* request = make("proto_gs_api/test/ping");
    ASSERT_TRUE(pumpUntilFinished(request));
    EXPECT_FALSE(cap.contains(network_settings::get().signingKey.c_str()));
}

TEST_F(NetworkTest, AccountDefinitionsAndLanguageEventsUpdateTheClientInfo) {
    static std::string language = "english";
    static std::map<std::string, std::string> params;
    params = {{"url", ""}, {"create_country_code", "NL"}};
    GSProtocol::Sources sources;
    sources.accountId = [] { return NetworkTest::accountId.c_str(); };
    sources.languageName = [] { return language.c_str(); };
    sources.controlParam = [](const char* key, char* out, unsigned size) {
        auto it = params.find(key);
        if (it == params.end()) return false;
        snprintf(out, size, "%s", it->second.c_str());
        return true;
    };
    GSProtocol::setSources(sources);
    ASSERT_TRUE(startClient());
    const gs_protocol::ClientInfo& info = GSProtocol::getSharedRequest().client_info();
    EXPECT_EQ(info.account().id(), "device-0001");
    EXPECT_EQ(info.account().account_kind(), 1);

    // 118 with an empty "url" keeps the base but takes the country code.
    std::string base = GSProtocol::getServerURL().c_str();
    EventManager::instance()->sendEvent(EVENT_DEFINITIONS_ANSWERED, nullptr);
    EXPECT_EQ(GSProtocol::getServerURL().c_str(), base);
    EXPECT_EQ(info.location().country_code(), "NL");

    accountId = "acc-1";
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    EXPECT_EQ(info.account().id(), "acc-1");
    EXPECT_EQ(info.account().account_kind(), 2);
    EXPECT_EQ(info.account().language(), "english");

    // 120 changes only the language; 116 with the same account changes nothing.
    language = "russian";
    EventManager::instance()->sendEvent(EVENT_LANGUAGE_CHANGED, nullptr);
    EXPECT_EQ(info.account().language(), "russian");
    EXPECT_EQ(info.account().id(), "acc-1");
    language = "german";
    EventManager::instance()->sendEvent(EVENT_ACCOUNT_AUTHENTICATED, nullptr);
    EXPECT_EQ(info.account().language(), "russian");

    params["url"] = "https://moved.example";
    EventManager::instance()->sendEvent(EVENT_DEFINITIONS_ANSWERED, nullptr);
    EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://moved.example/");

    // A base URL from the launch parameter is not moved by the definitions service.
    ASSERT_TRUE(network_settings::applyHostLaunchParam("https://launch.example/"));
    GSProtocol::setServerURL(network_settings::get().serverUrl);
    params["url"] = "https://moved-again.example";
    EventManager::instance()->sendEvent(EVENT_DEFINITIONS_ANSWERED, nullptr);
    EXPECT_STREQ(GSProtocol::getServerURL().c_str(), "https://launch.example/");
    EXPECT_FALSE(network_settings::applyHostLaunchParam("ftp://x"));
}

TEST_F(NetworkTest, MissingPlatformParameterFailsStart) {
    gPlatformCallbacks.getParam = [](int number, char* out, unsigned size) {
        if (number == 3) return false;
        snprintf(out, size, "x");
        return true;
    };
    test::LogCapture cap;
    EXPECT_FALSE(startClient());
    EXPECT_TRUE(cap.contains("Couldn't fill client info: fail to get platform 'TimeZone' param!"));
    EXPECT_TRUE(cap.contains("Fail to initialize GSProtocol. Coudn't fill client info!"));
}

}  // namespace
