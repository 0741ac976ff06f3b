// A star base built from a star-base answer: its modes, the order in which its
// buildings are made, the limits of its lists and what each mode reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/buildings/civil/BaseStorage.h"
#include "sources/gameAPI/logic/buildings/kinds/BuildingFactory.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/video_ads/VideoAds.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"

namespace starbase_test {
namespace {

using gameAPI::Building;
using gameAPI::makeBuilding;
using gameAPI::StarBase;
using game_logic::profile_data::ProfileData;

class ConstructionTest : public StarBaseTest {};

TEST_F(ConstructionTest, EnterModesGiveTheirModesFlagsAndAssertions) {
    struct Case {
        game_logic::profile_data::StarBaseEnterMode enter;
        int32_t mode;
        bool eventOwn;
        bool defense;
        const char* assertion;
    };
    const Case cases[] = {
        {game_logic::profile_data::MODE_OWN, StarBase::modeOwn, false, false, nullptr},
        {game_logic::profile_data::MODE_EVENT, StarBase::modeOwn, true, false, nullptr},
        {game_logic::profile_data::MODE_DEFENSE_ATTACK, StarBase::modeAttack, false, true, nullptr},
        {game_logic::profile_data::MODE_NONE, StarBase::modeOwn, false, false, "!\"Unknown star base mode!\""},
        {game_logic::profile_data::MODE_VISIT, StarBase::modeGuest, false, false, "profileData->has_guest_mode_data()"},
        {game_logic::profile_data::MODE_ATTACK, StarBase::modeAttack, false, false,
         "profileData->has_attack_mode_data()"},
        {game_logic::profile_data::MODE_REPLAY, StarBase::modeReplay, false, false,
         "profileData->has_replay_mode_data()"},
        {game_logic::profile_data::MODE_DEVELOPER, StarBase::modeDeveloper, false, false, nullptr},
        {game_logic::profile_data::MODE_EDITOR, StarBase::modeEditor, false, false,
         "profileData->star_base_presets_size() > 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enter);
        mLog->clear();
        ProfileData profile = ownProfile();
        profile.set_mode(c.enter);
        StarBase& base = load(profile);
        EXPECT_EQ(base.getMode(), c.mode);
        EXPECT_EQ(base.isEventOwnMode(), c.eventOwn);
        EXPECT_EQ(base.isDefenseMode(), c.defense);
        if (c.assertion) EXPECT_TRUE(mLog->asserted(c.assertion));
        EXPECT_EQ(base.canChange(), c.mode == StarBase::modeOwn);
    }
}

TEST_F(ConstructionTest, BuildingsAreMadeInTheServersRankOrderTiesByUID) {
    ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    record->clear_builds();
    addBuild(record, 7, Building::btAcademy, 1);
    addBuild(record, 3, Building::btDronPod, 1);
    addBuild(record, 5, Building::btHeadquarters, 3);
    addBuild(record, 2, Building::btWall, 1);
    addBuild(record, 4, Building::btAcademy, 1);
    StarBase base(profile);
    std::vector<uint32_t> order;
    for (const auto& build : profile.star_base().builds()) order.push_back(build.id());
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 5, 4, 7, 2}));
    ASSERT_EQ(base.getBuildingsCount(Building::btAcademy), 2);
    EXPECT_EQ(base.getBuildingOfType(Building::btAcademy, 0)->getUID(), 4);
    EXPECT_EQ(base.getBuildingOfType(Building::btAcademy, 1)->getUID(), 7);
}

