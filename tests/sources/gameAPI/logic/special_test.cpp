// Star ports' ships and capacity, antimatter concentration, the mercenaries cooldown,
// reinforcements, the hero pad's defenders, level caps and tickets, totems, space
// platforms and the walls preview.
#include <gtest/gtest.h>

#include <utility>

#include "heroes.pb.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/buildings/special/SpaceConcentrateMine.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "tests/sources/gameAPI/logic/FullBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::resources::rtAntimatter;
using gameAPI::resources::rtTitan;

class SpecialTest : public FullBaseTest {};

void addShips(game_logic::builds::Build* build, std::initializer_list<uint32_t> levels) {
    uint32_t id = 1;
    for (uint32_t level : levels) {
        auto* ship = build->add_star_ships();
        ship->set_id(id++);
        ship->set_level(level);
    }
}

TEST_F(SpecialTest, StarPortCapacityIsItsShipsPlacesWithBoostAndCorporationBonus) {
    auto profile = profileWith({{20, Building::btStarPort, 3}});
    addShips(profile.mutable_star_base()->mutable_builds(3), {1, 2});
    auto* boost = profile.add_mini_boosts();
    boost->set_type(static_cast<game_logic::mini_boosts::MiniBoostType>(1));
    boost->set_level(0);
    boost->set_value(10);
    boost->set_end_timestamp(1700009999);
    auto* corporation = profile.mutable_corporation_info();
    corporation->set_id("corp");
    corporation->set_name("Corp");
    corporation->set_level(2);
    corporation->set_trophies(0);
    corporation->set_player_position("member");
    gameAPI::StarBase& base = loadBase(profile);
    auto* port = static_cast<gameAPI::StarPort*>(base.findBuilding(20));
    EXPECT_EQ(port->getNumShips(), 2);
    EXPECT_EQ(port->getUnitProducer()->getTotalCapacity(), 20 + 40 + 10 + 7);
}

TEST_F(SpecialTest, ShipUpgradesCostAndLastWhatTheShipsTableSays) {
    gameAPI::StarBase& base = loadBase(profileWith({{20, Building::btStarPort, 3}}));
    const struct {
        int32_t level, cost, seconds;
    } cases[] = {{0, 100, 1200}, {1, 500, 3600}, {3, 900, 10800}, {-1, -1, -1}, {4, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        mLog->clear();
        EXPECT_EQ(base.getCosts().getStarPortShipUpgradeCost(c.level), c.cost);
        EXPECT_EQ(base.getCosts().getStarPortShipUpgradeTime(c.level), c.seconds);
        EXPECT_EQ(mLog->asserted("level >= 0 && level <= StarPort::getInfo_shipMaxLevel()"), c.cost < 0);
    }
}

TEST_F(SpecialTest, TheHelipadShowsTheHelicoptersBoostsTimeLeftAndFullDuration) {
    // Without the boosts document the full duration is 0.
    EXPECT_EQ(gameAPI::HelicopterPlatform::getBoostTotalTime(), 0);
    EXPECT_TRUE(mLog->asserted("attr.isValid()"));

    useDocumentText(41, R"(<plist><dict><key>boosts</key><dict>
        <key>UNITS_HELICOPTER</key><dict><key>duration</key><string>2h</string></dict>
        <key>ADDITIONAL_UNIT_PLACES</key><dict><key>duration</key><string>1d</string></dict>
        </dict></dict></plist>)");
    auto profile = profileWith({{20, Building::btHelicopterPlatform, 1}});
    auto* boost = profile.add_mini_boosts();
    boost->set_type(static_cast<game_logic::mini_boosts::MiniBoostType>(2));
    boost->set_level(0);
    boost->set_value(1);
    boost->set_end_timestamp(1700000100);
    gameAPI::StarBase& base = loadBase(profile);
    auto* helipad = static_cast<gameAPI::HelicopterPlatform*>(base.findBuilding(20));
    ASSERT_NE(helipad, nullptr);
    EXPECT_EQ(gameAPI::HelicopterPlatform::getBoostTotalTime(), 7200);
    EXPECT_EQ(helipad->getBoostLimitedTime(), 100);
    mClock.advance(99);
    EXPECT_EQ(helipad->getBoostLimitedTime(), 1);
    mClock.advance(1);
    EXPECT_EQ(helipad->getBoostLimitedTime(), 0);
}

TEST_F(SpecialTest, APortWithMoreShipsThanAllowedKeepsTheAllowedOnesAndStays) {
    auto profile = profileWith({{20, Building::btStarPort, 3}});
    addShips(profile.mutable_star_base()->mutable_builds(3), {1, 1, 1, 1, 1});
    gameAPI::StarBase& base = loadBase(profile);
    auto* port = static_cast<gameAPI::StarPort*>(base.findBuilding(20));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->getNumShips(), 4);
    EXPECT_EQ(port->getUnitProducer()->getTotalCapacity(), 4 * 20);
    EXPECT_TRUE(mLog->contains("holds more ships than the 4 its level allows"));
    EXPECT_FALSE(port->canShipBuild());
    EXPECT_FALSE(port->startShipUpgrade(-1));
    EXPECT_EQ(port->getNumShips(), 4);
}

