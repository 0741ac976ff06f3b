// StarBaseHelper's battle events on the fixture base: what each one changes in the attack
// session, the attack log's bytes of a recorded battle, and the same record played back on
// a replay base through a listener that writes down what it is told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/configs.h"
#include "tests/sources/gameAPI/logic/attack/attack_log_support.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"
#include "tests/support/AttackWorld.h"

namespace lua_support_test {
namespace {

using attack_log_test::Builder;
using attack_log_test::Bytes;
using attack_log_test::RecordingListener;
using game_logic::profile_data::ProfileData;
using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
using test_support::AttackData;

// Marines of levels 1 to 3 with 100, 120 and 140 health.
const std::string kUnits = std::string(kPlistHead) +
                           "<dict><key>space_marine</key><array><dict><key>health</key><integer>100</integer></dict>"
                           "<dict><key>health</key><integer>120</integer></dict>"
                           "<dict><key>health</key><integer>140</integer></dict></array></dict></plist>";

class HelperEventsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(12, kUnits);
        AttackArmies::setRememberedStarPort(-1);
    }

    test_support::AttackStandIns mAbove;

    // Five level-2 marines from a star port, two mercenary marines and a tank hero (level 1,
    // grade 1); the defending base owns a killer (level 2, grade 1).
    static ProfileData attackProfile(game_logic::profile_data::StarBaseEnterMode mode) {
        AttackData data = test_support::attackerData();
        test_support::addStarPort(data, 101, 20);
        test_support::addUnits(data.mutable_own_units(), 0, 5, 2, 101);
        test_support::addUnits(data.mutable_mercenary_units(), 0, 2, 1);
        auto* tank = data.add_heroes();
        tank->set_hero_type(static_cast<game_logic::heroes::HeroType>(1));
        tank->set_level(1);
        tank->set_grade(1);

        ProfileData profile = ownProfile();
        auto* killer = profile.mutable_star_base()->mutable_builds(0)->add_heroes();
        killer->set_hero_type(static_cast<game_logic::heroes::HeroType>(2));
        killer->set_level(2);
        killer->set_grade(1);
        return test_support::withAttack(profile, data, mode);
    }

    AttackInfo& loadSession(const ProfileData& profile) {
        loadBase(profile);
        gameAPI::cfg::get(gameAPI::cfg::docHeroes).addInt("max_heroes_in_battle", 3);
        return *mBase->getAttackInfoPtr();
    }

    static void enterBattle(AttackInfo& session) {
        session.getArmiesPtr()->selectStartPort(0);
        ASSERT_TRUE(session.startPreview());
        ASSERT_TRUE(session.goToBattle());
        EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
        EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
        ASSERT_EQ(session.getStatus(), AttackInfo::sBattle);
    }

    static Bytes bytesOf(AttackInfo& session, uint32_t from = 0) {
        const auto& buffer = session.getAttackLogPtr()->getActionBuffer();
        if (!buffer.getData() || buffer.getPosition() < from) return {};
        return Bytes(buffer.getData() + from, buffer.getData() + buffer.getPosition());
    }

    static uint32_t written(AttackInfo& session) {
        return session.getAttackLogPtr()->getActionBuffer().getPosition();
    }
};