TEST_F(ConstructionTest, EveryTypeComesFromTheFactoryUnknownRecordsAreSkipped) {
    ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    record->clear_builds();
    addBuild(record, 1, Building::btHeadquarters, 3);
    addBuild(record, 20, Building::btTitanStorage, 9);  // no level 9: the load fails
    StarBase& base = load(profile);
    EXPECT_EQ(base.getBuildingsCount(Building::btTitanStorage), 0);
    EXPECT_TRUE(mLog->asserted("level >= 0 && level <= maxLevel"));

    // Every type with a class is made, entered in its list and answers its type.
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
        if (type == Building::btScienceFacility || type == Building::btExperimentalLab) {
            EXPECT_EQ(makeBuilding(type, 0, &base), nullptr);
            continue;
        }
        Building* b = makeBuilding(type, 0, &base);
        ASSERT_NE(b, nullptr) << type;
        EXPECT_EQ(b->getBuildingType(), type);
        EXPECT_EQ(b->getBuildingGroup(), Building::getGroupByBuildingType(type));
        EXPECT_EQ(b->isSpace(), type >= Building::btSpacePlatform);
        EXPECT_EQ(base.getBuildings(type).back(), b);
    }
    EXPECT_EQ(base.getDrones(true).getDronsCount(), 1);
}

// A tower's class is its kind in all three types; the antimatter type is a subclass.
template <class Tower, class TowerAm>
void expectTowerClasses(StarBase& base, int32_t planet, int32_t space, int32_t antimatter) {
    SCOPED_TRACE(planet);
    for (int32_t type : {planet, space, antimatter}) {
        Building* tower = makeBuilding(type, 0, &base);
        EXPECT_NE(dynamic_cast<Tower*>(tower), nullptr) << type;
        EXPECT_EQ(dynamic_cast<TowerAm*>(tower) != nullptr, type == antimatter) << type;
        EXPECT_EQ(tower->getBuildingType(), type);
    }
}

TEST_F(ConstructionTest, EachTowerKindHasItsClassAndAnAntimatterSubclass) {
    StarBase& base = load(ownProfile());
    expectTowerClasses<gameAPI::GattlingTower, gameAPI::GattlingTower_am>(
        base, Building::btGattlingTower, Building::btSpaceGattlingTower, Building::btGattlingTower_am);
    expectTowerClasses<gameAPI::RocketLauncher, gameAPI::RocketLauncher_am>(
        base, Building::btRocketLauncher, Building::btSpaceRocketLauncher, Building::btRocketLauncher_am);
    expectTowerClasses<gameAPI::MultiRocket, gameAPI::MultiRocket_am>(
        base, Building::btMultiRocket, Building::btSpaceMultiRocket, Building::btMultiRocket_am);
    expectTowerClasses<gameAPI::AntiAircraftTower, gameAPI::AntiAircraftTower_am>(
        base, Building::btAntiAircraftTower, Building::btSpaceAntiAircraftTower, Building::btAntiAircraftTower_am);
    expectTowerClasses<gameAPI::TeslaTower, gameAPI::TeslaTower_am>(
        base, Building::btTeslaTower, Building::btSpaceTeslaTower, Building::btTeslaTower_am);
    expectTowerClasses<gameAPI::PlasmaTower, gameAPI::PlasmaTower_am>(
        base, Building::btPlasmaTower, Building::btSpacePlasmaTower, Building::btPlasmaTower_am);
}

TEST_F(ConstructionTest, BattleBasesMarkBuildingsLoadedWithoutHealthDestroyed) {
    ProfileData profile = ownProfile();
    profile.set_mode(game_logic::profile_data::MODE_REPLAY);
    profile.mutable_replay_mode_data()->set_log_data("");
    auto* record = profile.mutable_star_base();
    record->mutable_builds(0)->set_health(0.0f);  // headquarters
    record->mutable_builds(2)->set_health(0.0f);  // titan storage with 2000
    addBuild(record, 30, Building::btWall, 1, 5, 5, 0.0f);
    StarBase& base = load(profile);

    Building* hq = base.getBuildingOfType(Building::btHeadquarters, 0);
    Building* storage = base.findBuilding(3);
    Building* wall = base.findBuilding(30);
    ASSERT_TRUE(hq && storage && wall);
    EXPECT_TRUE(hq->isDestroyed());
    EXPECT_TRUE(storage->isDestroyed());
    EXPECT_TRUE(wall->isDestroyed());
    EXPECT_FALSE(base.findBuilding(2)->isDestroyed());
    // The wall is destroyed but never counted.
    EXPECT_EQ(base.getAttackInfoPtr()->getLedger().getBuildingsDestroyed(), 2);
    EXPECT_TRUE(base.getAttackInfoPtr()->getLedger().getHQDestroyed());
    // Loaded in full first; a destroyed storage then stores nothing.
    EXPECT_FALSE(storage->asStorage()->canStoreResource(gameAPI::resources::rtTitan));
    EXPECT_EQ(base.getResource(gameAPI::resources::rtTitan), 0);
    EXPECT_FALSE(mLog->asserted("canStore"));
}