TEST_F(SpecialTest, APortsCompletedConstructionBringsItsFirstShip) {
    auto profile = profileWith({{20, Building::btStarPort, 0}});
    auto* data = profile.mutable_star_base()->mutable_builds(3)->mutable_upgrade_process()->mutable_data();
    data->set_elapsed_time(0);
    data->set_duration(10);
    data->set_value_4(0);
    gameAPI::StarBase& base = loadBase(profile);
    auto* port = static_cast<gameAPI::StarPort*>(base.findBuilding(20));
    EXPECT_EQ(port->getNumShips(), 0);
    step(10.0f);
    EXPECT_EQ(port->getLevel(), 1);
    ASSERT_EQ(port->getNumShips(), 1);
    EXPECT_EQ(port->getShipLevel(0), 1);
    EXPECT_EQ(port->getUnitProducer()->getTotalCapacity(), 20);
    // One ship is all level 1 allows.
    EXPECT_FALSE(port->canShipBuild());
}

class ConcentrationTest : public FullBaseTest {
protected:
    gameAPI::SpaceConcentrateMine* generator() {
        return static_cast<gameAPI::SpaceConcentrateMine*>(mBase->findBuilding(30));
    }
};

TEST_F(ConcentrationTest, AnHourAtRate360Delivers360) {
    gameAPI::StarBase& base = loadBase(profileWith({{30, Building::btGenerator_TT_am, 1}}));
    ASSERT_TRUE(generator()->startConcentratingProcess());
    EXPECT_EQ(base.getResource(rtTitan), 6500);
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("start_generate_antimatter", {{"am_generator_id", 30}})});
    for (int i = 0; i < 3600; ++i) step(1.0f);
    EXPECT_EQ(generator()->getCollected(), 360);
    EXPECT_FALSE(generator()->isConcentrating());
    EXPECT_TRUE(mView.called("onMineAntimatterStop(30)"));
}

TEST_F(ConcentrationTest, FinishingEarlyDeliversTheRestAtOnce) {
    gameAPI::StarBase& base = loadBase(profileWith({{30, Building::btGenerator_TT_am, 1}}));
    base.getPlayerInfoPtr()->setCrystals(10000);
    ASSERT_TRUE(generator()->startConcentratingProcess());
    queued();
    for (int i = 0; i < 1000; ++i) step(1.0f);
    EXPECT_EQ(generator()->getCollected(), 100);
    const int32_t price = generator()->getNumCrystalsForFinishConcentrating();
    EXPECT_GT(price, 0);
    ASSERT_TRUE(generator()->finishConcentratingProcess());
    EXPECT_EQ(generator()->getCollected(), 360);
    EXPECT_EQ(base.getCrystals(), 10000 - price);
    EXPECT_TRUE(mView.called("onMineAntimatterStop(30)"));
    EXPECT_EQ(queued(), std::vector<std::string>{wireAction("generate_antimatter_finish_now", {{"objUID", 30}})});
}

