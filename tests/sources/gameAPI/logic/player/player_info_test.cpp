// The player's record: the load's name rules, resource kinds and capacities, the
// force-unit counter's setter, and the country choice and corporation-join reward outside
// the own base (changed locally, nothing queued).
#include <gtest/gtest.h>

#include <string>

#include "player_info.pb.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using game_logic::player_info::PlayerInfo;

PlayerInfo record(const std::string& name) {
    PlayerInfo info;
    info.set_name(name);
    info.set_exp(0);
    info.set_rank(0);
    info.set_trophies(0);
    info.set_is_tutorial(false);
    return info;
}

class PlayerInfoTest : public StarBaseTest {};

TEST_F(PlayerInfoTest, NamesAreCutToSixtyAndEllipsisAndAnEmptyOneIsTheDefault) {
    const std::string name63(63, 'a'), name64 = std::string(60, 'b') + "cdef";
    struct Case {
        std::string name;
        std::string expected;
        bool warned;
    };
    const Case cases[] = {
        {name63, name63, false},
        {name64, std::string(60, 'b') + "...", true},
        {"", "Nomad", false},  // the test localization lacks "PLAYER_DEF_NAME"
    };
    for (const Case& c : cases) {
        mLog->clear();
        gameAPI::PlayerInfo player(nullptr);
        EXPECT_TRUE(player.load(record(c.name)));
        EXPECT_EQ(player.getName(), c.expected);
        EXPECT_EQ(mLog->contains("PlayerInfo: WARNING: playerName length( 64 ) > 64 !"), c.warned) << c.name;
    }
}

TEST_F(PlayerInfoTest, AnUnknownResourceKindOrANegativeCapacityLeavesTheRecordInvalid) {
    PlayerInfo info = record("Res");
    auto* antimatter = info.add_resources();
    antimatter->set_type(static_cast<game_logic::resources::ResourceType>(4));
    antimatter->set_count(70);
    gameAPI::PlayerInfo player(nullptr);
    ASSERT_TRUE(player.load(info));
    EXPECT_EQ(player.getResource(gameAPI::resources::rtAntimatter), 70);
    EXPECT_EQ(player.getResourceMax(gameAPI::resources::rtAntimatter), 70) << "the amount is the capacity";
    EXPECT_EQ(player.getResource(3), -1);
    EXPECT_TRUE(mLog->asserted("resourceType < numResourceTypes"));

    PlayerInfo unknown = info;
    unknown.add_resources()->set_type(static_cast<game_logic::resources::ResourceType>(3));
    gameAPI::PlayerInfo bad(nullptr);
    EXPECT_FALSE(bad.load(unknown));
    EXPECT_FALSE(bad.isLoaded());
    EXPECT_TRUE(mLog->asserted("!\"Unknown proto resource type!\""));

    PlayerInfo negative = info;
    auto* max = negative.add_resources_max();
    max->set_type(static_cast<game_logic::resources::ResourceType>(1));
    max->set_count(static_cast<uint32_t>(-5));
    gameAPI::PlayerInfo refused(nullptr);
    EXPECT_FALSE(refused.load(negative));
    EXPECT_FALSE(refused.isLoaded());
}

TEST_F(PlayerInfoTest, TheForceUnitCounterIsTheOwnPlayersAndStoredAfterItsChecks) {
    gameAPI::StarBase& base = load(ownProfile());
    gameAPI::PlayerInfo& player = *base.getPlayerInfoPtr();
    player.setForceUnitCounter(4);
    EXPECT_EQ(player.getForceUnitCounter(), 4);
    EXPECT_TRUE(mLog->assertions().empty());
    player.setForceUnitCounter(-1);
    EXPECT_TRUE(mLog->asserted("v >= 0"));
    EXPECT_EQ(player.getForceUnitCounter(), -1);

    mLog->clear();
    gameAPI::PlayerInfo guest(nullptr);
    guest.setForceUnitCounter(2);
    EXPECT_TRUE(mLog->asserted("mStarBase && mStarBase->getMode() == StarBase::modeOwn"));
}

TEST_F(PlayerInfoTest, OutsideTheOwnBaseChangesStayLocal) {
    gameAPI::PlayerInfo guest(nullptr);
    PlayerInfo info = record("Guest");
    info.set_received_crystals_for_corporation_join(false);
    ASSERT_TRUE(guest.load(info));
    EXPECT_TRUE(guest.selectCountry("fr"));
    EXPECT_STREQ(guest.getSelectedCountryCode(), "FR");
    EXPECT_EQ(guest.receiveCrystalsForCorporationJoin(), 0) << "no base to take the crystals";
    EXPECT_FALSE(guest.setPlayerName("Guest2", false));
    EXPECT_TRUE(mLog->asserted("can && playerName && *playerName"));
    EXPECT_TRUE(takeActions().empty());
}

}  // namespace
}  // namespace starbase_test
