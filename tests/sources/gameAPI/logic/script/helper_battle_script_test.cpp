// StarBaseHelper's view of the attack session on the fixture base: the attacker's four
// armies and their sums, spawning across armies, the attacker, loot, trophies and war
// points, the finish request's flags, the tutorial army, the battle and replay speeds,
// the star port's reinforcements and the last space defence log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"
#include "tests/support/AttackWorld.h"

namespace lua_support_test {
namespace {

using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
using test_support::AttackData;

using test_support::addUnits;

class HelperBattleTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(21, std::string(kPlistHead) +
                                "<dict><key>mercenaries_cooldown</key><string>1h</string>"
                                "<key>preview_time</key><string>30s</string>"
                                "<key>battle_time</key><string>3m</string></dict></plist>");
        AttackArmies::setRememberedStarPort(-1);
    }

    test_support::AttackStandIns mAbove;

    // Marines (type 0) in every army the player spawns from, grenadiers (1) among the
    // reinforcements and the mercenaries; trophies and war points by stars.
    static AttackData attackData() {
        AttackData data = test_support::attackerData(250);
        data.set_can_search_other(true);
        test_support::addStarPort(data, 101, 20);
        addUnits(data.mutable_own_units(), 0, 2, 2, 101);
        // (type, count, level)
        addUnits(data.mutable_reinforcement_units(), 1, 4, 1);
        addUnits(data.mutable_reinforcement_units(), 0, 3, 1);
        addUnits(data.mutable_daily_units(), 0, 1, 3);
        addUnits(data.mutable_mercenary_units(), 1, 6, 2);
        for (int v : {5, 10, 20, 30}) data.add_trophies_by_stars(v);
        for (int v : {1, 2, 3, 4}) data.add_war_points_by_stars(v);
        return data;
    }

    AttackInfo& loadAttack(const AttackData& data) {
        loadBase(test_support::withAttack(ownProfile(), data));
        return *mBase->getAttackInfoPtr();
    }

    void enterBattle(AttackInfo& session) {
        ASSERT_TRUE(session.getArmiesPtr()->selectStartPort(0));
        // The fixture's storages and its missing server queue assert on the way; the
        // flow is what counts here.
        EXPECT_EQ(eval("StarBaseHelper:startPreview()"), "true");
        EXPECT_EQ(eval("StarBaseHelper:getStatus()"), "2");
        EXPECT_EQ(eval("StarBaseHelper:goToBattle()"), "true");
        EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
        EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
        ASSERT_EQ(session.getStatus(), AttackInfo::sBattle);
    }
};

