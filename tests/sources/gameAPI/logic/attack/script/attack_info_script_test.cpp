// AttackInfo as the battle scripts use it: the session's readers and their fallbacks on
// a base entered to attack, a handle kept past its base, and the battle events the
// scripts record, compared byte for byte with the attack log's record.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/event.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackLog.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "tests/sources/gameAPI/logic/ModulesFixture.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"
#include "tests/support/AttackWorld.h"

namespace lua_support_test {
namespace {

using gameAPI::AttackArmies;
using gameAPI::AttackInfo;
using test_support::AttackData;

const std::string kUnits = std::string(kPlistHead) +
                           "<dict><key>space_marine</key><array><dict><key>health</key><integer>100</integer></dict>"
                           "<dict><key>health</key><integer>120</integer></dict>"
                           "<dict><key>health</key><integer>140</integer></dict></array></dict></plist>";
const std::string kTechs = std::string(kPlistHead) +
                           "<dict><key>rocket_strike</key><array><dict/><dict/></array>"
                           "<key>nano_heal</key><array><dict/><dict/></array></dict></plist>";
const std::string kAttack = std::string(kPlistHead) +
                            "<dict><key>mercenaries_cooldown</key><string>1h</string>"
                            "<key>preview_time</key><string>30s</string>"
                            "<key>battle_time</key><string>3m</string></dict></plist>";

// The bytes a record is made of, little-endian.
struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(int v) {
        b.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& i16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& f32(float v) {
        uint8_t raw[4];
        std::memcpy(raw, &v, 4);
        for (uint8_t r : raw) u8(r);
        return *this;
    }
};

class AttackInfoScriptTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        useDocumentText(12, kUnits);
        useDocumentText(14, kTechs);
        useDocumentText(21, kAttack);
        AttackArmies::setRememberedStarPort(-1);
    }

    test_support::AttackStandIns mAbove;

    // An attacker with two star ports, marines in the main army and two rocket strikes.
    static AttackData attackData() {
        AttackData data = test_support::attackerData();
        test_support::addStarPort(data, 101, 20);
        test_support::addStarPort(data, 102, 30);
        test_support::addUnits(data.mutable_own_units(), 0, 5, 2, 101);
        auto* tech = data.add_technologies();
        tech->set_tech_type(static_cast<game_logic::technology::TechnologyType>(1));
        tech->set_level(1);
        tech->set_count(2);
        return data;
    }

    AttackInfo& loadAttack(const AttackData& data) {
        loadBase(test_support::withAttack(ownProfile(), data));
        EXPECT_TRUE(run("info = StarBaseHelper:getAttackInfoPtr()"));
        return *mBase->getAttackInfoPtr();
    }

    void enterBattle(AttackInfo& session) {
        ASSERT_TRUE(session.getArmiesPtr()->selectStartPort(0));
        ASSERT_TRUE(session.startPreview());
        ASSERT_TRUE(session.goToBattle());
        EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
        EventManager::instance()->sendEvent(EVENT_ATTACK_STARTED, nullptr);
        ASSERT_EQ(session.getStatus(), AttackInfo::sBattle);
    }

    static std::vector<uint8_t> recordFrom(AttackInfo& session, uint32_t offset) {
        const auto& buffer = session.getAttackLogPtr()->getActionBuffer();
        if (!buffer.getData() || buffer.getPosition() < offset) return {};
        return std::vector<uint8_t>(buffer.getData() + offset, buffer.getData() + buffer.getPosition());
    }
};