TEST_F(ConstructionTest, AnOwnBaseKeepsLoadedHealthAndAGuestSeesFullHealth) {
    ProfileData profile = ownProfile();
    profile.mutable_star_base()->mutable_builds(2)->set_health(40.0f);
    StarBase& own = load(profile);
    EXPECT_EQ(own.findBuilding(3)->getHealth(), 160.0);
    EXPECT_FALSE(own.findBuilding(3)->isDestroyed());

    profile.set_mode(game_logic::profile_data::MODE_GUEST);
    profile.mutable_guest_mode_data()->mutable_player_info()->CopyFrom(profile.player_info());
    StarBase& guest = load(profile);
    EXPECT_EQ(guest.findBuilding(3)->getHealth(), 400.0);
}

TEST_F(ConstructionTest, HealthAndPositionsBeyondTheirRangesAreClampedNotConverted) {
    ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    record->mutable_builds(2)->set_health(1e20f);
    record->mutable_builds(2)->mutable_position()->set_x(INT32_MAX);
    record->mutable_builds(1)->set_health(-1e20f);
    record->mutable_builds(1)->mutable_position()->set_y(INT32_MIN);
    StarBase& base = load(profile);
    EXPECT_EQ(base.findBuilding(3)->getHealth(), 400.0);
    EXPECT_EQ(base.findBuilding(2)->getHealth(), 0.0);
    EXPECT_EQ(mLog->count("percent >= 0 && percent <= 100"), 2);
    EXPECT_EQ(base.findBuilding(3)->getPosition().x, 2147483650.0f);
    EXPECT_EQ(base.findBuilding(2)->getPosition().y, -2147483646.0f);

    // So is a space tile's platform.
    profile = ownProfile();
    profile.mutable_star_base()->set_is_space(true);
    auto* tile = profile.mutable_star_base()->add_space_tiles();
    tile->set_uid(50);
    tile->mutable_position()->set_x(INT32_MAX);
    tile->mutable_position()->set_y(INT32_MIN);
    Building* platform = load(profile).findBuilding(50);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->getPosition().x, 2147483650.0f);
    EXPECT_EQ(platform->getPosition().y, -2147483646.0f);
}

TEST_F(ConstructionTest, ListsKeepTheirLimitsAndLaterRecordsAreSkipped) {
    ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    for (uint32_t i = 0; i < 65; ++i) {
        auto* g = record->add_garbages();
        g->set_uid(100 + i);
        g->mutable_position()->set_x(1);
        g->mutable_position()->set_y(1);
        g->set_type(game_logic::garbage::GARBAGE_ASTEROID1);
        g->set_sprite(0);
        g->set_decal(0);
        g->set_fallen(false);
        g->set_crystals(0);
    }
    auto* phantom = record->add_phantom_objects();
    phantom->set_uid(500);
    phantom->mutable_position()->set_x(5);
    phantom->mutable_position()->set_y(7);
    phantom->set_type(game_logic::phantom_objects::PHANTOM_TITAN);
    for (uint32_t i = 0; i < 66; ++i) {
        auto* d = record->add_decorations();
        d->set_uid(200 + i);
        d->mutable_position()->set_x(3);
        d->mutable_position()->set_y(4);
        d->set_type(game_logic::decorations::DECORATION_FLAG_RUS);
    }
    StarBase& base = load(profile);
    EXPECT_EQ(base.getGarbageCount(), 64);
    EXPECT_EQ(base.getGarbageByIndex(63)->getUID(), 163);
    EXPECT_EQ(mLog->count("mGarbages.canAdd()"), 2);
    EXPECT_EQ(base.getNumDecorations(), 64);
    EXPECT_EQ(base.getDecoration(0)->getPosition().x, 5.0f);
    EXPECT_EQ(base.getDecoration(0)->getPosition().y, 6.0f);
    EXPECT_EQ(base.getDecorationsCount(0), 64);
    EXPECT_TRUE(mLog->asserted("mDecorations.canAdd()"));
    EXPECT_EQ(base.getGarbageByIndex(64), nullptr);
    EXPECT_TRUE(mLog->asserted("index >= 0 && index < (int)mGarbages.size()"));
    // Both ends of the decoration list are checked by the model.
    EXPECT_EQ(base.getDecoration(64), nullptr);
    EXPECT_EQ(base.getDecoration(-1), nullptr);
    EXPECT_EQ(mLog->count("(uint)index < mDecorations.size()"), 2);
    EXPECT_EQ(base.createGarbage(gameAPI::Garbage::gtAsteroid1, {1, 1}), nullptr);
}