TEST_F(ConcentrationTest, TheEventBaseTakesNoVipBonusOnTheConcentrationTime) {
    // VIP level 1 generates antimatter from titan 25 % faster.
    useDocumentText(57, "<plist version=\"1.0\"><dict><key>bonuses</key><array><dict/>"
                        "<dict><key>generate_am_from_titan</key><integer>25</integer></dict></array></dict></plist>");
    for (const auto& [mode, duration] : {std::pair{game_logic::profile_data::MODE_OWN, 2880},
                                         std::pair{game_logic::profile_data::MODE_EVENT, 3600}}) {
        auto profile = profileWith({{30, Building::btGenerator_TT_am, 1}});
        profile.set_mode(mode);
        profile.mutable_vip_level()->set_level(1);
        EXPECT_EQ(loadBase(profile).getCosts().getConcentrateAMDuration(Building::btGenerator_TT_am, 1), duration)
            << mode;
    }
}

TEST_F(ConcentrationTest, AFullProcessListRefusesTheStartBeforeThePayment) {
    gameAPI::StarBase& base = loadBase(profileWith({{30, Building::btGenerator_TT_am, 1}}));
    Building* hq = base.getBuildingOfType(Building::btHeadquarters, 0);
    while (base.processList().canAdd()) gameAPI::Process::create(gameAPI::Process::MercTime, &base, hq);
    EXPECT_FALSE(generator()->startConcentratingProcess());
    EXPECT_TRUE(mLog->asserted("mMineAntimatterProcess"));
    EXPECT_EQ(base.getResource(rtTitan), 7000);
    EXPECT_TRUE(queued().empty());
}

game_logic::builds::Build* withLifetime(game_logic::builds::Build* build, uint32_t seconds) {
    auto* data = build->mutable_limited_time_process()->mutable_data();
    data->set_elapsed_time(0);
    data->set_duration(seconds);
    data->set_value_4(0);
    return build;
}

TEST_F(SpecialTest, TheLastMercenaryBuildingLeavingEndsEveryCooldown) {
    auto profile = profileWith({{20, Building::btStarPort, 1}, {21, Building::btStarPort, 1},
                                {30, Building::btShellSquadron, 1}, {31, Building::btAtomicCavalry, 1}});
    auto* builds = profile.mutable_star_base()->mutable_builds();
    builds->Mutable(3)->set_mercenaries_cooldown_end_time(1700003000);
    builds->Mutable(4)->set_mercenaries_cooldown_end_time(1700003000);
    withLifetime(builds->Mutable(5), 100);
    withLifetime(builds->Mutable(6), 200);
    gameAPI::StarBase& base = loadBase(profile);
    auto* port = static_cast<gameAPI::StarPort*>(base.findBuilding(20));
    ASSERT_NE(port->getMercenariesProcess(), nullptr);
    EXPECT_FLOAT_EQ(port->getRemainedMercenariesProcessTime(), 3000.0f);
    EXPECT_FALSE(port->getMercenariesProcess()->cancel());

    step(150.0f);
    EXPECT_EQ(base.findBuilding(30), nullptr);
    EXPECT_TRUE(base.hasMercenaryBuildings());
    EXPECT_EQ(mView.count("onMercenariesCooldownExpired"), 0);
    step(100.0f);
    EXPECT_EQ(base.findBuilding(31), nullptr);
    EXPECT_FALSE(base.hasMercenaryBuildings());
    EXPECT_TRUE(mView.called("onMercenariesCooldownExpired(20)"));
    EXPECT_TRUE(mView.called("onMercenariesCooldownExpired(21)"));
    EXPECT_EQ(port->getMercenariesProcess(), nullptr);
}

TEST_F(SpecialTest, MercenaryUnitsComeFromTheirTable) {
    gameAPI::StarBase& base =
        loadBase(profileWith({{30, Building::btShellSquadron, 1}, {31, Building::btAtomicCavalry, 1}}));
    auto* shell = static_cast<gameAPI::MercenariesBuildingBase*>(base.findBuilding(30));
    auto* cavalry = static_cast<gameAPI::MercenariesBuildingBase*>(base.findBuilding(31));
    EXPECT_EQ(shell->getUnitType(), 0);
    EXPECT_EQ(shell->getUnitCount(), 10);
    EXPECT_EQ(cavalry->getUnitType(), 10);
    EXPECT_TRUE(mLog->asserted("!\"Unknown unit type name!\""));
}

