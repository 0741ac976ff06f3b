// CorporationInfo and CorporationCrystalsShop as the scripts see them: the record loaded
// from the profile and kept in step by its setters, the level's bonuses, the war rewards
// and packs of the "corporations" document, the refusals outside the own base, and the
// pack purchase received by the local HTTPS server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/gameAPI/logic/StarBaseQueries.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/script/corporation_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

using gameAPI::Building;
using gameAPI::StarPort;

constexpr uint32_t kCorporationBonuses = 25, kCorporations = 33;
constexpr int64_t kNow = 1700000000;

std::string plistOf(const std::string& body) { return std::string(kPlistHead) + body + "</plist>"; }

std::string bonus(int defense, int attack, int titan, int capacity) {
    return "<dict><key>builds_defense</key><integer>" + std::to_string(defense) +
           "</integer><key>builds_attack</key><integer>" + std::to_string(attack) +
           "</integer><key>titan_mining</key><integer>" + std::to_string(titan) +
           "</integer><key>energy_mininig</key><integer>0</integer><key>add_capacity</key><integer>" +
           std::to_string(capacity) + "</integer></dict>";
}

// Levels 0 to 5: level 1 has a negative defence percent, level 3 and level 5 differ in
// every bonus.
const std::string kBonuses = plistOf("<array>" + bonus(0, 0, 0, 0) + bonus(-20, 0, 0, 1) + bonus(0, 0, 0, 2) +
                                     bonus(30, 10, 5, 4) + bonus(0, 0, 0, 6) + bonus(50, 20, 9, 9) + "</array>");

const std::string kPlaces =
    "<key>war_group_reward</key><array><integer>500</integer><integer>1000</integer><integer>0</integer></array>"
    "<key>war_group_place_group</key><dict>"
    "<key>first</key><dict><key>reward_percent</key><integer>15</integer><key>size</key><integer>3</integer></dict>"
    "<key>loser</key><dict><key>reward_percent</key><integer>-5</integer></dict></dict>";

const std::string kPacks =
    "<key>corp_crystals_pack</key><dict>"
    "<key>big</key><dict><key>crystals_cost</key><integer>400</integer><key>corp_crystals</key>"
    "<integer>150</integer></dict>"
    "<key>small</key><dict><key>crystals_cost</key><integer>100</integer><key>corp_crystals</key>"
    "<integer>30</integer><key>corp_crystals_free</key><integer>10</integer></dict></dict>";

class CorporationScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kCorporationBonuses, kBonuses);
        useDocumentText(kCorporations, plistOf("<dict>" + kPlaces + kPacks + "</dict>"));
        mClock.setServerTime(kNow);
    }

    // The fixture's own base (100 crystals) with a star port and a corporation.
    static game_logic::profile_data::ProfileData profile(uint32_t level, const std::string& position = "member") {
        game_logic::profile_data::ProfileData p = profileWith({{20, Building::btStarPort, 3}});
        auto* corporation = p.mutable_corporation_info();
        corporation->set_id("corp-7");
        corporation->set_name(std::string(130, 'n'));
        corporation->set_level(level);
        corporation->set_trophies(12);
        corporation->set_player_position(position);
        return p;
    }

    void loadCorporation(const game_logic::profile_data::ProfileData& p) {
        loadBase(p);
        ASSERT_TRUE(run("corp = StarBaseHelper:getCorporationInfo()"));
    }

    gameAPI::CorporationInfo& record() { return *mBase->getCorporationInfo(); }
    int32_t portCapacity() {
        return static_cast<StarPort*>(mBase->findBuilding(20))->getUnitProducer()->getTotalCapacity();
    }
};