TEST_F(HelperBattleTest, ArmiesAttackerAndStakes) {
    AttackInfo& session = loadAttack(attackData());
    ASSERT_TRUE(session.getArmiesPtr()->selectStartPort(0));
    check({
        {"StarBaseHelper:getStatus()", "1", ""},
        {"StarBaseHelper:inBattle()", "false", ""},
        {"StarBaseHelper:getDestroyedPercent()", "0", ""},
        {"StarBaseHelper:getNumUnits()", "1", ""},
        {"StarBaseHelper:getUnitType(0)", "0", ""},
        {"StarBaseHelper:getUnitStringType(0)", "space_marine", ""},
        {"StarBaseHelper:getUnitLevel(0)", "2", ""},
        {"StarBaseHelper:getUnitCount(0)", "2", ""},
        {"StarBaseHelper:getUnitNumSpawned(0)", "0", ""},
        {"StarBaseHelper:getUnitGroupByType(1)", "-1", ""},
        // a group past the end: the model's assertion, then the type's
        {"StarBaseHelper:getUnitType(1)", "10", "(uint)group < groups.size()"},
        {"StarBaseHelper:getUnitStringType(1)", "", "unitType < numUnitTypes"},
        {"StarBaseHelper:getUnitLevel(1)", "-1", "(uint)group < groups.size()"},
        {"StarBaseHelper:getNumMercs()", "1", ""},
        {"StarBaseHelper:getMercStringType(0)", "grenadier", ""},
        {"StarBaseHelper:getMercUnitType(0)", "1", ""},
        {"StarBaseHelper:getMercUnitLevel(0)", "2", ""},
        {"StarBaseHelper:getMercUnitCount(0)", "6", ""},
        {"StarBaseHelper:getMercUnitNumKilled(0)", "0", ""},
        {"StarBaseHelper:getMercUnitNumKilled(3)", "-1", "(uint)group < groups.size()"},
        // own first, then the reinforcements; a type no army holds is level 1
        {"StarBaseHelper:getAllUnitLevel(0)", "2", ""},
        {"StarBaseHelper:getAllUnitLevel(1)", "1", ""},
        {"StarBaseHelper:getAllUnitLevel(2)", "1", ""},
        // the mercenaries' grenadiers count nowhere here
        {"StarBaseHelper:getAllUnitCount(0)", "6", ""},
        {"StarBaseHelper:getAllUnitCount(1)", "4", ""},
        {"StarBaseHelper:getAddUnitCount(0)", "4", ""},
        {"StarBaseHelper:getAllUnitNumSpawned(0)", "0", ""},
        {"StarBaseHelper:getAttackerName()", "Attacker", ""},
        {"StarBaseHelper:getAttackerGoldNick()", "false", ""},
        {"StarBaseHelper:getAttackerTrophies()", "250", ""},
        {"StarBaseHelper:getAttackerHeadquartersLevel()", "4", ""},
        {"StarBaseHelper:canSearchOtherStarBaseForAttack()", "true", ""},
        {"StarBaseHelper:getAttackerResources(3)", "-1", "resourceType < numResourceTypes"},
        {"StarBaseHelper:getAttackerResourcesCapacity(-1)", "-1", "resourceType < numResourceTypes"},
        {"StarBaseHelper:getAvailableResource(3)", "-1", "resourceType < numResourceTypes"},
        {"StarBaseHelper:getLootedResource(0)", "0", ""},
        {"StarBaseHelper:getLootedResource(7)", "-1", "resourceType < numResourceTypes"},
        {"StarBaseHelper:getGuestResources(3)", "-1", "resourceType < numResourceTypes"},
        {"StarBaseHelper:getAntimatterForGrabCount()", "-1", ""},
        {"StarBaseHelper:getAttackerMinTrophies()", "5", ""},
        {"StarBaseHelper:getAttackerMaxTrophies()", "30", ""},
        {"StarBaseHelper:getAttackerTrophiesForStar(3)", "30", ""},
        {"StarBaseHelper:getAttackerTrophiesForStar(4)", "0", "star >= 0 && star < ARR_SZ(mTrophiesByStars)"},
        {"StarBaseHelper:getAttackerMinWarPoints()", "1", ""},
        {"StarBaseHelper:getAttackerMaxWarPoints()", "4", ""},
        {"StarBaseHelper:getAttackerWarPointsForStar(-1)", "0", "star >= 0 && star < ARR_SZ(mWarPointsByStars)"},
        {"StarBaseHelper:getBattleMatchLog() ~= nil", "true", ""},
        {"StarBaseHelper:getFinishedMatchId()", "", ""},
    });
}

TEST_F(HelperBattleTest, SpawnAllTakesTheNextArmyWhenOneIsSpentAndForceAddsAUnit) {
    AttackInfo& session = loadAttack(attackData());
    ASSERT_TRUE(session.getArmiesPtr()->selectStartPort(0));
    check({{"StarBaseHelper:spawnUnitAll(0, Vec2(3, 4), false)", "false", ""}});  // not in battle
    enterBattle(session);
    check({
        {"StarBaseHelper:inBattle()", "true", ""},
        {"StarBaseHelper:spawnUnitAll(0, Vec2(3, 4), false)", "true", ""},
        {"StarBaseHelper:spawnUnitAll(0, Vec2(3, 4), false)", "true", ""},
        {"StarBaseHelper:isReinforcementsSpawned()", "false", ""},
        // the own marines are spent: the next comes from the reinforcements
        {"StarBaseHelper:spawnUnitAll(0, Vec2(3, 4), false)", "true", ""},
        {"StarBaseHelper:getUnitNumSpawned(0)", "2", ""},
        {"StarBaseHelper:isReinforcementsSpawned()", "true", ""},
        {"StarBaseHelper:getAddUnitNumSpawned(0)", "1", ""},
        {"StarBaseHelper:getAllUnitNumSpawned(0)", "3", ""},
        {"StarBaseHelper:isMercenariesSpawned()", "false", ""},
        {"StarBaseHelper:isDailyUnitsSpawned()", "false", ""},
        // a type no army holds, and a position no int holds
        {"StarBaseHelper:spawnUnitAll(2, Vec2(0, 0), false)", "false", ""},
        {"StarBaseHelper:spawnUnitAll(1, Vec2(0/0, 1e30), false)", "true", ""},
        // forced: an extra unit in the first group of the type
        {"StarBaseHelper:spawnUnitAll(0, Vec2(1, 1), true)", "true", ""},
        {"StarBaseHelper:getUnitCount(0)", "3", ""},
        {"StarBaseHelper:getUnitNumSpawned(0)", "3", ""},
    });

    session.setBattleTimerSeconds(12.75f);
    EXPECT_EQ(eval("StarBaseHelper:getAttackDisplayRemainedTime()"), "12");
    // The share destroyed stays within 0 to 100 whatever the count.
    const int32_t total = session.getLedger().getBuildingsToDestroy();
    ASSERT_GT(total, 0);
    const gameAPI::Building& hq = *mBase->findBuilding(1);
    session.getLedgerPtr()->countDestroyedBuilding(hq);
    EXPECT_EQ(eval("StarBaseHelper:getDestroyedPercent()"), std::to_string(100 / total));
    for (int32_t i = 0; i < total + 2; ++i) session.getLedgerPtr()->countDestroyedBuilding(hq);
    EXPECT_EQ(eval("StarBaseHelper:getDestroyedPercent()"), "100");
}

