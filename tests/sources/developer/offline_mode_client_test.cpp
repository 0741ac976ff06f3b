// The offline mode in the running client: the profile module's own-base request and the
// base's action batches are answered by the mode, so the game goes on with the shipped
// configuration and nothing reaches the game server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/config.h"
#include "core/Vary.h"
#include "core/app_state.h"
#include "core/event.h"
#include "core/file/file.h"
#include "sources/developer/offline_mode.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/support/GameFiles.h"
#include "tests/support/NetworkFixture.h"

namespace {

namespace fs = std::filesystem;
namespace profile = gameAPI::profile;
namespace protocol = gameAPI::protocol;
using gameAPI::Building;
using ordered_plist::Node;

int gBasesReady = 0;
void countReady(uint8_t, void*) { ++gBasesReady; }

class OfflineModeClient : public test::NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        QueueParams root;
        root.capacity = 16;
        root.maxStep = 0.25f;
        root.name = "VARY_ROOT_QUEUE";
        gDefaultManager->createQueue(VARY_ROOT_QUEUE, &root);
        mDocs = test::startTestFiles(KORVESSA_DATA_DIR, test::tfStorage | test::tfCache).documents.string();
        config::init();
        app::setActive(true);
        gBasesReady = 0;
        EventManager::instance()->registerCallback(EVENT_STAR_BASE_READY, &countReady);
    }
    void TearDown() override {
        offline_mode::removeSelf();
        profile::shutdown();
        pump([] { return true; });
        EventManager::instance()->unregisterListener(EVENT_STAR_BASE_READY, nullptr, &countReady);
        config::shutdown();
        file::shutdown();
        NetworkTest::TearDown();
    }
    std::string mDocs;
};

}  // namespace

TEST_F(OfflineModeClient, OwnBaseAndItsActionsAreAnsweredWithoutTheServer) {
    Node state;
    Node& mine = state.addDict("starbase").addDict("builds").addDict("titan_mine");
    mine.addInt("x", 60);
    mine.addInt("y", 40);
    Node& resources = state.find("starbase")->addDict("resources");
    resources.addInt("crystals", 120);
    resources.addInt("titan", 800);
    resources.addInt("energy", 900);
    std::ofstream(fs::path(mDocs) / "om", std::ios::binary) << offline_mode::buildStateFile(state);
    ASSERT_TRUE(offline_mode::enter());
    profile::init();

    ASSERT_TRUE(profile::requestOwnStarBase(profile::btOwn));
    ASSERT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
    gameAPI::StarBase* base = profile::getStarBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(gBasesReady, 1);
    EXPECT_EQ(base->getMode(), gameAPI::StarBase::modeOwn);
    EXPECT_EQ(base->getBuildingsCount(Building::btHeadquarters), 1);
    EXPECT_EQ(base->getBuildingsCount(Building::btTitanMine), 2);
    EXPECT_EQ(base->getCrystals(), 120);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtTitan), 800);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtEnergy), 900);

    // A batch answered by the mode counts as delivered, so the next one may go.
    for (int batch = 0; batch < 2; ++batch) {
        protocol::addAction("track_enter");
        protocol::sendActions(false);
        EXPECT_EQ(protocol::getNumBatchesInFlight(), 1);
        ASSERT_TRUE(pump([] { return protocol::getNumBatchesInFlight() == 0; }));
    }
    EXPECT_EQ(server->count("proto_gs_api/star_base/owner/enter"), 0);
    EXPECT_EQ(server->count("proto_gs_api/star_base/owner/apply_actions"), 0);
}