TEST_F(SpecialTest, ReinforcementsOverTheCapacityAreRefusedWhole) {
    auto profile = profileWith({{15, Building::btCorporateHQ, 1}});
    auto* unit = profile.add_corporation_reinforcements();
    unit->set_unit_type(game_logic::units::UNIT_SPACE_MARINE);
    unit->set_count(4);
    unit->set_level(1);
    gameAPI::StarBase& base = loadBase(profile);
    auto* hq = static_cast<gameAPI::CorporateHQ*>(base.findBuilding(15));
    EXPECT_EQ(hq->getCapacity(), 10);
    EXPECT_EQ(hq->getReinforcementsPlacesCount(), 4);
    EXPECT_FALSE(hq->addReinforcement(0, 1, 7));
    EXPECT_EQ(hq->getReinforcementsPlacesCount(), 4);
    EXPECT_TRUE(hq->addReinforcement(0, 1, 2));
    EXPECT_EQ(hq->getReinforcementsCount(), 1);
    EXPECT_EQ(hq->getReinforcementUnitCount(0), 6);
    EXPECT_TRUE(hq->addReinforcement(0, 0, 1));
    EXPECT_EQ(hq->getReinforcementsCount(), 2);
}

TEST_F(SpecialTest, AHeroPadGivenAnotherTypeUnmarksItsFormerDefenders) {
    gameAPI::StarBase& base = loadBase(profileWith({{35, Building::btHeroPad, 1}}));
    for (auto type : {game_logic::heroes::HeroType(1), game_logic::heroes::HeroType(2)}) {
        game_logic::heroes::Hero record;
        record.set_hero_type(type);
        record.set_level(1);
        record.set_grade(1);
        ASSERT_TRUE(base.getHeroesInventory().load(record, false, false));
    }
    auto* pad = static_cast<gameAPI::HeroPad*>(base.findBuilding(35));
    pad->setHero(0);
    gameAPI::Hero* tank = base.getHeroesInventory().getFirstHero(0);
    gameAPI::Hero* killer = base.getHeroesInventory().getFirstHero(1);
    EXPECT_EQ(tank->mDefencePadUID, 35);
    EXPECT_EQ(queued(), std::vector<std::string>{
                            wireAction("hero_enable_to_defense", {{"hero_type", 1}, {"build_id", 35}})});
    pad->setHero(1);
    EXPECT_EQ(tank->mDefencePadUID, 0);
    EXPECT_EQ(killer->mDefencePadUID, 35);
    EXPECT_EQ(pad->getHeroType(), 1);
    ASSERT_TRUE(pad->removeHero());
    EXPECT_EQ(killer->mDefencePadUID, 0);
    EXPECT_FALSE(pad->setHeroToDefence());
}

TEST_F(SpecialTest, ABeatenDefenderLeavesItsPadInARevengeAndAReplayOfKind5) {
    struct Case {
        game_logic::profile_data::StarBaseEnterMode mode;
        bool revenge;
        uint32_t replayType;
        uint32_t damage;
        bool stays;
    };
    const Case cases[] = {
        {game_logic::profile_data::MODE_ATTACK, true, 0, 100, false},
        {game_logic::profile_data::MODE_REPLAY, false, 5, 100, false},
        {game_logic::profile_data::MODE_ATTACK, true, 0, 99, true},
        {game_logic::profile_data::MODE_ATTACK, false, 0, 100, true},
        {game_logic::profile_data::MODE_REPLAY, false, 4, 100, true},
        {game_logic::profile_data::MODE_OWN, false, 0, 100, true},
    };
    struct RevengeReset {
        ~RevengeReset() { gameAPI::StarBase::setSessionRevengeAttack(false); }
    } reset;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << (c.revenge ? " revenge" : "") << " kind " << c.replayType
                                        << " damage " << c.damage);
        auto profile = profileWith({{35, Building::btHeroPad, 1}});
        profile.set_mode(c.mode);
        if (c.replayType)
            profile.mutable_replay_mode_data()->set_replay_type(
                static_cast<game_logic::profile_data::ReplayType>(c.replayType));
        auto* hero = profile.mutable_star_base()->mutable_builds(0)->add_heroes();
        hero->set_hero_type(game_logic::heroes::HERO_TANK);
        hero->set_level(1);
        hero->set_grade(1);
        hero->set_received_damage(c.damage);
        profile.mutable_star_base()->mutable_builds(3)->mutable_hero_defender()->set_hero_type(
            game_logic::heroes::HERO_TANK);
        gameAPI::StarBase::setSessionRevengeAttack(c.revenge);
        gameAPI::StarBase& base = loadBase(profile);
        auto* pad = static_cast<gameAPI::HeroPad*>(base.findBuilding(35));
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->getHeroesSize(), c.stays ? 1 : 0);
        EXPECT_EQ(base.getHeroesInventory().getFirstHero(0)->mDefencePadUID, c.stays ? 35 : 0);
    }
}