TEST_F(CorporationScriptTest, LevelsCutsAndBonusesOfTheLoadedAndTheSetLevel) {
    loadCorporation(profile(0, "ABCDEFGHIJKLMNOPQRST"));
    check({
        {"corp:getLevel()", "1", ""},
        {"corp:getPlayerPosition()", "ABCDEFGHIJKLMNO", ""},
        {"#corp:getName()", "127", ""},
        {"corp:getTrophies()", "12", ""},
        {"rawequal(StarBaseHelper:getStarBase():getCorporationInfo(), nil)", "false", ""},
    });
    // Level 1 takes 20 % off: the coefficient stays 1.
    EXPECT_FLOAT_EQ(record().getBuildsDefenseCoef(), 1.0f);

    loadCorporation(profile(3));
    const int32_t capacityAtThree = portCapacity();
    check({
        {"corp:getPlayerCapacityBonus()", "4", ""},
        {"corp:setLevel(5) or corp:getLevel()", "5", ""},
        {"corp:getPlayerCapacityBonus()", "9", ""},
    });
    EXPECT_TRUE(mView.called("onCorporationLevelChanged()"));
    EXPECT_EQ(portCapacity(), capacityAtThree + 5);
    // Defence, attack and mining stay on the level the profile came with.
    EXPECT_FLOAT_EQ(record().getBuildsDefenseCoef(), 1.3f);
    EXPECT_FLOAT_EQ(gameAPI::queries::getCorpBonusBuildingsDamageCoef(*mBase), 1.1f);
    EXPECT_EQ(record().getMiningBonusPercent(gameAPI::resources::rtTitan), 5);
    check({
        {"corp:setLevel(0) or corp:getLevel()", "1", ""},
        {"corp:setId('') or corp:getPlayerCapacityBonus()", "0", ""},
        {"StarBaseHelper:isInCorporation()", "false", ""},
    });
    // A handle kept across a reload of the base is refused.
    ASSERT_TRUE(run("kept = corp"));
    loadBase(profile(3));
    EXPECT_NE(eval("kept:getLevel()").find("object was already destroyed"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CorporationScriptTest, SettersCrystalsWarRewardsAndTroopTimesOnTheOwnBase) {
    loadCorporation(profile(3));
    const std::string inTen = "corp:updateTimeToNextRequestTroopsFromString('" + std::to_string(kNow + 10) +
                              "') or corp:getTimeToNextRequestTroopsAvailable()";
    check({
        {"corp:setCorporationCrystals(20) or corp:getCorporationCrystals()", "20", ""},
        {"corp:addCorporationCrystals(-30) or corp:getCorporationCrystals()", "20",
         "(mCorporationCrystals - crystals) >= 0"},
        {"corp:addCorporationCrystals(0) or corp:getCorporationCrystals()", "20", "crystals != 0"},
        {"corp:addCorporationCrystals(-2) or corp:getCorporationCrystals()", "18", ""},
        {"corp:setCorporationCrystals(-1) or corp:getCorporationCrystals()", "18", "crystals >= 0"},
        {"corp:setExp(-1) or corp:getExp()", "0", "exp >= 0"},
        // A balance at the top of its range does not wrap round.
        {"corp:setCorporationCrystals(2147483000) or corp:addCorporationCrystals(1000) or "
         "corp:getCorporationCrystals() == 2147483647",
         "true", ""},
        {"corp:setCorporationCrystals(18) or corp:getCorporationCrystals()", "18", ""},
        {"corp:setExp(40) or corp:getExp()", "40", ""},
        {"corp:setName(nil) or #corp:getName()", "127", "name"},
        {"corp:setPlayerPosition('twenty-characters!!') or corp:getPlayerPosition()", "twenty-characte", ""},
        {"corp:setId('corp-9') or corp:getId()", "corp-9", ""},
        {inTen.c_str(), "10", ""},
        {"corp:updateTimeToNextRequestTroopsFromString(' 99x') or corp:getTimeToNextRequestTroopsAvailable()", "0", ""},
        {"CorporationInfo:getInfo_warRewardType()", "crystals", ""},
        {"CorporationInfo:getInfo_warGroupReward(1, 'first')", "150", ""},
        {"corp:getInfo_warGroupReward(1, 'loser')", "0", ""},
        {"CorporationInfo:getInfo_warGroupReward(0, '')", "0", "forPlace && *forPlace"},
        {"CorporationInfo:getInfo_warGroupReward(3, 'first')", "0",
         "warGroupIndex >= 0 && warGroupIndex < (int)rewardsAttr.getNumElems()"},
        {"CorporationInfo:getInfo_warGroupReward(2, 'first')", "0", "baseReward > 0"},
        {"CorporationInfo:getInfo_warGroupSize('first')", "3", ""},
        {"CorporationInfo:getInfo_warGroupSize('loser')", "0", ""},
        {"(CorporationInfo:getLevel())", "nil", "needs an object"},
    });
    for (const char* call :
         {"onCorporationCrystalsChanged(20)", "onCorporationCrystalsChanged(18)", "onCorporationExpChanged()"})
        EXPECT_TRUE(mView.called(call)) << call;
    EXPECT_EQ(mView.count("onCorporationCrystalsChanged"), 5);
    // The own base's war records follow the id and the role.
    EXPECT_STREQ(mBase->getCorporateWars().playerCorporationId(), "corp-9");
    EXPECT_STREQ(mBase->getCorpMassacre().playerCorporationId(), "corp-9");
    EXPECT_STREQ(mBase->getCorporateWars().getPlayerRole(), "twenty-characte");
    EXPECT_STREQ(mBase->getCorpMassacre().getPlayerRole(), "twenty-characte");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(CorporationScriptTest, AVisitedBaseChangesNothingThePlayerOwns) {
    game_logic::profile_data::ProfileData p = profile(3);
    p.set_mode(game_logic::profile_data::MODE_GUEST);
    loadCorporation(p);
    check({
        {"corp:setExp(5) or corp:getExp()", "0", "mStarbase->canChange()"},
        {"corp:setCorporationCrystals(5) or corp:getCorporationCrystals()", "0", "mStarbase->canChange()"},
        {"corp:addCorporationCrystals(5) or corp:getCorporationCrystals()", "0", "mStarbase->canChange()"},
        {"CorporationCrystalsShop:canBuyPack('small')", "false", "mStarbase->canChange()"},
        {"CorporationCrystalsShop:buyPack('small')", "false", "mStarbase->canChange()"},
        {"corp:setPlayerPosition('officer') or corp:getPlayerPosition()", "officer", ""},
    });
    EXPECT_STREQ(mBase->getCorporateWars().getPlayerRole(), "member");
    EXPECT_EQ(mView.indexOf("onCorporation"), -1);
}

TEST_F(CorporationScriptTest, PacksAreListedAndABoughtPackReachesTheServer) {
    startClient();
    loadCorporation(profile(3));
    check({
        {"CorporationCrystalsShop:getPacksCount()", "2", ""},
        {"CorporationCrystalsShop:getPackName(1)", "small", ""},
        {"CorporationCrystalsShop:getPackName(2)", "", "elem.isValid()"},
        {"CorporationCrystalsShop:getPackCost('small')", "100", ""},
        {"CorporationCrystalsShop:getPackAmount('small')", "30", ""},
        {"CorporationCrystalsShop:getPackFreeAmount('small')", "10", ""},
        {"CorporationCrystalsShop:getPackFreeAmount('big')", "0", ""},
        {"CorporationCrystalsShop:getPackCost('huge')", "0", "packParams.isValid()"},
        {"CorporationCrystalsShop:getPackCost(nil)", "0", "attr.isValid()"},
        {"CorporationCrystalsShop:canBuyPack('huge')", "false", ""},
        {"CorporationCrystalsShop:canBuyPack('big')", "false", ""},
        {"CorporationCrystalsShop:buyPack('big')", "false", ""},
        // Exactly the cost: the crystals reach 0 and only "corp_crystals" is booked.
        {"CorporationCrystalsShop:canBuyPack('small')", "true", ""},
        {"CorporationCrystalsShop:buyPack('small')", "true", ""},
        {"StarBaseHelper:getStarBase():getCrystals()", "0", ""},
        {"corp:getCorporationCrystals()", "30", ""},
        {"CorporationCrystalsShop:buyPack('small')", "false", ""},
    });
    EXPECT_TRUE(mView.called("onCrystalsChange(-100,buy_corporation_crystals)"));
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return !sentActions().empty(); }));
    std::vector<game_logic::user_actions::StarBaseUserAction> actions;
    for (const test::ReceivedRequest& r : server->received()) {
        if (r.path != kApplyActionsPath) continue;
        for (const auto& [key, value] : r.params)
            if (actions.emplace_back().ParseFromString(value) == false) actions.pop_back();
    }
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name(), "buy_corp_crystals");
    ASSERT_EQ(actions[0].args_size(), 1);
    EXPECT_EQ(actions[0].args(0).name(), "pack_name");
    EXPECT_EQ(actions[0].args(0).string_value(), "small");

    // Without a current base buying asserts and answers false; without the packs the
    // shop is empty.
    gameAPI::gStarBase = nullptr;
    check({{"CorporationCrystalsShop:canBuyPack('small')", "false", "gStarBase != nullptr"}});
    gameAPI::gStarBase = mBase.get();
    useDocumentText(kCorporations, plistOf("<dict/>"));
    check({
        {"CorporationCrystalsShop:getPacksCount()", "0", ""},
        {"CorporationCrystalsShop:getPackName(0)", "", "elem.isValid()"},
        {"CorporationInfo:getInfo_warGroupReward(0, 'first')", "0", "rewardsAttr.isValid()"},
        {"CorporationInfo:getInfo_warGroupSize('first')", "0", "groupAttr.isValid()"},
    });
}

}  // namespace
}  // namespace lua_support_test