TEST_F(ConstructionTest, ProcessesAndDronesKeepTheirLimits) {
    ProfileData profile = ownProfile();
    auto* record = profile.mutable_star_base();
    // 129 walls under construction: the last finds the process list full and is not loaded.
    for (uint32_t i = 0; i < 129; ++i) {
        auto* data = addBuild(record, 100 + i, Building::btWall, 1, 1, 1)->mutable_upgrade_process()->mutable_data();
        data->set_elapsed_time(0);
        data->set_duration(600);
        data->set_value_4(0);
    }
    for (uint32_t i = 0; i < 33; ++i) addBuild(record, 300 + i, Building::btDronPod, 1, 2, 2);
    for (uint32_t i = 0; i < 33; ++i) profile.add_drones()->set_uid(400 + i);
    StarBase& base = load(profile);
    EXPECT_EQ(base.getNumProcesses(), 128);
    EXPECT_EQ(base.getBuildingsCount(Building::btWall), 128);
    EXPECT_EQ(base.findBuilding(228), nullptr);
    EXPECT_TRUE(mLog->asserted("process && mProcesses.find(process) < 0 && mProcesses.canAdd()"));
    // The fixture's pod and 33 more: 32 permanent drones, and 32 temporary ones.
    EXPECT_EQ(base.getBuildingsCount(Building::btDronPod), 34);
    EXPECT_EQ(base.getCurrentDrones().getDronsCount(), 32);
    EXPECT_EQ(base.getCurrentDrones().getAdditionalDronesCount(), 32);
    int refusedDrones = 0;
    for (const auto& a : mLog->assertions()) refusedDrones += a.expression == "canAdd()";
    EXPECT_EQ(refusedDrones, 3);
    EXPECT_EQ(base.createProcess(gameAPI::Process::MercTime, base.findBuilding(2)), nullptr);
}

TEST_F(ConstructionTest, PlainReadersAndIdentityOfTheAnswer) {
    ProfileData profile = ownProfile();
    profile.set_player_id("EpicBase-77");
    profile.mutable_star_base()->set_selected_surface(6);
    profile.mutable_star_base()->add_purchased_surfaces(2);
    profile.set_chat_ban_end_time(1700000100);
    for (int i = 0; i < 17; ++i) profile.add_ignored_chat_players("p" + std::to_string(i));
    profile.add_access_roles(game_logic::profile_data::ROLE_MANAGE_OTHER_STAR_BASE);
    StarBase& base = load(profile);
    EXPECT_TRUE(base.getIsEpicBase());
    EXPECT_STREQ(base.getPlayerId(), "EpicBase-77");
    EXPECT_EQ(base.getSurfaces().getCurrentSurfaceType(), 0);
    EXPECT_TRUE(mLog->asserted("selectedSurface < numSurfaces"));
    EXPECT_TRUE(base.getSurfaces().isPurchased(0));
    EXPECT_TRUE(base.getSurfaces().isPurchased(2));
    EXPECT_TRUE(base.getFlags().isBannedInChat());
    EXPECT_EQ(base.getFlags().getNumIgnoredPlayersInChat(), 16);
    EXPECT_TRUE(base.canManageOtherStarBase());
    EXPECT_FALSE(base.canManageOwnStarBase());
    EXPECT_EQ(gameAPI::BaseObjectUID::getUIDCounter(), 10);

    profile.set_player_id("player-EpicBase");
    EXPECT_FALSE(load(profile).getIsEpicBase());
}