TEST_F(AttackInfoScriptTest, ReadersAndTheirFallbacks) {
    loadAttack(attackData());
    check({
        {"info:isValid()", "true", ""},
        {"info:getStatus() == AttackInfo.sInited", "true", ""},
        {"info:inBattle()", "false", ""},
        {"info:getDestroyedPercent()", "0", ""},
        {"info:getHQLevel()", "4", ""},
        {"info:getNumStarports()", "2", ""},
        {"info:getStarPortUID(1)", "102", ""},
        {"info:getStarPortUnitsCapacity(1)", "30", ""},
        {"info:getStarPortUnitsCapacity(2)", "0", "index >= 0 && index < (int)mStarports.size()"},
        {"info:selectStartPort(0)", "true", ""},
        {"info:getSelectedStarPortIndex()", "0", ""},
        {"info:getMercenariesCooldown()", "0", ""},
        {"(function() info:setMaxMercenariesCooldown() return info:getMercenariesCooldown() end)()", "3600", ""},
        {"info:getUnitGroupType(0, 0)", "0", ""},
        {"info:getUnitGroupLevel(0, 0)", "2", ""},
        {"info:getUnitGroupType(0, 5)", "10", "group"},
        {"info:getUnitGroupLevel(0, 5)", "-1", "group"},
        {"info:getNumTechGroups(0)", "1", ""},
        {"info:getNumTechGroups(4)", "-1", "armyType >= 0 && armyType < ARR_SZ(mTechs)"},
        {"info:isAnyTechUsed(4)", "false", "armyType >= 0 && armyType < ARR_SZ(mTechs)"},
        {"info:isAllTechsUsed(4)", "false", "armyType >= 0 && armyType < ARR_SZ(mTechs)"},
        {"info:isAllTechsUsed(1)", "false", ""},
        {"info:getTechGroupSize(0, 0)", "2", ""},
        {"info:getAvailableResource(3)", "-1", "resourceType < numResourceTypes"},
        {"info:getLootedResource(-1)", "-1", "resourceType < numResourceTypes"},
        {"info:getHeroByID(0)", "nil", "Try get hero from HeroesInventory by wrong id(0), heroes_count = 0!"},
        {"info:getHeroLevelByType(0)", "-1", ""},
        {"info:getAvailableHeroesSizeByType(7)", "0", ""},
        {"AttackInfo:getInfo_MercenrariesCooldownTime()", "3600", ""},
        {"getmetatable(info:getAttackerInfoPtr()) == PlayerInfo", "true", ""},
        {"getmetatable(info:getAdsHelperPtr()) == AttackInfoAdsHelper", "true", ""},
        {"(AttackInfo:getStatus())", "nil", "needs an object"},
    });
    EXPECT_EQ(lua_gettop(L), 0);

    // A handle kept past its base reads nothing of it.
    loadBase(ownProfile());
    check({
        {"info:getNumStarports()", "0", "not the current star base's attack session"},
        {"info:getUnitGroupType(0, 0)", "10", "not the current star base's attack session"},
        {"info:unitMove(10000, Vec2(1, 1), nil, 0, 0)", "false", "not the current star base's attack session"},
    });
}

// The attacker's modules and artifacts reach the scripts while the base is attacked, apart
// from the base's own; a list kept past its base is refused.
TEST_F(AttackInfoScriptTest, AttackersModulesAndArtifacts) {
    using gameAPI::Artifact;
    useDocument(34, "army/modules");
    AttackData data = attackData();
    game_logic::modules::PlayerModules* modules = data.mutable_modules();
    starbase_test::addWireModule(modules, {gameAPI::Module::tUnitMarine, gameAPI::Module::tRare, 2, true});
    auto artifact = [modules](int32_t type, uint32_t level) {
        game_logic::modules::Artifact* a = modules->add_artifacts();
        a->set_type(static_cast<game_logic::modules::ArtifactType>(type + 1));
        a->set_level(level);
        return a;
    };
    artifact(Artifact::tDestruction, 2)->set_unit_type(static_cast<game_logic::units::UnitType>(3));  // raiders
    artifact(Artifact::tTowersRampage, 1)
        ->set_building_type(static_cast<game_logic::builds::BuildingType>(gameAPI::Building::btGattlingTower + 1));
    loadAttack(data);
    check({
        {"ModulesInventoryHelper:getAttackerInventory():getNumModules()", "1", ""},
        {"ModulesInventoryHelper:getBaseInventory():getNumModules()", "0", ""},
        {"ArtifactsHelper:getAttackerArtifactList():getArtifactsCount()", "2", ""},
        {"ArtifactsHelper:checkAttackerArtifactWithParams(Artifact.tDestruction, 2)", "true", ""},
        {"ArtifactsHelper:checkArtifactWithParams(Artifact.tDestruction, 2)", "false", ""},
        {"ArtifactsHelper:getAttackerArtifactLevelForUnit(Artifact.tDestruction, 2)", "2", ""},
        {"ArtifactsHelper:getAttackerArtifactLevelForUnit(Artifact.tDestruction, 0)", "0", ""},
        {"ArtifactsHelper:checkAttackerArtifactWithParamsForTower(Artifact.tTowersRampage, "
         "Building.btSpaceGattlingTower)",
         "true", ""},
    });
    ASSERT_TRUE(run("kept = ArtifactsHelper:getAttackerArtifactList()"));

    loadBase(ownProfile());
    check({
        {"ModulesInventoryHelper:getAttackerInventory()", "nil", ""},
        {"ArtifactsHelper:getAttackerArtifactList()", "nil", ""},
        {"ArtifactsHelper:checkAttackerArtifactWithParams(Artifact.tDestruction, 2)", "false", ""},
    });
    const std::string error = eval("kept:getArtifactsCount()");
    EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
    ASSERT_TRUE(run("kept = nil"));
}