// One battle through every event: the session's records and counters after each, the
// log's bytes, and the replay of those bytes.
TEST_F(HelperEventsTest, ABattleIsRecordedByteForByteAndPlaysBack) {
    AttackInfo& session = loadSession(attackProfile(game_logic::profile_data::MODE_ATTACK));

    // Before the battle nothing acts and nothing is written.
    check({
        {"StarBaseHelper:spawnMercs(0, Vec2(3, 4))", "false", ""},
        {"StarBaseHelper:hitUnit(10000, 30)", "false", ""},
        {"StarBaseHelper:defenderSpawn(Vec2(1, 1), 1, 2, 1, 5)", "false", ""},
        {"StarBaseHelper:setUnitShield(10000, true)", "false", ""},
        {"StarBaseHelper:unitAttack(10000)", "false", ""},
    });
    EXPECT_EQ(session.getArmies().getNumSpawnedUnits(), 0);
    EXPECT_EQ(written(session), 0u);

    enterBattle(session);
    ASSERT_TRUE(session.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));  // 10000
    const uint32_t start = written(session);
    ASSERT_GT(start, 0u);
    const AttackArmies::SpawnedUnit* marine = session.getArmies().getSpawnedUnit(10000);
    ASSERT_NE(marine, nullptr);
    const AttackArmies::UnitGroup* group = session.getArmies().getUnitGroup(AttackInfo::armyMain, 0);

    auto health = [&](int32_t unit) { return session.getArmies().getSpawnedUnit(unit)->health; };
    check({
        {"StarBaseHelper:hitUnit(10000, 30.9)", "true", ""},  // whole percents
    });
    EXPECT_FLOAT_EQ(health(10000), 0.7f * marine->maxHealth);
    check({{"StarBaseHelper:hitUnit(10000, -20)", "true", ""}});
    EXPECT_FLOAT_EQ(health(10000), 0.9f * marine->maxHealth);
    check({{"StarBaseHelper:hitUnit(10000, 250)", "true", ""}});
    EXPECT_EQ(health(10000), 0.0f);
    EXPECT_EQ(group->killed, 1);
    check({
        {"StarBaseHelper:hitUnit(10000, 10)", "false", ""},  // already dead: no record
        {"select('#', StarBaseHelper:respawnUnit(10000))", "0", ""},
    });
    EXPECT_FLOAT_EQ(health(10000), marine->maxHealth);

    check({
        {"select('#', StarBaseHelper:anabiosisUnit(10000))", "0", ""},
        {"select('#', StarBaseHelper:durabilityUnit(10000, true))", "0", ""},
        {"select('#', StarBaseHelper:absorbDamageUnit(10000))", "0", ""},
        {"select('#', StarBaseHelper:reactivityUnit(10000, 0.5))", "0", ""},
        {"select('#', StarBaseHelper:reversibilityUnit(10000))", "0", ""},
        // Records that name no spawned unit write nothing.
        {"select('#', StarBaseHelper:anabiosisUnit(10099))", "0", ""},
        {"select('#', StarBaseHelper:respawnUnit(10099))", "0", "(uint)unitIndex < mSpawnedUnits.size()"},
    });
    EXPECT_EQ(group->count, 6);
    EXPECT_EQ(group->unreported, 1);

    check({
        {"StarBaseHelper:spawnMercs(0, Vec2(3.7, 4))", "true", ""},  // 10001
        {"StarBaseHelper:spawnHero(0, Vec2(7, 8))", "true", ""},     // 10002, the tank
        {"StarBaseHelper:hitHero(0, 10002, 40)", "true", ""},
        {"StarBaseHelper:defenderSpawn(Vec2(1, 1), 1, 2, 1, 5)", "true", ""},  // 10003
        {"StarBaseHelper:onDefenderStartBattle(1, 10004)", "true", ""},        // the base's killer
    });
    ASSERT_EQ(session.getArmies().getNumSpawnedUnits(), 5);
    const float killerHealth = static_cast<float>(gameAPI::Hero::getHealth(1, 2, 1));
    for (int32_t unit : {10003, 10004}) {
        const AttackArmies::SpawnedUnit* defender = session.getArmies().getSpawnedUnit(unit);
        EXPECT_TRUE(defender->isHero && defender->isDefender) << unit;
        EXPECT_EQ(defender->group, -1);
        EXPECT_EQ(defender->army, 0);
        EXPECT_FLOAT_EQ(defender->maxHealth, killerHealth);
        EXPECT_EQ(defender->value32, -1);
    }
    EXPECT_EQ(session.getArmies().getSpawnedUnit(10003)->cloneUID, 5);
    EXPECT_FLOAT_EQ(session.getArmies().getSpawnedUnit(10002)->health,
                    0.4f * session.getArmies().getSpawnedUnit(10002)->maxHealth);

    // A defending hero keeps its health through a respawn, and the respawn is recorded.
    check({
        {"StarBaseHelper:hitUnit(10003, 50)", "true", ""},
        {"select('#', StarBaseHelper:respawnUnit(10003))", "0", ""},
    });
    EXPECT_FLOAT_EQ(health(10003), killerHealth * 0.5f);

    // The restored tank is a new hero that can be sent in again.
    const int32_t tanks = session.getArmiesPtr()->getHeroesInventory().getHeroesCountByType(0);
    check({
        {"select('#', StarBaseHelper:restoreHero(0))", "0", ""},
        {"StarBaseHelper:spawnHero(0, Vec2(2, 2))", "true", ""},  // 10005
    });
    EXPECT_EQ(session.getArmiesPtr()->getHeroesInventory().getHeroesCountByType(0), tanks + 1);

    check({
        {"select('#', StarBaseHelper:healEffect(55))", "0", ""},  // a building: no spawned record needed
        {"select('#', StarBaseHelper:durabilityTower(60, true))", "0", ""},
        {"StarBaseHelper:unitAttack(10000)", "true", ""},
        {"StarBaseHelper:unitTarget(10000, 1, 60)", "true", ""},
        {"StarBaseHelper:unitTarget(10099, 1, 60)", "false", ""},
        {"StarBaseHelper:setUnitShield(12345, true)", "true", ""},  // no record needed
        {"StarBaseHelper:setUnitShield(10000, false)", "true", ""},
    });

    Builder want;
    want.u8(5).i16(10000).u8(30);
    want.u8(5).i16(10000).u8(-20);
    want.u8(5).i16(10000).u8(100);
    want.u8(21).i16(10000);
    want.u8(22).i16(10000);
    want.u8(27).i16(10000).u8(1);
    want.u8(28).i16(10000);
    want.u8(29).i16(10000).f32(0.5f);
    want.u8(30).i16(10000);
    want.u8(4).u8(0).i16(3).i16(4);
    want.u8(32).u8(0).i16(7).i16(8);
    want.u8(33).i16(10002).u8(40);
    want.u8(37).i16(1);
    want.u8(5).i16(10003).u8(50);
    want.u8(21).i16(10003);
    want.u8(44).u8(0);
    want.u8(32).u8(0).i16(2).i16(2);
    want.u8(36).i16(55);
    want.u8(38).i16(60).u8(1);
    want.u8(6).i16(10000);
    want.u8(8).i16(10000).u8(1).i16(60);
    want.u8(13).i16(12345).u8(1);
    want.u8(13).i16(10000).u8(0);
    EXPECT_EQ(bytesOf(session, start), want.b);

    // The same record on a replay base, played back through the listener.
    const Bytes record = bytesOf(session);
    ProfileData replay = attackProfile(game_logic::profile_data::MODE_REPLAY);
    replay.mutable_replay_mode_data()->set_log_data(std::string(record.begin(), record.end()));
    AttackInfo& played = loadSession(replay);
    RecordingListener listener;
    played.getAttackLogPtr()->setReplayListener(&listener);
    enterBattle(played);
    for (int i = 0; i < 100 && listener.events().size() < 25; ++i) played.getAttackLogPtr()->advance(0.1f);
    played.getAttackLogPtr()->setReplayListener(nullptr);
    EXPECT_EQ(listener.events(), (std::vector<std::string>{
                                     "spawnMainUnit(0,5,-3)",
                                     "unitReceiveDamage(10000,30)",
                                     "unitReceiveDamage(10000,-20)",
                                     "unitReceiveDamage(10000,100)",
                                     "unitRespawn(10000)",
                                     "unitAnabiosis(10000)",
                                     "unitDurability(10000,1)",
                                     "unitAbsorbDamage(10000)",
                                     "unitStartReactivity(10000,0.5)",
                                     "unitStartReversibility(10000)",
                                     "spawnMercenaryUnit(0,3,4)",
                                     "spawnHero(0,7,8)",
                                     "heroSetHealthPercent(10002,40)",
                                     "spawnDefenderHero(1)",
                                     "unitReceiveDamage(10003,50)",
                                     "unitRespawn(10003)",
                                     "restoreHero(0)",
                                     "spawnHero(0,2,2)",
                                     "healEffect(55)",
                                     "towerDurability(60,1)",
                                     "unitAttackTarget(10000)",
                                     "unitSetTarget(10000,1,60)",
                                     "unitSetShield(12345,1)",
                                     "unitSetShield(10000,0)",
                                     "replayFinished()",  // the record was never sealed
                                 }));

    // What the replayed scripts call back changes the session and writes nothing: a
    // revived unit still raises its group's size and respawn count.
    ASSERT_TRUE(played.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));
    const uint32_t size = played.getAttackLogPtr()->getActionBuffer().getSize();
    mLog->clear();
    check({
        {"select('#', StarBaseHelper:reversibilityUnit(10000))", "0", ""},
        {"StarBaseHelper:hitUnit(10000, 30)", "true", ""},
        {"select('#', StarBaseHelper:restoreHero(0))", "0", ""},
        {"StarBaseHelper:setUnitShield(10000, true)", "true", ""},
        {"StarBaseHelper:defenderSpawn(Vec2(1, 1), 1, 2, 1, 5)", "true", ""},
    });
    EXPECT_EQ(played.getArmies().getUnitGroup(AttackInfo::armyMain, 0)->count, 6);
    EXPECT_EQ(played.getArmies().getUnitGroup(AttackInfo::armyMain, 0)->unreported, 1);
    EXPECT_EQ(played.getAttackLogPtr()->getActionBuffer().getSize(), size);
}

