// The attack session against the HTTPS test server through the profile module: the base
// built by the search, the start request when the scene has loaded, the finish request's
// keys as the server received them, the record it stored, and the answer in the match
// record.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/event.h"
#include "core/file/file.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/profile/profile.h"
#include "tests/support/GameFiles.h"
#include "tests/support/ModelSides.h"
#include "tests/support/NetworkFixture.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/local_server/starting_base.h"

namespace {

namespace profile = gameAPI::profile;
using gameAPI::AttackInfo;

void addConfig(game_logic::profile_data::ProfileData& profile, const char* name, const char* text) {
    auto* config = profile.add_configs();
    config->set_name(name);
    config->set_data(text);
    config->set_checksum(std::string(32, '0'));
}

class SessionServerTest : public test::NetworkTest {
protected:
    test_support::InstalledRequests<gameAPI::profile::Requests> mRequests;

    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        accountId = "acct-attacker";
        ASSERT_TRUE(startClient());
        attacks = std::make_unique<test::AttackServer>(*server);
        // The answer brings the unit levels the army needs and the battle's length.
        game_logic::profile_data::ProfileData target = local_server::attackTarget();
        addConfig(target, "units",
                  "<plist version=\"1.0\"><dict><key>space_marine</key><array><dict/><dict/></array>"
                  "<key>grenadier</key><array><dict/><dict/></array></dict></plist>");
        addConfig(target, "attack",
                  "<plist version=\"1.0\"><dict><key>battle_time</key><string>3m</string></dict></plist>");
        attacks->setTarget(target, local_server::attackerArmy());
        test::startGameFiles(KORVESSA_DATA_DIR);
        profile::init();
    }
    void TearDown() override {
        profile::shutdown();
        pump([] { return true; });
        test::stopGameFiles();
        attacks.reset();
        NetworkTest::TearDown();
    }

    std::unique_ptr<test::AttackServer> attacks;
};

TEST_F(SessionServerTest, StartAndFinishReachTheServerWithTheirKeys) {
    ASSERT_TRUE(profile::requestAttackStarBase("", false, false, false));
    ASSERT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
    gameAPI::StarBase* base = profile::getStarBase();
    ASSERT_NE(base, nullptr);
    AttackInfo& session = *base->getAttackInfoPtr();
    ASSERT_EQ(session.getStatus(), AttackInfo::sInited);
    ASSERT_EQ(session.getArmies().getSelectedStarPortIndex(), 0);

    ASSERT_TRUE(session.startPreview());
    ASSERT_TRUE(session.goToBattle());
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    ASSERT_TRUE(pump([&] { return session.getStatus() == AttackInfo::sBattle; }));
    ASSERT_TRUE(session.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));

    session.setSukaMark(true);
    ASSERT_TRUE(session.finishBattle("surrender"));
    ASSERT_TRUE(pump([&] { return session.getStatus() == AttackInfo::sFinished; }));

    ASSERT_EQ(attacks->matches().size(), 1u);
    const test::StoredMatch stored = attacks->matches()[0];
    EXPECT_EQ(stored.starPortBuildId, 101);
    EXPECT_TRUE(stored.suka);
    EXPECT_EQ(stored.endReason, "surrender");
    EXPECT_EQ(stored.battleTime, session.getBattleTime());
    // The upload's slices make the sealed record the recorder holds.
    const gameAPI::AttackLog& log = *session.getAttackLogPtr();
    EXPECT_EQ(stored.record, std::string(reinterpret_cast<const char*>(log.getActionBuffer().getData()),
                                         log.getActionBuffer().getPosition()));
    EXPECT_EQ(stored.sealProblem, "");
    EXPECT_TRUE(attacks->problems().empty());
    EXPECT_STREQ(session.getMatchLogPtr()->getMatchId(), stored.id.c_str());
}

}  // namespace