TEST_F(HelperBattleTest, FinishCarriesTheReasonAndTheMark) {
    AttackInfo& session = loadAttack(attackData());
    enterBattle(session);
    check({{"(StarBaseHelper:suka())", "nil", ""}});
    EXPECT_EQ(eval("StarBaseHelper:finishBattle('surrender')"), "true");
    ASSERT_EQ(mAbove.finishes.size(), 1u);
    EXPECT_TRUE(mAbove.finishes[0].suka);
    EXPECT_EQ(mAbove.finishes[0].endReason, "surrender");
    check({{"StarBaseHelper:getStatus()", "5", ""}, {"StarBaseHelper:finishBattle('again')", "false", ""}});

    // Without the mark the request says nothing of it.
    AttackInfo& other = loadAttack(attackData());
    enterBattle(other);
    EXPECT_EQ(eval("StarBaseHelper:finishBattle('timeout')"), "true");
    ASSERT_FALSE(mAbove.finishes.empty());
    EXPECT_FALSE(mAbove.finishes.back().suka);
}

TEST_F(HelperBattleTest, TutorialArmyOnlyClearedInTheTutorial) {
    AttackInfo& session = loadAttack(attackData());
    ASSERT_TRUE(session.getArmiesPtr()->selectStartPort(0));
    check({
        // adding outside the tutorial is asserted and still done
        {"StarBaseHelper:addUnitGroupTutorial(2.7, 0, 1, 2)", "true", "mStarBase->getTutorial().isActive()"},
        {"StarBaseHelper:getNumMercs()", "2", ""},
        {"StarBaseHelper:addUnitGroupTutorial(9, 0, 1, 2)", "false", "mStarBase->getTutorial().isActive()"},
        // clearing outside it is refused: a real attacker keeps the army
        {"(StarBaseHelper:clearUnitGroups())", "nil", "mStarBase->getTutorial().isActive()"},
        {"StarBaseHelper:getNumUnits()", "1", ""},
    });

    AttackData data = attackData();
    data.mutable_tutorial()->set_value_1(1);
    data.mutable_tutorial()->set_complete(false);
    AttackInfo& tutorial = loadAttack(data);
    ASSERT_TRUE(tutorial.getArmiesPtr()->selectStartPort(0));
    ASSERT_TRUE(mBase->getTutorial().isActive());
    check({
        {"StarBaseHelper:addUnitGroupTutorial(0, 1, 1, 3)", "true", ""},
        {"StarBaseHelper:getNumUnits()", "2", ""},
        {"(StarBaseHelper:clearUnitGroups())", "nil", ""},
        {"StarBaseHelper:getNumUnits()", "0", ""},
        {"StarBaseHelper:getNumMercs()", "1", ""},
        {"StarBaseHelper:getAddUnitCount(0)", "4", ""},
    });
}

TEST_F(HelperBattleTest, AttackSpeedChangesOnlyOnAnAttackBaseAndOnlyWhenItDiffers) {
    loadBase(ownProfile());
    check({{"(StarBaseHelper:setAttackSpeed(2))", "nil", "mMode == modeAttack"}});
    EXPECT_TRUE(mAbove.speeds.empty());

    loadAttack(attackData());
    check({
        {"(StarBaseHelper:setAttackSpeed(0))", "nil", ""},  // already 0
        {"(StarBaseHelper:setAttackSpeed(5))", "nil", "speed >= 0 && speed <= 4"},
        {"(StarBaseHelper:setAttackSpeed(-1))", "nil", "speed >= 0 && speed <= 4"},
        {"(StarBaseHelper:setAttackSpeed(2))", "nil", ""},
        {"(StarBaseHelper:setAttackSpeed(2))", "nil", ""},
        {"(StarBaseHelper:setAttackSpeed(0))", "nil", ""},  // pauses
        // a replay speed belongs to a replay
        {"(StarBaseHelper:setReplaySpeed(2))", "nil", "mMode == modePlayer"},
    });
    EXPECT_EQ(mAbove.speeds, (std::vector<int>{2, 0}));
}