// Lookups that fail: the assertion named for each, its fallback, and nothing written.
TEST_F(HelperEventsTest, FailedLookupsAssertAndWriteNothing) {
    AttackInfo& session = loadSession(attackProfile(game_logic::profile_data::MODE_ATTACK));
    enterBattle(session);
    ASSERT_TRUE(session.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 0, 0, false));  // 10000
    const uint32_t before = written(session);
    check({
        {"StarBaseHelper:onDefenderStartBattle(1, 10002)", "false", "!\"Defender UID is not in a valid position!\""},
        {"StarBaseHelper:onDefenderStartBattle(0, 10001)", "false", "!\"Hero is invalid!\""},  // the base has no tank
        {"StarBaseHelper:defenderSpawn(Vec2(1, 1), 3, 1, 1, 0)", "false", "type < Hero::numTypes"},
        {"StarBaseHelper:hitHero(0, 10000, 10)", "false", "heroPtr->isHero"},
        {"StarBaseHelper:hitUnit(10000, 0/0)", "false", "not a number"},
    });
    EXPECT_EQ(session.getArmies().getNumSpawnedUnits(), 1);
    EXPECT_EQ(written(session), before);

    // A hero killed as a unit has no group to count the kill in: the hit is recorded,
    // clamped, and the kill refused.
    ASSERT_TRUE(session.getArmiesPtr()->spawnHero(0, 1, 1));  // 10001
    check({{"StarBaseHelper:hitUnit(10001, 1e30)", "false", "ug && ug->killed < ug->count"}});
    EXPECT_EQ(session.getArmies().getSpawnedUnit(10001)->health, 0.0f);
    EXPECT_EQ(session.getArmies().getUnitGroup(AttackInfo::armyMain, 0)->killed, 0);
    EXPECT_EQ(bytesOf(session, written(session) - 4), (Builder().u8(5).i16(10001).u8(100).b));
}

