// Ad service names, video-ad completions turned into events 61 and 62 (with the ad
// simulator as the platform), and attribution forwarded to the local HTTPS game server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform_services.h"
#include "common/account.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/platform_callbacks.h"
#include "media/music/music.h"
#include "platform/ad_simulator.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/Pump.h"

namespace {

struct Posted {
    int id;
    int32_t service;
    int32_t result;
    bool musicPaused;  // when the event was posted
};
std::vector<Posted> gPosted;

void record(uint8_t id, void* data) {
    const auto* r = static_cast<const platform::VideoAdResult*>(data);
    gPosted.push_back({id, r->service, r->result, music::isPaused()});
}

class PlatformServicesTest : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        gPosted.clear();
        for (uint8_t id : {EVENT_VIDEO_AD_SHOWN, EVENT_VIDEO_AD_LOADED})
            EventManager::instance()->registerCallback(id, record);
    }
    void TearDown() override {
        for (uint8_t id : {EVENT_VIDEO_AD_SHOWN, EVENT_VIDEO_AD_LOADED})
            EventManager::instance()->unregisterListener(id, nullptr, record);
        attribution::shutdown();
        clearPlatformCallbacks();
        music::setPaused(false);
        NetworkTest::TearDown();
    }
};

TEST_F(PlatformServicesTest, AdServicesByName) {
    const char* names[] = {"Unity", "AdMob", "Tapligh", "Facebook", "AppLovin", "Yandex"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(platform::adServiceByName(names[i]), i);
        EXPECT_STREQ(adSimulator::serviceName(i), names[i]) << "the simulator names them alike";
    }
    for (const char* other : {"unity", "", "Yandex ", "Google"}) EXPECT_EQ(platform::adServiceByName(other), 6) << other;
    EXPECT_EQ(platform::adServiceByName(nullptr), platform::numAdServices);
}

TEST_F(PlatformServicesTest, AShownAdResumesTheMusicAndALoadedAdOnlyPosts) {
    adSimulator::reset();
    music::setPaused(true);
    adSimulator::loadAd(3, "unit-3", &platform::onVideoAdLoaded);
    ASSERT_TRUE(test::pumpUntil([] { return !gPosted.empty(); }, {.frame = [] { adSimulator::update(0.05f); }}));
    ASSERT_EQ(gPosted.size(), 1u);
    EXPECT_EQ(gPosted[0].id, EVENT_VIDEO_AD_LOADED);
    EXPECT_EQ(gPosted[0].service, 3);
    EXPECT_EQ(gPosted[0].result, 1);
    EXPECT_TRUE(music::isPaused()) << "loading leaves the music as it is";

    adSimulator::showAd(3, "unit-3", &platform::onVideoAdShown);
    adSimulator::finish(true);  // the SUCCESS button
    ASSERT_EQ(gPosted.size(), 2u);
    EXPECT_EQ(gPosted[1].id, EVENT_VIDEO_AD_SHOWN);
    EXPECT_EQ(gPosted[1].service, 3);
    EXPECT_EQ(gPosted[1].result, 1);
    EXPECT_FALSE(gPosted[1].musicPaused) << "the music plays again before the event";

    platform::onVideoAdShown(5, false);
    EXPECT_EQ(gPosted.back().result, 0);
}

TEST_F(PlatformServicesTest, AttributionIsAskedOnceAndForwarded) {
    ASSERT_TRUE(startClient(false));
    server->setAnswer("proto_gs_api/kochava/set_player_attribution", {});
    static int asked = 0;
    asked = 0;
    gPlatformCallbacks.requestAttribution = [](void (*send)(const char*)) {
        ++asked;
        send("{\"campaign\":\"x\"}");
    };
    EventManager::instance()->registerCallback(EVENT_ACCOUNT_AUTHENTICATED, &attribution::onEvent);
    account::_setAuthenticatedID("", false);  // no account yet: nothing asked
    EXPECT_EQ(asked, 0);
    account::_setAuthenticatedID("acct-42", false);
    account::_setAuthenticatedID("acct-43", false);
    EXPECT_EQ(asked, 1);
    attribution::sendPlayerAttribution(nullptr);
    ASSERT_TRUE(pump([&] { return server->count("proto_gs_api/kochava/set_player_attribution") == 2; }));
    const auto got = server->received();
    ASSERT_EQ(got[0].params.size(), 1u);
    EXPECT_EQ(got[0].params[0].first, "serialised_json_data");
    EXPECT_EQ(got[0].params[0].second, "{\"campaign\":\"x\"}");
    EXPECT_TRUE(got[1].params.empty());
}

}  // namespace