TEST_F(HelperBattleTest, ReplaySpeedIsOneToFour) {
    game_logic::profile_data::ProfileData profile =
        test_support::withAttack(ownProfile(), attackData(), game_logic::profile_data::MODE_REPLAY);
    const char record[] = {18, 0, 0, 0, 0, 12};
    profile.mutable_replay_mode_data()->set_log_data(std::string(record, sizeof(record)));
    loadBase(profile);
    ASSERT_EQ(mBase->getAttackInfoPtr()->getAttackLogPtr()->getMode(), gameAPI::AttackLog::modePlayer);
    check({
        {"(StarBaseHelper:setReplaySpeed(0))", "nil", "speed > 0 && speed <= 4"},
        {"(StarBaseHelper:setReplaySpeed(1))", "nil", ""},  // the speed it has
        {"(StarBaseHelper:setReplaySpeed(3))", "nil", ""},
        {"(StarBaseHelper:setReplaySpeed(3))", "nil", ""},
        {"(StarBaseHelper:setAttackSpeed(2))", "nil", "mMode == modeAttack"},
    });
    EXPECT_EQ(mAbove.speeds, (std::vector<int>{3}));
    EXPECT_EQ(mBase->getAttackInfoPtr()->getAttackLogPtr()->getReplaySpeed(), 3);
}

TEST_F(HelperBattleTest, ReinforcementsLeaveTheStarPortAndTheServerIsTold) {
    loadBase(profileWith({{20, gameAPI::Building::btStarPort, 1}}));
    auto* port = dynamic_cast<gameAPI::StarPort*>(mBase->findBuilding(20));
    ASSERT_NE(port, nullptr);
    port->getUnitProducer()->setCapacity(20);
    ASSERT_TRUE(port->getUnitProducer()->addToStore(1, 3));
    queued();
    check({
        {"StarBaseHelper:removeReinforcementsFromStarport(20, 1, 2)", "true", ""},
        {"StarBaseHelper:removeReinforcementsFromStarport(99, 1, 1)", "false", "starport"},
        {"StarBaseHelper:removeReinforcementsFromStarport(20, 10, 1)", "false",
         "unitType < numUnitTypes && count >= 0"},
        {"StarBaseHelper:removeReinforcementsFromStarport(20, 1, 0)", "false", ""},
    });
    EXPECT_EQ(port->getUnitProducer()->getStoredCount(port->getUnitProducer()->getStoredIndex(1)), 1);
    const std::vector<std::string> sent = queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], starbase_test::wireAction("remove_reinforcements_from_starport",
                                                 {{"star_port_id", 20}, {"unit_type", 2}, {"count", 2}}));
}

TEST_F(HelperBattleTest, LastSpaceDefenceLogAndTheGuest) {
    loadBase(ownProfile());
    check({{"StarBaseHelper:getLastSpaceDefenceLog()", "nil", ""},
           {"(StarBaseHelper:clearLastSpaceDefenceLog())", "nil", ""}});
    mBase->getBattles().setLastSpaceDefenceLog(std::make_unique<gameAPI::MatchLog>());
    ASSERT_TRUE(run("spaceLog = StarBaseHelper:getLastSpaceDefenceLog()"));
    check({
        {"spaceLog ~= nil", "true", ""},
        {"(StarBaseHelper:clearLastSpaceDefenceLog())", "nil", ""},
        {"StarBaseHelper:getLastSpaceDefenceLog()", "nil", ""},
        {"StarBaseHelper:getGuestCrystals()", "0", ""},
        {"StarBaseHelper:getGuestResourcesCapacity(0)", "0", ""},
        {"StarBaseHelper:getGuestResourcesCapacity(3)", "-1", "resourceType < numResourceTypes"},
    });
    EXPECT_EQ(mBase->getBattles().getLastSpaceDefenceLog(), nullptr);
}

TEST_F(HelperBattleTest, WithoutABaseTheFallbacks) {
    ASSERT_EQ(gameAPI::gStarBase, nullptr);
    check({
        {"StarBaseHelper:getUnitType(0)", "10", "gStarBase != nullptr"},
        {"StarBaseHelper:getUnitLevel(0)", "-1", "gStarBase != nullptr"},
        {"StarBaseHelper:getAllUnitLevel(0)", "1", "gStarBase != nullptr"},
        {"StarBaseHelper:getAttackerName()", "nil", "gStarBase != nullptr"},
        {"StarBaseHelper:spawnUnitAll(0, Vec2(1, 1), true)", "false", "gStarBase != nullptr"},
        {"(StarBaseHelper:setAttackSpeed(2))", "nil", "gStarBase != nullptr"},
    });
}

}  // namespace
}  // namespace lua_support_test