// Without a current base the three that read it unchecked log and answer their
// fallbacks; the rest assert as every helper method does.
TEST_F(HelperEventsTest, NoCurrentBase) {
    loadSession(attackProfile(game_logic::profile_data::MODE_ATTACK));
    gameAPI::StarBase* base = gameAPI::gStarBase;
    gameAPI::gStarBase = nullptr;
    check({
        {"StarBaseHelper:hitHero(0, 10000, 10)", "false", "there is no current star base"},
        {"select('#', StarBaseHelper:healEffect(55))", "0", "there is no current star base"},
        {"StarBaseHelper:unitTarget(10000, 1, 2)", "false", "there is no current star base"},
        {"StarBaseHelper:hitUnit(10000, 10)", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:setUnitShield(10000, true)", "false", "gStarBase != nullptr"},
        {"StarBaseHelper:onDefenderStartBattle(1, 10000)", "false", "gStarBase != nullptr"},
    });
    for (const char* quiet : {"StarBaseHelper:hitHero(0, 10000, 10)", "StarBaseHelper:unitTarget(10000, 1, 2)"}) {
        mLog->clear();
        eval(quiet);
        EXPECT_TRUE(mLog->assertions().empty()) << quiet;
    }
    gameAPI::gStarBase = base;
}

}  // namespace
}  // namespace lua_support_test