TEST_F(SpecialTest, LevelCapsFollowTheResearchedUnlocksAndTheLimits) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    base.getResearchedUnlocks().addUnlock(gameAPI::ResearchedUnlocks::tUnit, 1, 7);
    base.getResearchedUnlocks().addUnlock(gameAPI::ResearchedUnlocks::tTech, 0, 7);
    EXPECT_EQ(base.getCosts().getUnitMaxLevel(1), 2);  // the grenadier's limit
    EXPECT_EQ(base.getCosts().getTechMaxLevel(0), 7);
    EXPECT_EQ(base.getCosts().getUnitMaxLevel(0), 2);  // its level 3 needs a space unlock
}

// The names in the game's texts, both ways; a wrong argument asserts and gets the fallback.
TEST_F(SpecialTest, ResourceWithoutStorageNames) {
    using gameAPI::ResourceWS;
    EXPECT_STREQ(ResourceWS::getResourceTypeName(0), "headquarters_card");
    EXPECT_STREQ(ResourceWS::getResourceTypeName(ResourceWS::rwsDuelTicket), "duel_ticket");
    for (int32_t type = 0; type < ResourceWS::numResourceWSTypes; ++type)
        EXPECT_EQ(ResourceWS::getResourceTypeByName(ResourceWS::getResourceTypeName(type)), type);
    EXPECT_TRUE(mLog->assertions().empty());
    EXPECT_STREQ(ResourceWS::getResourceTypeName(ResourceWS::numResourceWSTypes), "");
    EXPECT_TRUE(mLog->asserted("rt < numResourceWSTypes"));
    EXPECT_EQ(ResourceWS::getResourceTypeByName(nullptr), ResourceWS::numResourceWSTypes);
    EXPECT_TRUE(mLog->asserted("name && *name"));
    EXPECT_EQ(ResourceWS::getResourceTypeByName("gold"), ResourceWS::numResourceWSTypes);
    EXPECT_TRUE(mLog->asserted("!\"Unknown resource name!\""));
}

TEST_F(SpecialTest, DuelTicketsStopAtTheirMaximum) {
    auto profile = ownProfile();
    auto* held = profile.add_resources_without_storage();
    held->set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(53));
    held->set_count(6);
    gameAPI::StarBase& base = loadBase(profile);
    constexpr int32_t tickets = gameAPI::ResourceWS::rwsDuelTicket;
    ASSERT_EQ(base.getResourceWS().getCount(tickets), 6u);
    base.getResourceWS().grant(tickets, 3);
    EXPECT_EQ(base.getResourceWS().getCount(tickets), 6u);
    base.getResourceWS().spendAndTell(tickets, 2);
    base.getResourceWS().grant(tickets, 3);
    EXPECT_EQ(base.getResourceWS().getCount(tickets), 5u);
}