TEST_F(ConstructionTest, TheDuelStatusGoesToTheOwnerOrTheAttacker) {
    struct Case {
        game_logic::profile_data::StarBaseEnterMode mode;
        int32_t owner;
        int32_t attacker;
    };
    for (const Case& c :
         {Case{game_logic::profile_data::MODE_OWN, 2, 0}, Case{game_logic::profile_data::MODE_ATTACK, 0, 2},
          Case{game_logic::profile_data::MODE_GUEST, 0, 0}}) {
        ProfileData profile = ownProfile();
        profile.set_mode(c.mode);
        profile.set_duel_status(game_logic::profile_data::DUEL_STATUS_5);
        StarBase& base = load(profile);
        EXPECT_EQ(base.getPlayerInfo().getDuelState(), c.owner) << c.mode;
        EXPECT_EQ(base.getAttackInfoPtr()->getAttackerInfo().getDuelState(), c.attacker) << c.mode;
    }
}

TEST_F(ConstructionTest, EachCallTakingABuildingTypeAssertsABadOneFirst) {
    StarBase& base = load(ownProfile());
    const gameAPI::StarBaseCosts& costs = base.getCosts();
    const int32_t bad = Building::numBuildingTypes;
    const struct {
        bool refused;
        const char* call;
    } cases[] = {
        {base.createBuilding(-1, {1, 1}, false) == nullptr, "createBuilding"},
        {base.getDeveloper().dev_buildingCreate(bad, {1, 1}) == nullptr, "dev_buildingCreate"},
        {costs.getBuildingUpgradeCost(bad, 1) == 0, "getBuildingUpgradeCost"},
        {costs.getBuildingUpgradeTime(-1, 1) == 0, "getBuildingUpgradeTime"},
        {costs.getConcentrateAMDuration(bad, 0) == 0, "getConcentrateAMDuration"},
        {costs.getBuildingMaxLevel(-1) == 0, "getBuildingMaxLevel"},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.refused) << c.call;
    EXPECT_EQ(mLog->count("buildingType < Building::numBuildingTypes"), 6);
    // Nothing after the type is reached, the developer edit's mode check included.
    EXPECT_EQ(mLog->assertions().size(), 6u);
}

TEST_F(ConstructionTest, RefusedLookupsAndQueueCallsNameTheirConditions) {
    StarBase& base = load(ownProfile());
    gameAPI::Drones& drones = base.getCurrentDrones();
    const struct {
        bool refused;
        const char* assertion;
    } cases[] = {
        {base.getBuildingOfType(Building::numBuildingTypes, 0) == nullptr, "buildingType < Building::numBuildingTypes"},
        {base.getBuildingOfType(Building::btAcademy, 0) == nullptr, "index < mBuildings[buildingType].size()"},
        {drones.getAdditionalDroneUID(0) == -1, "index >= 0 && index < mAdditionalDrones.size()"},
        {drones.getAdditionalDroneEndTimestamp(-1) == 0, "index >= 0 && index < mAdditionalDrones.size()"},
        {gameAPI::Process::create(gameAPI::Process::numProcessTypes, &base, base.findBuilding(1)) == nullptr,
         "type < numProcessTypes && owner && starBase"},
        {gameAPI::Process::create(gameAPI::Process::Upgrade, &base, nullptr) == nullptr,
         "type < numProcessTypes && owner && starBase"},
        // Mining and removal are of their owners' own classes: the headquarters has neither.
        {gameAPI::Process::create(gameAPI::Process::Mining, &base, base.findBuilding(1)) == nullptr,
         "the owner makes its own process"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.refused) << c.assertion;
        EXPECT_TRUE(mLog->asserted(c.assertion)) << c.assertion;
    }
    base.stop();
    mLog->clear();
    base.stop();
    EXPECT_TRUE(mLog->asserted("mStarted && inQueue()"));
}