TEST_F(AttackInfoScriptTest, RecordedEventsAreTheLogsBytes) {
    AttackInfo& session = loadAttack(attackData());
    // Outside the battle nothing is recorded and the records answer false.
    check({
        {"info:techAction(3, 500, true)", "false", ""},
        {"info:heroGoToHeroPad(10000)", "false", ""},
        {"info:unitMove(10000, Vec2(5, -3), nil, 0, 0)", "false", ""},
    });
    enterBattle(session);
    ASSERT_TRUE(session.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));
    const uint32_t start = session.getAttackLogPtr()->getActionBuffer().getPosition();
    ASSERT_GT(start, 0u);

    mLog->clear();
    ASSERT_TRUE(run(R"lua(
results = {
  info:techAction(3, 500, true),
  info:techUpdateBuff(2, 1, -2, 300),
  info:heroGoToHeroPad(10000),
  info:unitMove(10000, Vec2(5, -3), {Vec2(6, -3), Vec2(7, -2), Vec2(8, -1)}, 3, 1.5),
  info:unitMove(10000, Vec2(5, -3), nil, 0, 0.25),
}
info:unitTargetCrit(10000)
info:unitStartBerserkEffect(10000)
info:towerStartBerserkEffect(77)
info:unitStartQuantumEffect(10000)
info:unitReflectDamage(10000, 40)
info:towerReflectDamage(77, 40)
)lua"));
    EXPECT_EQ(eval("table.concat({tostring(results[1]), tostring(results[2]), tostring(results[3]), "
                   "tostring(results[4]), tostring(results[5])}, ',')"),
              "true,true,true,true,true");
    Bytes want;
    want.u8(18).u8(3).i16(500).u8(1);
    want.u8(19).u8(2).i16(1).i16(-2).i16(300);
    want.u8(35).i16(10000);
    // Code 7 with three points: 28 payload bytes.
    want.u8(7).i16(10000).f32(5).f32(-3).f32(8).f32(-1).i16(1500).i16(3).u8(6).u8(-3).u8(7).u8(-2).u8(8).u8(-1);
    // Without a path: 22 payload bytes, the end point 0, 0.
    want.u8(7).i16(10000).f32(5).f32(-3).f32(0).f32(0).i16(250).i16(0);
    want.u8(24).i16(10000);
    want.u8(25).i16(10000);
    want.u8(43).i16(77);
    want.u8(26).i16(10000);
    want.u8(31).i16(10000).i16(40);
    want.u8(39).i16(77).i16(40);
    EXPECT_EQ(recordFrom(session, start), want.b);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->assertions()[0].expression;

    // A unit that was never spawned moves nothing and gets no berserk record.
    const uint32_t before = session.getAttackLogPtr()->getActionBuffer().getPosition();
    EXPECT_EQ(eval("info:unitMove(10001, Vec2(5, -3), nil, 0, 0)"), "false");
    ASSERT_TRUE(run("info:unitStartBerserkEffect(10001)"));
    EXPECT_EQ(session.getAttackLogPtr()->getActionBuffer().getPosition(), before);
}

TEST_F(AttackInfoScriptTest, UnitMoveReadsNoMoreThanThePathHolds) {
    AttackInfo& session = loadAttack(attackData());
    enterBattle(session);
    ASSERT_TRUE(session.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));
    const uint32_t start = session.getAttackLogPtr()->getActionBuffer().getPosition();

    // The script claims 40 points of a path of two: the two are recorded.
    mLog->clear();
    EXPECT_EQ(eval("info:unitMove(10000, Vec2(1, 2), {Vec2(3, 4), Vec2(5, 6)}, 40, 0)"), "true");
    EXPECT_TRUE(mLog->contains("path length 40 but the path holds 2 points")) << mLog->text();
    Bytes want;
    want.u8(7).i16(10000).f32(1).f32(2).f32(5).f32(6).i16(0).i16(2).u8(3).u8(4).u8(5).u8(6);
    EXPECT_EQ(recordFrom(session, start), want.b);

    // Arguments that are no vectors record nothing and answer false.
    const uint32_t before = session.getAttackLogPtr()->getActionBuffer().getPosition();
    for (const char* call : {"info:unitMove(10000, 7, nil, 0, 0)", "info:unitMove(10000, Vec2(1, 2), 5, 1, 0)",
                             "info:unitMove(10000, Vec2(1, 2))", "info:unitMove(10000, Vec2(1, 2), {}, 1, 0)",
                             "info:unitMove(10000, Vec2(1, 2), {Vec2(1, 1), 9}, 2, 0)"}) {
        mLog->clear();
        EXPECT_EQ(eval(call), "false") << call;
    }
    EXPECT_EQ(session.getAttackLogPtr()->getActionBuffer().getPosition(), before);
}

TEST_F(AttackInfoScriptTest, ALogThatDoesNotRecordTakesNothing) {
    AttackData data = attackData();
    data.set_timer_enabled(false);  // no timer and no heroes: the log never starts
    AttackInfo& session = loadAttack(data);
    enterBattle(session);
    check({
        {"info:techAction(1, 2, false)", "true", ""},
        {"info:techUpdateBuff(1, 2, 3, 4)", "true", ""},
        {"info:heroGoToHeroPad(3)", "true", ""},
    });
    EXPECT_EQ(session.getAttackLogPtr()->getActionBuffer().getPosition(), 0u);
}

}  // namespace
}  // namespace lua_support_test