TEST_F(SpecialTest, TotemLevelsBeyondTheTableReadTheLastEntry) {
    EXPECT_EQ(gameAPI::BaseTotem::getInfo_actionValue(Building::btAmplifyingTower, 9), 50);
    EXPECT_EQ(gameAPI::BaseTotem::getInfo_targetType(Building::btAmplifyingTower, 1), Building::bgTower);
    EXPECT_EQ(gameAPI::BaseTotem::getInfo_targetProperty(Building::btAmplifyingTower, 1), gameAPI::BaseTotem::tpDPS);
    EXPECT_EQ(gameAPI::BaseTotem::getInfo_actionRadius(Building::btSpaceAmplifyingTower, 1), 0.0f);
    EXPECT_TRUE(mLog->asserted("attr.isValid()"));
}

TEST_F(SpecialTest, SpaceTilesBecomePlatformsBuiltOrUnderConstruction) {
    auto profile = ownProfile();
    auto* main = profile.mutable_star_base();
    main->set_is_space(true);
    addBuild(main, 40, Building::btSpaceHeadquarters, 1);
    auto* built = main->add_space_tiles();
    built->set_uid(60);
    built->mutable_position()->set_x(20);
    built->mutable_position()->set_y(30);
    auto* building = main->add_space_tiles();
    building->set_uid(61);
    building->mutable_position()->set_x(30);
    building->mutable_position()->set_y(30);
    auto* data = building->mutable_build_process()->mutable_process();
    data->set_elapsed_time(50);
    data->set_duration(600);
    data->set_value_4(0);
    gameAPI::StarBase& base = loadBase(profile);
    Building* platform = base.findBuilding(60);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getLevel(), 1);
    EXPECT_EQ(platform->getUpgradeProcess(), nullptr);
    EXPECT_EQ(platform->getPosition().x, 22.0f);
    Building* pending = base.findBuilding(61);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->getLevel(), 0);
    ASSERT_NE(pending->getUpgradeProcess(), nullptr);
    EXPECT_EQ(pending->getUpgradeProcess()->getTime(), 50.0f);
    EXPECT_EQ(base.getNumSpacePlatforms(), 2);
}

class RecordingMap : public gameAPI::WallsHelper::Map {
public:
    int32_t createMarker(int32_t layer, const char* material) override {
        log.push_back("create " + std::to_string(layer) + " " + material);
        return next++;
    }
    void deleteMarker(int32_t marker) override { log.push_back("delete " + std::to_string(marker)); }
    void setMarkerMaterial(int32_t marker, const char* material) override {
        log.push_back("material " + std::to_string(marker) + " " + material);
    }
    void placeMarker(int32_t, float, float) override {}
    void placeWall(int32_t, float, float, float, float) override {}
    void onCleared() override { log.push_back("cleared"); }
    std::vector<std::string> log;
    int32_t next = 1;
};

TEST_F(SpecialTest, WallPreviewsTurnRedOutsideThePlacementBounds) {
    RecordingMap map;
    gameAPI::WallsHelper& walls = gameAPI::WallsHelper::getInstance();
    walls.setMap(&map);
    walls.addWall(7, 2, 6.0f, 6.0f);
    walls.addWall(8, 2, 76.0f, 76.0f);
    walls.setPosition(0.0f, 0.0f);
    walls.setPosition(-1.0f, 1.0f);  // the first to x 5, the second to y 77 (its far cell 78)
    walls.setPosition(0.0f, 0.0f);
    walls.clearAll();
    walls.setMap(nullptr);
    EXPECT_EQ(map.log, (std::vector<std::string>{"create 1001 ground_rect_green", "create 1001 ground_rect_green",
                                                 "material 1 ground_rect_red", "material 2 ground_rect_red",
                                                 "material 1 ground_rect_green", "material 2 ground_rect_green",
                                                 "delete 1", "delete 2", "cleared"}));
    EXPECT_TRUE(gameAPI::WallsHelper::isInPlacementBounds(6, 6, 2, 2));
    EXPECT_TRUE(gameAPI::WallsHelper::isInPlacementBounds(76, 76, 2, 2));
    EXPECT_FALSE(gameAPI::WallsHelper::isInPlacementBounds(77, 70, 2, 2));
    EXPECT_FALSE(gameAPI::WallsHelper::isInPlacementBounds(70, 5, 2, 2));
}

}  // namespace
}  // namespace starbase_test