TEST_F(ConstructionTest, ADestroyedBaseLeavesNoWallsInThePreview) {
    gameAPI::WallsHelper& walls = gameAPI::WallsHelper::getInstance();
    load(ownProfile());
    walls.addWall(0, 1, 10.0f, 10.0f);
    walls.addWall(1, 1, 11.0f, 10.0f);
    ASSERT_EQ(walls.getEntries().size(), 2u);
    mBase.reset();
    EXPECT_TRUE(walls.getEntries().empty());
}

using ConstructionFilesTest = StarBaseFilesTest;

TEST_F(ConstructionFilesTest, OnlyThePlainOwnBaseReadsThePremiumFlagAndClearsTheVideoRecord) {
    ProfileData profile = ownProfile();
    profile.set_is_premium(true);
    gameAPI::VideoAds::show("video-1");
    for (auto mode : {game_logic::profile_data::MODE_EVENT, game_logic::profile_data::MODE_GUEST}) {
        profile.set_mode(mode);
        load(profile);
        EXPECT_EQ(files(), std::vector<std::string>{"video_ads"}) << mode;
    }
    EXPECT_FALSE(mLog->contains("is_premium flag received from starbase!"));

    profile.set_mode(game_logic::profile_data::MODE_OWN);
    load(profile);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(mLog->contains("is_premium flag received from starbase!"));
}

TEST_F(ConstructionTest, HeadquartersLevelByState) {
    ProfileData profile = ownProfile();
    profile.mutable_star_base()->set_is_space(true);
    profile.mutable_space_star_base()->set_last_uid(0);
    StarBase& space = load(profile);
    EXPECT_EQ(space.getState(), StarBase::stateSpace);
    EXPECT_EQ(space.getHeadquartersLevel(), 0);
    EXPECT_FALSE(space.hasSpaceStarBase());

    profile.mutable_star_base()->set_is_space(false);
    profile.mutable_star_base()->mutable_builds()->DeleteSubrange(0, 1);
    StarBase& planet = load(profile);
    EXPECT_TRUE(planet.hasSpaceStarBase());
    EXPECT_EQ(planet.getHeadquartersLevel(), -1);
    EXPECT_TRUE(mLog->asserted("!\"Headquarters not found, wtf!?\""));
}

TEST_F(ConstructionTest, TheOwnBaseRestoresDronesOfItsProcessesAndTheAntimatterOfThePlayer) {
    useDocumentText(8, R"(<plist><dict><key>headquarters</key><array><dict/><dict/><dict/>
        <dict><key>capacity</key><integer>5000</integer><key>am_capacity</key><integer>100</integer></dict>
        </array><key>titan_storage</key><array><dict/><dict><key>capacity</key><integer>3000</integer></dict></array>
        </dict></plist>)");
    ProfileData profile = ownProfile();
    auto* upgrade = profile.mutable_star_base()->mutable_builds(2)->mutable_upgrade_process()->mutable_data();
    upgrade->set_elapsed_time(100);
    upgrade->set_duration(3600);
    upgrade->set_value_4(0);
    upgrade->set_drone_uid(2);
    auto* temporary = profile.add_drones();
    temporary->set_uid(9);
    profile.mutable_player_info()->set_antimatter(150);
    StarBase& base = load(profile);

    Building* storage = base.findBuilding(3);
    ASSERT_TRUE(storage->isUpgrading());
    EXPECT_TRUE(storage->hasDrone());
    EXPECT_EQ(storage->getUpgradeRemainedTime(), 3500.0f);
    EXPECT_EQ(base.getCurrentDrones().getDronsCountWithAdditional(), 2);
    EXPECT_EQ(base.getCurrentDrones().getNumFreeDrones(), 1);
    EXPECT_EQ(base.getCurrentDrones().getAdditionalDroneEndTimestamp(0), -2);
    // 150 antimatter in a headquarters of capacity 100: the rest waits as its excess.
    EXPECT_EQ(base.getResource(gameAPI::resources::rtAntimatter), 150);
    EXPECT_TRUE(mView.called("onChangeResourcesCount()"));
}

}  // namespace
}  // namespace starbase_test
