// The base the stand-in server gives a new player, as the client's profile module builds
// it with the shipped configuration documents: the six starting buildings on their cells,
// a load without faults, and the first upgrades within reach of the starting resources.
// Also the base its attack search finds, entered to attack on the same documents, and the
// shop and special offers of the own base with their pictures and paths.
#include "tools/local_server/starting_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/Vary.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/plist/plist.h"
#include "network/stream/network_stream.h"
#include "settings.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/authorization/Authorization.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/profile/profile.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "special_offers.pb.h"
#include "tests/support/GameFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelSides.h"
#include "tests/support/NetworkFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/gs_server/DailyProgressServer.h"
#include "tools/local_server/daily_progress.h"
#include "tools/local_server/kept_base.h"
#include "tools/local_server/kept_base_file.h"
#include "tools/local_server/offers.h"
#include "user_actions.pb.h"

namespace {

namespace profile = gameAPI::profile;
using gameAPI::Building;

constexpr const char* kOwnActions = "proto_gs_api/star_base/owner/apply_actions";

using Params = std::vector<std::pair<std::string, std::string>>;

// The "action" parameters of a batch: each action's name with its integer arguments.
Params batch(std::initializer_list<std::pair<const char*, std::vector<std::pair<const char*, int32_t>>>> actions) {
    Params params;
    for (const auto& [name, args] : actions) {
        game_logic::user_actions::StarBaseUserAction a;
        a.set_name(name);
        a.set_time(1);
        for (const auto& [argName, value] : args) {
            auto* arg = a.add_args();
            arg->set_name(argName);
            arg->set_int_value(value);
        }
        params.emplace_back("action", a.SerializeAsString());
    }
    return params;
}

const game_logic::builds::Build* build(const game_logic::profile_data::ProfileData& p, uint32_t uid) {
    for (const auto& b : p.star_base().builds())
        if (b.id() == uid) return &b;
    return nullptr;
}

class StartingBaseTest : public test::NetworkTest {
protected:
    test_support::InstalledRequests<gameAPI::profile::Requests> mRequests;

    void SetUp() override {
        NetworkTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(startClient());
        test::startGameFiles(KORVESSA_DATA_DIR);
        local_server::answerGame(*server);
    }
    void TearDown() override {
        profile::shutdown();
        pump([] { return true; });
        test::stopGameFiles();
        NetworkTest::TearDown();
    }

    gameAPI::StarBase* enterOwnBase() {
        profile::init();
        return reloadOwnBase();
    }

    // The own base asked of the server again; null when it did not come.
    gameAPI::StarBase* reloadOwnBase() {
        if (!profile::requestOwnStarBase(profile::btOwn)) {
            ADD_FAILURE() << "the own base was not requested";
            return nullptr;
        }
        EXPECT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
        return profile::getStarBase();
    }

    std::vector<std::string> sentActions() const {
        std::vector<std::string> names;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == kOwnActions)
                for (const std::string& name : local_server::actionNames(r.params)) names.push_back(name);
        return names;
    }
};

TEST_F(StartingBaseTest, TheProfileModuleBuildsTheSixStartingBuildingsWithoutFaults) {
    test::LogCapture log;
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(log.assertions().empty()) << log.text();

    const std::vector<local_server::StartingBuilding>& expected = local_server::startingBuildings();
    ASSERT_EQ(expected.size(), 6u);
    for (size_t i = 0; i < expected.size(); ++i) {
        Building* b = base->findBuilding(int32_t(i + 1));
        ASSERT_NE(b, nullptr) << expected[i].className;
        EXPECT_STREQ(Building::getTypeName(b->getBuildingType()), expected[i].className);
        EXPECT_EQ(b->getLevel(), 1);
        EXPECT_EQ(base->getBuildingsCount(b->getBuildingType()), 1) << expected[i].className;
        // The model keeps a building two cells on from the wire's position on both axes.
        EXPECT_EQ(b->getPosition().x, float(expected[i].x + 2));
        EXPECT_EQ(b->getPosition().y, float(expected[i].y + 2));
    }
    EXPECT_EQ(base->findBuilding(7), nullptr);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtTitan), 1500);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtEnergy), 1500);
    EXPECT_EQ(base->getCrystals(), 250);

    // The player's record, within what the loaders take.
    EXPECT_STREQ(base->getPlayerInfo().getName(), "Commander");
    const gameAPI::CorporationInfo& corporation = *base->getCorporationInfo();
    EXPECT_TRUE(corporation.isInCorporation());
    EXPECT_EQ(corporation.getLevel(), 2);
    EXPECT_LE(strlen(corporation.getPlayerPosition()), 15u);
    // The shipped bonuses document has the corporation's level.
    EXPECT_EQ(corporation.getMiningBonusPercent(gameAPI::resources::rtTitan), 5);
    EXPECT_TRUE(log.assertions().empty()) << log.text();
    EXPECT_EQ(base->getAuthorization().getOfferEndTime(), 0);
    const game_logic::profile_data::ProfileData own = local_server::newPlayersBase(game_logic::profile_data::MODE_OWN);
    EXPECT_EQ(own.settings().language(), game_logic::settings::LANGUAGE_ENGLISH);
    EXPECT_EQ(own.player_info().detected_country_code().size(), 2u);
    EXPECT_EQ(own.authorization_special_offer().duration(), 86400u);
}

TEST_F(StartingBaseTest, TheOwnBaseOpensItsDailyRewardsAndMissionsAndGetsNewOnes) {
    test::LogCapture log;
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    gameAPI::DailyRewards& rewards = base->getDailyRewards();
    gameAPI::Missions& missions = base->getMissions();
    EXPECT_EQ(rewards.getDaysCount(), 30);
    EXPECT_TRUE(rewards.checkCanTakeCurrentDay());
    EXPECT_GT(rewards.getUpdateTableRemainingTime(), 0);
    ASSERT_EQ(missions.getCount(), 2u);
    EXPECT_EQ(missions.getMission(1)->type, gameAPI::Missions::dmAnyBuildingBuildOrUpgrade);
    const int32_t titan = base->getResource(gameAPI::resources::rtTitan);
    rewards.claimReward(0);
    EXPECT_GT(base->getResource(gameAPI::resources::rtTitan), titan);
    EXPECT_EQ(rewards.getUpdateTableRemainingTime(), 22 * 3600);  // the shipped pause
    missions.requestMissions();
    ASSERT_TRUE(pump([&] { return !missions.isRequestPending(); }));
    const std::vector<test::ReceivedRequest> received = server->received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const test::ReceivedRequest& r) { return r.path == test::DailyProgressServer::kMissionsPath; }),
              1);
    EXPECT_EQ(missions.getCount(), 2u);
    EXPECT_TRUE(log.assertions().empty()) << log.text();
}

TEST_F(StartingBaseTest, TheFirstUpgradesAreWithinReachAndReachTheServer) {
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    base->start();  // as the scene's start does
    test::LogCapture log;
    Building* hq = base->findBuilding(1);
    Building* mine = base->findBuilding(3);
    Building* pod = base->findBuilding(2);
    ASSERT_TRUE(hq && mine && pod);
    EXPECT_TRUE(hq->canUpgrade(false, false));
    EXPECT_TRUE(mine->canUpgrade(false, false));
    EXPECT_FALSE(pod->canUpgrade(false, false)) << "a drone pod has one level";

    // One drone: the first upgrade takes it, the second has to wait for it.
    ASSERT_TRUE(mine->startUpgrade(false));
    EXPECT_TRUE(mine->isUpgrading());
    EXPECT_EQ(base->getResource(gameAPI::resources::rtEnergy), 1500 - 300);
    EXPECT_FALSE(hq->canUpgrade(false, false));
    EXPECT_TRUE(log.assertions().empty()) << log.text();

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] {
        for (const std::string& name : sentActions())
            if (name == "building_upgrade_start") return true;
        return false;
    }));
}

// The own base outlives the session: the batch's upgrade is in the next own-base answer,
// and the same batch sent again (its answer lost) changes nothing.
TEST_F(StartingBaseTest, TheOwnBaseKeepsTheUpgradesOfItsBatchesOnce) {
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    base->start();
    ASSERT_TRUE(base->findBuilding(3)->startUpgrade(false));
    gameAPI::protocol::sendActions(true);
    std::vector<test::ReceivedRequest> batches;
    ASSERT_TRUE(pump([&] {
        batches.clear();
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == kOwnActions) batches.push_back(r);
        return !batches.empty() && gameAPI::protocol::getNumBatchesInFlight() == 0;
    }));
    gs_protocol::KeyValues again;
    for (const auto& [key, value] : batches[0].params)
        gs_protocol::add(again, key.c_str(), unsigned(key.size()), value.data(), unsigned(value.size()));
    GSRequest* resend = make(kOwnActions, again);
    ASSERT_TRUE(pumpUntilFinished(resend));
    EXPECT_EQ(finishedOf(resend)->status, sCompleted);

    base = reloadOwnBase();
    ASSERT_NE(base, nullptr);
    Building* mine = base->findBuilding(3);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->isUpgrading());
    EXPECT_EQ(mine->getLevel(), 1);
    EXPECT_EQ(base->getResource(gameAPI::resources::rtEnergy), 1500 - 300);
    base->start();
    EXPECT_FALSE(base->findBuilding(1)->canUpgrade(false, false)) << "the one drone works on the mine";
}

// The kept base applies what our view can cause with the model's own costs and times;
// an upgrade's timer runs on the server's clock.
TEST_F(StartingBaseTest, TheKeptBaseAppliesTheViewsActions) {
    namespace pd = game_logic::profile_data;
    const uint32_t t0 = 1000000;
    local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
    auto held = [](const pd::ProfileData& p, game_logic::resources::ResourceType type) {
        int64_t total = 0;
        for (const auto& b : p.star_base().builds())
            for (const auto& r : b.resources())
                if (r.type() == type) total += r.count();
        return total;
    };
    auto energy = [&held](const pd::ProfileData& p) { return held(p, game_logic::resources::RESOURCE_ENERGY); };
    const int32_t mineType = Building::getBuildingTypeByProtoType(game_logic::builds::BUILDING_TITAN_MINE);
    const int32_t cost = Building::getInfo_upgradeCost(nullptr, mineType, 1);
    const int32_t duration = Building::getInfo_buildTime(nullptr, mineType, 1);
    ASSERT_GT(cost, 0);
    ASSERT_GT(duration, gameAPI::cfg::getFreeTimeForUpgradeSeconds());

    // Started, then done once its time has run.
    EXPECT_EQ(kept.apply(batch({{"building_upgrade_start", {{"objUID", 3}}}, {"ui_action", {}}}), t0),
              std::vector<std::string>{"building_upgrade_start"});
    pd::ProfileData p = kept.at(t0 + 10);
    ASSERT_TRUE(build(p, 3)->has_upgrade_process());
    EXPECT_EQ(build(p, 3)->upgrade_process().data().elapsed_time(), 10u);
    EXPECT_EQ(build(p, 3)->upgrade_process().data().duration(), uint32_t(duration));
    EXPECT_EQ(energy(p), 1500 - cost);
    p = kept.at(t0 + uint32_t(duration));
    EXPECT_FALSE(build(p, 3)->has_upgrade_process());
    EXPECT_EQ(build(p, 3)->level(), 2u);

    // Started and cancelled: the configured share comes back.
    const uint32_t t1 = t0 + uint32_t(duration);
    const int32_t cost2 = Building::getInfo_upgradeCost(nullptr, mineType, 2);
    kept.apply(batch({{"building_upgrade_start", {{"objUID", 3}}}, {"building_upgrade_cancel", {{"objUID", 3}}}}), t1);
    p = kept.at(t1);
    EXPECT_FALSE(build(p, 3)->has_upgrade_process());
    EXPECT_EQ(energy(p), 1500 - cost - cost2 + gameAPI::cfg::getCancelResourceRestorePercent() * cost2 / 100);

    // Finished for crystals: the price of the time left; instantly: the price it names.
    const int64_t energyBefore = energy(p);
    kept.apply(batch({{"building_upgrade_start", {{"objUID", 3}}}, {"building_upgrade_finish_now", {{"objUID", 3}}}}),
               t1);
    p = kept.at(t1);
    EXPECT_EQ(build(p, 3)->level(), 3u);
    EXPECT_EQ(
        p.player_info().crystals(),
        250u - uint32_t(gameAPI::resources::getCrystalsForTime(Building::getInfo_buildTime(nullptr, mineType, 2))));
    EXPECT_EQ(energy(p), energyBefore - cost2);
    const uint32_t crystals = p.player_info().crystals();
    kept.apply(batch({{"building_upgrade_instantly", {{"objUID", 3}, {"crystals", 7}}}}), t1);
    p = kept.at(t1);
    EXPECT_EQ(build(p, 3)->level(), 4u);
    EXPECT_EQ(p.player_info().crystals(), crystals - 7);

    // A building placed goes up from level 0; what names no building changes nothing.
    kept.apply(batch({{"add_building",
                       {{"objUID", 7}, {"type", game_logic::builds::BUILDING_TITAN_MINE}, {"x", 10}, {"y", 12}}},
                      {"building_upgrade_start", {{"objUID", 7}}},
                      {"building_upgrade_start", {{"objUID", 99}}}}),
               t1);
    p = kept.at(t1);
    ASSERT_NE(build(p, 7), nullptr);
    EXPECT_EQ(build(p, 7)->level(), Building::getInfo_buildTime(nullptr, mineType, 0) > 0 ? 0u : 1u);
    EXPECT_EQ(build(p, 7)->position().x(), 10);
    EXPECT_EQ(p.star_base().last_uid(), 7u);
    EXPECT_EQ(build(p, 99), nullptr);

    // Collected: the mine's store goes to the others.
    const int64_t titanBefore = held(p, game_logic::resources::RESOURCE_TITAN);
    EXPECT_EQ(kept.apply(batch({{"mine_collect_resources",
                                 {{"objUID", 3}, {"type", game_logic::resources::RESOURCE_TITAN}, {"value", 40}}}}),
                         t1),
              std::vector<std::string>{"mine_collect_resources"});
    p = kept.at(t1);
    EXPECT_EQ(held(p, game_logic::resources::RESOURCE_TITAN), titanBefore + 40);

    // A construction cancelled takes its building away.
    ASSERT_TRUE(build(p, 7)->has_upgrade_process());
    kept.apply(batch({{"building_upgrade_cancel", {{"objUID", 7}}}}), t1);
    EXPECT_EQ(build(kept.at(t1), 7), nullptr);
    EXPECT_NE(build(kept.at(t1), 6), nullptr);
}

int64_t heldOf(const game_logic::profile_data::ProfileData& p, game_logic::resources::ResourceType type) {
    int64_t total = 0;
    for (const auto& b : p.star_base().builds())
        for (const auto& r : b.resources())
            if (r.type() == type) total += r.count();
    return total;
}

// The view's claims reach the server in the client's batches, and the next own base shows
// them taken; the server pays the day's titan as the client reckoned it.
TEST_F(StartingBaseTest, TheOwnBaseKeepsWhatItsClaimsGave) {
    using gameAPI::DailyRewards;
    using gameAPI::Missions;
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    test::LogCapture log;
    const int32_t titan = base->getResource(gameAPI::resources::rtTitan);
    const int32_t crystals = base->getCrystals();
    ASSERT_EQ(base->getMissions().getMission(1)->state, Missions::msComplete);
    base->getDailyRewards().claimReward(0);
    base->getMissions().claimReward(1);
    const int32_t gain = base->getResource(gameAPI::resources::rtTitan) - titan;
    ASSERT_GT(gain, 0);
    EXPECT_EQ(base->getCrystals(), crystals + 10);
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] {
        const std::vector<std::string> sent = sentActions();
        return std::count(sent.begin(), sent.end(), "claim_daily_reward") == 1 &&
               std::count(sent.begin(), sent.end(), "mission_claim_reward") == 1 &&
               gameAPI::protocol::getNumBatchesInFlight() == 0;
    }));

    base = reloadOwnBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getCrystals(), crystals + 10);
    const DailyRewards& rewards = base->getDailyRewards();
    EXPECT_FALSE(rewards.checkCanTakeCurrentDay());
    ASSERT_NE(rewards.getDay(0), nullptr);
    EXPECT_EQ(rewards.getDay(0)->state, DailyRewards::dsTaken);
    const Missions::Mission* claimed = base->getMissions().getMission(1);
    ASSERT_NE(claimed, nullptr);
    EXPECT_EQ(claimed->state, Missions::msInactive);
    EXPECT_GT(claimed->timeLeft, 0);
    EXPECT_TRUE(log.assertions().empty()) << log.text();

    namespace pd = game_logic::profile_data;
    local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
    const int64_t before = heldOf(kept.at(1000), game_logic::resources::RESOURCE_TITAN);
    kept.apply(batch({{"claim_daily_reward", {{"day", 0}}}}), 1000);
    EXPECT_EQ(heldOf(kept.at(1000), game_logic::resources::RESOURCE_TITAN), before + gain);
}

// Each claim pays once, and only what is due: the current day that can be taken, no
// building day (its building's action pays it), a complete mission.
TEST_F(StartingBaseTest, TheKeptBaseTakesEachClaimOnceAndOnlyWhenDue) {
    namespace pd = game_logic::profile_data;
    namespace ms = game_logic::missions;
    const uint32_t t0 = 1000000;
    using Claim = std::pair<const char*, std::vector<std::pair<const char*, int32_t>>>;
    auto day = [](int32_t index) { return Claim{"claim_daily_reward", {{"day", index}}}; };
    auto mission = [](int32_t level) { return Claim{"mission_claim_reward", {{"mission_level", level}}}; };
    const struct {
        const char* name;
        uint32_t currentDay;
        Claim claim;
        bool paid;
        uint32_t crystals;
    } cases[] = {
        {"a later day", 0, day(1), false, 0},
        {"no day", 0, Claim{"claim_daily_reward", {}}, false, 0},
        {"a day of crystals", 2, day(2), true, 20},
        {"a building day", 3, day(3), false, 0},
        {"a mission under way", 0, mission(ms::simple), false, 0},
        {"a complete mission", 0, mission(ms::middle), true, 10},
        {"a level without a mission", 0, mission(ms::hard), false, 0},
    };
    for (const auto& c : cases) {
        pd::ProfileData start = local_server::newPlayersBase(pd::MODE_OWN);
        start.set_daily_reward_day(c.currentDay);
        for (int i = 0; i < start.daily_rewards_size(); ++i)
            start.mutable_daily_rewards(i)->set_can_take(uint32_t(i) == c.currentDay);
        local_server::KeptBase kept(start);
        const uint32_t crystals = start.player_info().crystals();
        EXPECT_EQ(kept.apply(batch({c.claim}), t0).size(), c.paid ? 1u : 0u) << c.name;
        EXPECT_EQ(kept.at(t0).player_info().crystals(), crystals + c.crystals) << c.name;
        // Sent again (a new action number), it pays nothing more.
        EXPECT_TRUE(kept.apply(batch({c.claim}), t0).empty()) << c.name;
        EXPECT_EQ(kept.at(t0).player_info().crystals(), crystals + c.crystals) << c.name;
    }

    // A claimed day is taken; a claimed mission's slot waits its level's pause.
    local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
    kept.apply(batch({day(0), mission(ms::middle)}), t0);
    const pd::ProfileData p = kept.at(t0);
    EXPECT_TRUE(p.daily_rewards(0).taken());
    EXPECT_FALSE(p.daily_rewards(0).can_take());
    const ms::MissionLevel& slot = p.mission_levels(1);
    ASSERT_EQ(slot.level(), ms::middle);
    EXPECT_FALSE(slot.has_mission());
    EXPECT_EQ(slot.reward_crystals(), 0u);
    EXPECT_EQ(slot.update_time(), t0 + uint32_t(gameAPI::Missions::updateTimeSeconds(ms::middle)));
}

// The own base carries the shop (the crystal packs, a tab of two offers and a sale tab) and
// two special offers, as the client's models load them.
TEST_F(StartingBaseTest, TheOwnBaseCarriesTheShopAndTwoSpecialOffers) {
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    const gameAPI::ShopOffers& shop = base->getShopOffers();
    std::vector<std::string> tabs;
    for (const auto& tab : shop.allTabs()) tabs.push_back(tab->getUid());
    EXPECT_EQ(tabs, (std::vector<std::string>{"Crystals", "specials", "sale"}));
    ASSERT_EQ(shop.allTabs().size(), 3u);
    std::vector<std::string> specials;
    for (const auto& offer : shop.allTabs()[1]->offers())
        specials.push_back(offer->getUid() + " " + offer->getProductKey());
    EXPECT_EQ(specials, (std::vector<std::string>{"1 krvspromo499", "2 krvspromo999"}));
    // The sale's offers wait for its pictures, which this test's client does not fetch
    // (the program's run lists them).
    EXPECT_TRUE(shop.allTabs()[2]->isDiscount());

    gameAPI::BaseContext& context = *base;
    const gameAPI::SpecialOffers::OfferInfo* constructor =
        context.getSpecialOffers(gameAPI::SpecialOffers::SOT_CONSTRUCTOR)->getOffer();
    ASSERT_NE(constructor, nullptr);
    EXPECT_EQ(constructor->key, "local-constructor");
    const gameAPI::SpecialOffers::OfferInfo* discount =
        context.getSpecialOffers(gameAPI::SpecialOffers::SOT_CRYSTALS_DISCOUNT)->getOffer();
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(discount->key, "local-discount");
    EXPECT_EQ(discount->purchases.size(), 2u);
    // Not seen yet: the whole day of the constructor is left.
    EXPECT_EQ(context.getSpecialOffers(gameAPI::SpecialOffers::SOT_CONSTRUCTOR)->getOfferTimeLeft(), 24 * 3600);
}

// Every picture the offers name is served as its file; a folder without them is refused.
// The offer paths answer as the maker's server does: the current offer, the seen notice
// with the offer's end from then on (the kind's own path), the constructor's price, the
// apply with its (empty) list of actions, and success for the start, cancel and seen
// notices of the special offers and of the shop's sale.
TEST_F(StartingBaseTest, TheOfferPathsAndPicturesAnswer) {
    std::string problem;
    const std::string empty = test::scratchFolder().string();
    EXPECT_FALSE(local_server::answerOffers(*server, empty, problem));
    EXPECT_NE(problem.find(empty + "/tab_specials.png"), std::string::npos) << problem;
    const std::string folder = std::string(KORVESSA_DATA_DIR) + "/textures/offers";
    ASSERT_TRUE(local_server::answerOffers(*server, folder, problem)) << problem;

    ASSERT_TRUE(network_stream::init());
    static std::string body;
    static bool finished, fetched;
    for (const std::string& name : local_server::offerPictureNames()) {
        finished = fetched = false;
        const std::string url = local_server::offerPictureUrl(server->baseUrl(), name);
        ASSERT_TRUE(network_stream::startRequestImpl(url.c_str(), nullptr, nullptr, nullptr, 0,
                                                     [](bool success, const char*, void* data, unsigned size, bool*) {
                                                         finished = true;
                                                         fetched = success;
                                                         body.assign(static_cast<const char*>(data), size);
                                                     }));
        ASSERT_TRUE(pump([] { return finished; })) << name;
        EXPECT_TRUE(fetched) << name;
        std::ifstream in(folder + "/" + name + ".png", std::ios::binary);
        EXPECT_EQ(body, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())) << name;
        EXPECT_EQ(body.compare(1, 3, "PNG"), 0) << name;
    }

    namespace so = game_logic::special_offers;
    const auto answer = [this](const std::string& path) {
        GSRequest* request = make(path.c_str());
        EXPECT_TRUE(pumpUntilFinished(request)) << path;
        const test::FinishedEvent* finished = finishedOf(request);
        EXPECT_TRUE(finished && finished->status == sCompleted) << path;
        return finished ? finished->data : std::string();
    };
    const auto now = static_cast<int64_t>(std::time(nullptr));
    so::SpecialOffer constructor;
    ASSERT_TRUE(constructor.ParseFromString(answer("proto_gs_api/special_offer/get_current")));
    EXPECT_EQ(constructor.offer_key(), "local-constructor");
    EXPECT_FALSE(constructor.is_player_see());
    ASSERT_TRUE(constructor.ParseFromString(answer("proto_gs_api/special_offer/set_current_player_see")));
    EXPECT_TRUE(constructor.is_player_see());
    EXPECT_NEAR(int64_t(constructor.expired_timestamp()), now + 24 * 3600, 60);
    so::SpecialOfferDiscount discount;
    ASSERT_TRUE(discount.ParseFromString(answer("proto_gs_api/special_offer_discount/set_current_player_see")));
    EXPECT_EQ(discount.offer_key(), "local-discount");
    EXPECT_NEAR(int64_t(discount.expired_timestamp()), now + 48 * 3600, 60);

    const std::string price = answer("proto_gs_api/special_offer/get_crystals_price");
    plist::Element* root = plist::load(price.data(), static_cast<uint32_t>(price.size()), nullptr);
    ASSERT_NE(root, nullptr) << price;
    EXPECT_EQ(plist::Elem(root).get("crystals_price").getInt(0), 40);
    delete root;

    so::SyncActions actions;
    for (const char* segment : {"special_offer", "special_offer_discount"}) {
        const std::string path = std::string("proto_gs_api/") + segment + "/";
        EXPECT_TRUE(actions.ParseFromString(answer(path + "apply_offer"))) << segment;
        EXPECT_EQ(actions.actions_size(), 0);
        for (const char* notice : {"start_buy_offer", "cancel_buy_offer", "cancel_offer", "mark_offer_as_seen"})
            EXPECT_EQ(answer(path + notice), "") << segment << " " << notice;
    }
    for (const char* path : {"proto_gs_api/special_offer_discount_v2/start_buy_offer",
                             "proto_gs_api/special_offer_discount_v2/cancel_buy_offer"})
        EXPECT_EQ(answer(path), "") << path;
}

// The session's other requests: stored values succeed, the chat is refused with a clear
// error, and anything else is "nothing new" (success without a body).
TEST_F(StartingBaseTest, TheSessionsOtherRequestsGetTheirAnswers) {
    const struct {
        const char* path;
        bool success;
        int errorCode;
    } cases[] = {
        {"proto_gs_api/star_base/owner/set_key_value", true, 0},
        {"proto_gs_api/chat/get_credentials", false, 503},
        {"proto_gs_api/push_notifications/register", true, 0},
    };
    for (const auto& c : cases) {
        GSRequest* request = make(c.path);
        ASSERT_TRUE(pumpUntilFinished(request)) << c.path;
        const test::FinishedEvent* finished = finishedOf(request);
        ASSERT_NE(finished, nullptr) << c.path;
        EXPECT_EQ(finished->status == sCompleted, c.success) << c.path;
        EXPECT_EQ(finished->errorCode, c.errorCode) << c.path;
        if (c.success) EXPECT_TRUE(finished->data.empty()) << c.path;
    }
}

// The searched base and the attacker's army load on the shipped documents alone: the
// preview runs for its configured time with the configured shares of the stores on offer,
// and the battle starts on the server's answer with its configured length and units.
TEST_F(StartingBaseTest, TheSearchedBaseIsAttackedOnTheShippedDocuments) {
    using gameAPI::AttackArmies;
    using gameAPI::AttackInfo;
    namespace resources = gameAPI::resources;
    test::AttackServer attacks(*server);
    local_server::answerAttacks(attacks);
    profile::init();
    test::LogCapture log;
    ASSERT_TRUE(profile::requestAttackStarBase("", false, false, false));
    ASSERT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
    gameAPI::StarBase* base = profile::getStarBase();
    ASSERT_NE(base, nullptr);
    AttackInfo& session = *base->getAttackInfoPtr();
    ASSERT_EQ(session.getStatus(), AttackInfo::sInited) << log.text();
    ASSERT_EQ(session.getArmies().getSelectedStarPortIndex(), 0);
    ASSERT_EQ(session.getArmies().getNumUnitGroups(AttackInfo::armyMain), 2);

    ASSERT_TRUE(session.startPreview());
    EXPECT_EQ(session.getStatus(), AttackInfo::sPreview);
    EXPECT_EQ(int(session.getBattleTimer()), 30);
    // A tenth of the headquarters' 600 and a fifth of each store's 900.
    EXPECT_EQ(session.getLedger().getAvailableResource(resources::rtTitan), 60 + 180);
    EXPECT_EQ(session.getLedger().getAvailableResource(resources::rtEnergy), 60 + 180);

    ASSERT_TRUE(session.goToBattle());
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    ASSERT_TRUE(pump([&] { return session.getStatus() == AttackInfo::sBattle; }));
    EXPECT_EQ(int(session.getBattleTimer()), 180);
    ASSERT_TRUE(session.getArmiesPtr()->spawnUnit(AttackInfo::armyMain, 0, 5, -3, false));
    const AttackArmies::SpawnedUnit* marine = session.getArmies().getSpawnedUnit(AttackArmies::kBaseObjectIdOffset);
    ASSERT_NE(marine, nullptr);
    EXPECT_EQ(marine->maxHealth, float(gameAPI::units::getHealth(0, 1)));
    EXPECT_GT(marine->maxHealth, 0.0f);
    EXPECT_TRUE(log.assertions().empty()) << log.text();
}

// The own base's defense battle, as the HUD asks for it: the own base comes back to be
// defended at the first wave of its period, and its battle starts without a start request.
TEST_F(StartingBaseTest, TheOwnBasesDefenseBattleLoadsOnTheShippedDocuments) {
    using gameAPI::AttackInfo;
    profile::init();
    test::LogCapture log;
    ASSERT_TRUE(profile::requestStarBaseImpl("proto_gs_api/star_base/defense", "preview", nullptr));
    ASSERT_TRUE(pump([] { return !profile::isStarBaseRequesting(); }));
    gameAPI::StarBase* base = profile::getStarBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getMode(), gameAPI::StarBase::modeAttack);
    EXPECT_TRUE(base->isDefenseMode());
    EXPECT_EQ(base->getBuildingsCount(Building::btHeadquarters), 1);
    EXPECT_EQ(base->getDefenseInfo().getWaveNumber(), 1);
    AttackInfo& session = *base->getAttackInfoPtr();
    ASSERT_EQ(session.getStatus(), AttackInfo::sInited) << log.text();
    EXPECT_TRUE(session.isDefenseMode());
    EXPECT_GT(session.getArmies().getNumUnitGroups(AttackInfo::armyMain), 0);

    ASSERT_TRUE(session.startPreview());
    ASSERT_TRUE(session.goToBattle());
    EventManager::instance()->sendEvent(EVENT_RESOURCE_LOADING_FINISHED, nullptr);
    EXPECT_EQ(session.getStatus(), AttackInfo::sBattle);
    // The period's battle time: open at the headquarters' level.
    EXPECT_EQ(int(session.getBattleTimer()), 600);
    // The shipped documents hold the defense army whole: its three technology groups too.
    EXPECT_EQ(session.getArmies().getNumTechGroups(AttackInfo::armyMain), 3);
    for (const test::AssertionRecord& a : log.assertions())
        ADD_FAILURE() << a.file << ":" << a.line << " " << a.expression;
}

// What the server says about the kept base's file, heard on its threads.
struct Complaints {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::function<void(const std::string&)> sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        };
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The own base outlives the server: a server started again on the same file serves the
// base as the last batch left it, a running upgrade still running.
TEST_F(StartingBaseTest, TheOwnBaseOutlivesTheServerInItsFile) {
    const std::string file = (test::scratchFolder() / "kept_base").string();
    Complaints complaints;
    local_server::answerGame(*server, {}, file, complaints.sink());
    gs_protocol::KeyValues changes;
    for (const auto& [key, value] :
         batch({{"building_upgrade_instantly", {{"objUID", 1}, {"crystals", 5}}},
                {"building_upgrade_start", {{"objUID", 3}}}}))
        gs_protocol::add(changes, key.c_str(), unsigned(key.size()), value.data(), unsigned(value.size()));
    GSRequest* request = make(kOwnActions, changes);
    ASSERT_TRUE(pumpUntilFinished(request));
    ASSERT_EQ(finishedOf(request)->status, sCompleted);
    ASSERT_TRUE(std::filesystem::exists(file));

    // Started again: a new kept base, nothing of the old one but its file.
    local_server::answerGame(*server, {}, file, complaints.sink());
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->findBuilding(1)->getLevel(), 2);
    EXPECT_EQ(base->getCrystals(), 245);
    EXPECT_TRUE(base->findBuilding(3)->isUpgrading());
    EXPECT_EQ(base->findBuilding(3)->getLevel(), 1);
    EXPECT_FALSE(base->getShopOffers().allTabs().empty()) << "the session's offers go with it";
    EXPECT_TRUE(complaints.taken().empty());
}

// A file that is no kept base is renamed beside itself, never lost, and the player starts
// with a new base, which the next change keeps in a new file.
TEST_F(StartingBaseTest, ABrokenBaseFileIsSetAsideForANewBase) {
    const std::filesystem::path folder = test::scratchFolder();
    const std::filesystem::path file = folder / "kept_base";
    const std::string broken = std::string("korvessa-kept-base 1 1700000000\n\xff\xff\x01half a base", 43);
    std::ofstream(file, std::ios::binary) << broken;
    Complaints complaints;
    local_server::answerGame(*server, {}, file.string(), complaints.sink());

    const std::vector<std::string> said = complaints.taken();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("is broken"), std::string::npos) << said[0];
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("kept_base.broken-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), broken);
    EXPECT_NE(said[0].find(aside[0].string()), std::string::npos) << said[0];
    EXPECT_FALSE(std::filesystem::exists(file));

    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->findBuilding(1)->getLevel(), 1);
    base->start();
    ASSERT_TRUE(base->findBuilding(3)->startUpgrade(false));
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return std::filesystem::exists(file); }));
    local_server::StoredBase stored;
    std::string problem;
    ASSERT_TRUE(local_server::decodeStoredBase(readFile(file), stored, problem)) << problem;
    EXPECT_EQ(stored.upgradeStarted.count(3), 1u);
}

TEST_F(StartingBaseTest, TheBaseFileReaderRefusesWhatIsNoKeptBase) {
    namespace pd = game_logic::profile_data;
    const std::string base = local_server::newPlayersBase(pd::MODE_OWN).SerializeAsString();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another header", "korvessa-kept-base 2 10\n" + base},
        {"no time", "korvessa-kept-base 1 \n" + base},
        {"no line end", "korvessa-kept-base 1 10"},
        {"a time past 32 bits", "korvessa-kept-base 1 4294967296\n" + base},
        {"a base that does not parse", "korvessa-kept-base 1 10\n\x0a\xff"},
        {"no star base", "korvessa-kept-base 1 10\n"},
    };
    for (const auto& c : cases) {
        local_server::StoredBase stored;
        std::string problem;
        EXPECT_FALSE(local_server::decodeStoredBase(c.bytes, stored, problem)) << c.name;
        EXPECT_FALSE(problem.empty()) << c.name;
    }
    local_server::StoredBase stored;
    std::string problem;
    EXPECT_TRUE(local_server::decodeStoredBase(
        local_server::encodeStoredBase(local_server::newPlayersBase(pd::MODE_OWN), {}, 10), stored, problem))
        << problem;
    EXPECT_EQ(stored.base.star_base().builds_size(), 6);
}

// An upgrade's timer runs on while the server is down: started before a restart, it is
// done once its time has run, counted from its start.
TEST_F(StartingBaseTest, AKeptUpgradeRunsOnAcrossARestart) {
    namespace pd = game_logic::profile_data;
    const std::string file = (test::scratchFolder() / "kept_base").string();
    const uint32_t t0 = 1000000;
    const int32_t duration =
        Building::getInfo_buildTime(nullptr, Building::getBuildingTypeByProtoType(game_logic::builds::BUILDING_TITAN_MINE), 1);
    ASSERT_GT(duration, 10);
    {
        local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
        kept.storeIn(file, {});
        kept.apply(batch({{"building_upgrade_start", {{"objUID", 3}}}}), t0);
        kept.apply(batch({{"mine_collect_resources",
                           {{"objUID", 3}, {"type", game_logic::resources::RESOURCE_TITAN}, {"value", 1}}}}),
                   t0 + 10);
    }
    local_server::StoredBase stored;
    std::string aside, problem;
    ASSERT_EQ(local_server::readStoredBase(file, stored, aside, problem), local_server::StoredBaseState::Loaded)
        << problem;
    local_server::KeptBase restarted(local_server::newPlayersBase(pd::MODE_OWN));
    restarted.restore(std::move(stored));
    pd::ProfileData p = restarted.at(t0 + 20);
    ASSERT_TRUE(build(p, 3)->has_upgrade_process());
    EXPECT_EQ(build(p, 3)->upgrade_process().data().elapsed_time(), 20u);
    p = restarted.at(t0 + uint32_t(duration));
    EXPECT_FALSE(build(p, 3)->has_upgrade_process());
    EXPECT_EQ(build(p, 3)->level(), 2u);
}

// No action takes a building past the highest level its document describes.
TEST_F(StartingBaseTest, TheKeptBaseRefusesALevelPastTheHighest) {
    namespace pd = game_logic::profile_data;
    const uint32_t t0 = 1000000;
    const int32_t maxLevel = Building::getMaxLevel(Building::btHeadquarters, false);
    ASSERT_GT(maxLevel, 1);
    pd::ProfileData start = local_server::newPlayersBase(pd::MODE_OWN);
    start.mutable_star_base()->mutable_builds(0)->set_level(uint32_t(maxLevel - 1));
    start.mutable_player_info()->set_crystals(100000);
    local_server::KeptBase kept(start);
    EXPECT_EQ(kept.apply(batch({{"building_upgrade_instantly", {{"objUID", 1}, {"crystals", 1}}}}), t0).size(), 1u);
    for (const char* name : {"building_upgrade_instantly", "building_upgrade_start"}) {
        EXPECT_TRUE(kept.apply(batch({{name, {{"objUID", 1}, {"crystals", 1}}}}), t0).empty()) << name;
        EXPECT_EQ(build(kept.at(t0), 1)->level(), uint32_t(maxLevel)) << name;
    }
    // A running upgrade at the highest level (a stored base may hold one) finishes nowhere.
    start.mutable_star_base()->mutable_builds(0)->set_level(uint32_t(maxLevel));
    auto* running = start.mutable_star_base()->mutable_builds(0)->mutable_upgrade_process()->mutable_data();
    running->set_duration(100000);
    running->set_elapsed_time(0);
    local_server::KeptBase stored(start);
    EXPECT_TRUE(stored.apply(batch({{"building_upgrade_finish_now", {{"objUID", 1}}}}), t0).empty());
    EXPECT_EQ(build(stored.at(t0 + 200000), 1)->level(), uint32_t(maxLevel));
    EXPECT_EQ(stored.at(t0).player_info().crystals(), 100000u);
}

}  // namespace

namespace {

namespace pd = game_logic::profile_data;
namespace ms = game_logic::missions;

// The kept base's file as it was written before the calendar and the missions were kept.
std::string fileWithoutDailyParts(uint32_t writtenAt) {
    pd::ProfileData old = local_server::newPlayersBase(pd::MODE_OWN);
    old.mutable_player_info()->set_crystals(777);
    old.clear_daily_rewards();
    old.clear_daily_reward_day();
    old.clear_daily_rewards_reset_time();
    old.clear_mission_levels();
    const std::string bytes = local_server::encodeStoredBase(old, {}, writtenAt);
    EXPECT_FALSE(bytes.empty());
    return bytes;
}

}  // namespace

// The day taken and the mission claimed outlive the server: started again on the same file,
// it shows them so and pays neither again.
TEST_F(StartingBaseTest, TheClaimsOutliveTheServerInItsFile) {
    using gameAPI::DailyRewards;
    using gameAPI::Missions;
    const std::string file = (test::scratchFolder() / "kept_base").string();
    Complaints complaints;
    local_server::answerGame(*server, {}, file, complaints.sink());
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    const int32_t crystals = base->getCrystals();
    base->getDailyRewards().claimReward(0);
    base->getMissions().claimReward(1);
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return sentActions().size() >= 2 && gameAPI::protocol::getNumBatchesInFlight() == 0; }));

    // Started again: a new kept base, nothing of the old one but its file.
    local_server::answerGame(*server, {}, file, complaints.sink());
    base = reloadOwnBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getCrystals(), crystals + 10);
    const DailyRewards& rewards = base->getDailyRewards();
    ASSERT_NE(rewards.getDay(0), nullptr);
    EXPECT_EQ(rewards.getDay(0)->state, DailyRewards::dsTaken);
    EXPECT_FALSE(rewards.checkCanTakeCurrentDay());
    ASSERT_NE(base->getMissions().getMission(1), nullptr);
    EXPECT_EQ(base->getMissions().getMission(1)->state, Missions::msInactive);
    // The calendar's and the missions' own requests answer the same.
    base->getMissions().requestMissions();
    ASSERT_TRUE(pump([&] { return !base->getMissions().isRequestPending(); }));
    EXPECT_EQ(base->getMissions().getMission(1)->state, Missions::msInactive);

    // The same claims sent to the restarted server pay nothing.
    gs_protocol::KeyValues again;
    for (const auto& [key, value] : batch({{"claim_daily_reward", {{"day", 0}}}, {"mission_claim_reward", {{"mission_level", 2}}}}))
        gs_protocol::add(again, key.c_str(), unsigned(key.size()), value.data(), unsigned(value.size()));
    GSRequest* request = make(kOwnActions, again);
    ASSERT_TRUE(pumpUntilFinished(request));
    local_server::StoredBase stored;
    std::string aside, problem;
    ASSERT_EQ(local_server::readStoredBase(file, stored, aside, problem), local_server::StoredBaseState::Loaded) << problem;
    EXPECT_EQ(stored.base.player_info().crystals(), uint32_t(crystals + 10));
    EXPECT_TRUE(stored.base.daily_rewards(0).taken());
    EXPECT_TRUE(complaints.taken().empty());
}

// A file from before the calendar and the missions were kept loads its base, with a new
// calendar and new missions.
TEST_F(StartingBaseTest, AKeptBaseFileWithoutTheCalendarStartsItAfresh) {
    const std::string file = (test::scratchFolder() / "kept_base").string();
    std::ofstream(file, std::ios::binary) << fileWithoutDailyParts(1700000000);
    local_server::StoredBase stored;
    std::string aside, problem;
    ASSERT_EQ(local_server::readStoredBase(file, stored, aside, problem), local_server::StoredBaseState::Loaded) << problem;
    EXPECT_FALSE(stored.hasCalendar);
    EXPECT_FALSE(stored.hasMissions);
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
    kept.restore(std::move(stored));
    const pd::ProfileData p = kept.at(now);
    EXPECT_EQ(p.player_info().crystals(), 777u);
    ASSERT_EQ(p.daily_rewards_size(), 30);
    EXPECT_EQ(p.daily_reward_day(), 0u);
    EXPECT_TRUE(p.daily_rewards(0).can_take());
    EXPECT_GT(p.daily_rewards_reset_time(), now);
    ASSERT_EQ(p.mission_levels_size(), 2);
    EXPECT_TRUE(p.mission_levels(1).has_mission());
}

// A broken calendar or broken missions are logged, copied beside the file and start
// afresh; the base loads whole.
TEST_F(StartingBaseTest, ABrokenCalendarOrMissionsStartAfreshAndKeepTheBase) {
    const struct {
        const char* name;
        std::function<void(pd::ProfileData&)> breakIt;
        const char* said;
    } cases[] = {
        {"the current day past the days", [](pd::ProfileData& p) { p.set_daily_reward_day(30); }, "daily rewards"},
        {"no reset time", [](pd::ProfileData& p) { p.set_daily_rewards_reset_time(0); }, "daily rewards"},
        {"31 days", [](pd::ProfileData& p) { p.add_daily_rewards()->set_crystals(1); }, "daily rewards"},
        {"a current day without days",
         [](pd::ProfileData& p) {
             p.clear_daily_rewards();
             p.set_daily_reward_day(0);
         },
         "daily rewards"},
        {"a resource reward without its type",
         [](pd::ProfileData& p) { p.mutable_daily_rewards(4)->mutable_resources_rewards(0)->clear_resource_type(); },
         "daily rewards"},
        {"a mission without its level", [](pd::ProfileData& p) { p.mutable_mission_levels(0)->clear_level(); }, "missions"},
        {"an unknown mission type",
         [](pd::ProfileData& p) { p.mutable_mission_levels(1)->mutable_mission()->set_type(ms::dmUnhandled); },
         "missions"},
    };
    const uint32_t now = static_cast<uint32_t>(std::time(nullptr));
    for (const auto& c : cases) {
        const std::filesystem::path folder = test::scratchFolder() / "broken";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "kept_base";
        // A taken day and a claimed mission, so that the fresh part shows.
        local_server::KeptBase before(local_server::newPlayersBase(pd::MODE_OWN));
        before.apply(batch({{"claim_daily_reward", {{"day", 0}}}, {"mission_claim_reward", {{"mission_level", 2}}}}), now);
        pd::ProfileData p = before.at(now);
        p.mutable_player_info()->set_crystals(4321);
        c.breakIt(p);
        // Written by hand: the encoder refuses what lacks a required part.
        const std::string bytes = "korvessa-kept-base 1 " + std::to_string(now) + "\n" + p.SerializePartialAsString();
        std::ofstream(file, std::ios::binary) << bytes;

        Complaints complaints;
        local_server::answerGame(*server, {}, file.string(), complaints.sink());
        const std::vector<std::string> said = complaints.taken();
        ASSERT_EQ(said.size(), 1u) << c.name;
        EXPECT_NE(said[0].find(c.said), std::string::npos) << c.name << ": " << said[0];
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("kept_base.broken-")) aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u) << c.name;
        EXPECT_EQ(readFile(aside[0]), bytes) << c.name;
        EXPECT_NE(said[0].find(aside[0].string()), std::string::npos) << said[0];
        EXPECT_EQ(readFile(file), bytes) << c.name << ": nothing is written before a change";

        local_server::StoredBase stored;
        std::string asidePath, problem;
        ASSERT_EQ(local_server::readStoredBase(file.string(), stored, asidePath, problem),
                  local_server::StoredBaseState::LoadedInPart)
            << c.name;
        local_server::KeptBase kept(local_server::newPlayersBase(pd::MODE_OWN));
        kept.restore(std::move(stored));
        const pd::ProfileData back = kept.at(now);
        EXPECT_EQ(back.player_info().crystals(), 4321u) << c.name;
        EXPECT_EQ(back.star_base().builds_size(), 6) << c.name;
        const bool calendarBroken = std::string(c.said) == "daily rewards";
        ASSERT_EQ(back.daily_rewards_size(), 30) << c.name;
        EXPECT_EQ(back.daily_rewards(0).taken(), !calendarBroken) << c.name;
        ASSERT_EQ(back.mission_levels_size(), 2) << c.name;
        EXPECT_EQ(back.mission_levels(1).has_mission(), !calendarBroken) << c.name;
    }
}

// The calendar runs on the server's clock: at the reset time the next day can be taken (the
// client's own "update_daily_rewards" a little early too, once), a building day waits, and
// a calendar whose last day is taken gives way to a new one. A claimed mission's slot gets
// the next mission after its pause.
TEST_F(StartingBaseTest, TheKeptCalendarAndMissionsMoveOnWithTime) {
    const uint32_t t0 = 1000000;
    using Claim = std::pair<const char*, std::vector<std::pair<const char*, int32_t>>>;
    const Claim update{"update_daily_rewards", {}};
    auto day = [](int32_t index) { return Claim{"claim_daily_reward", {{"day", index}}}; };
    pd::ProfileData start = local_server::newPlayersBase(pd::MODE_OWN);
    start.set_daily_rewards_reset_time(t0 + 100);
    local_server::KeptBase kept(start);
    ASSERT_EQ(kept.apply(batch({day(0)}), t0).size(), 1u);
    EXPECT_EQ(kept.at(t0 + 99).daily_reward_day(), 0u);
    pd::ProfileData p = kept.at(t0 + 100);
    EXPECT_EQ(p.daily_reward_day(), 1u);
    EXPECT_TRUE(p.daily_rewards(1).can_take());
    EXPECT_TRUE(p.daily_rewards(0).taken());
    EXPECT_EQ(p.daily_rewards_reset_time(), t0 + 100 + local_server::kDayLength);
    // Day 1 missed: the client's clock ends it a little before the server's.
    const uint32_t t1 = t0 + 100 + local_server::kDayLength;
    EXPECT_TRUE(kept.apply(batch({update}), t1 - local_server::kDayEarly - 1).empty());
    EXPECT_EQ(kept.apply(batch({update, update, day(2)}), t1 - local_server::kDayEarly).size(), 2u);
    p = kept.at(t1);
    EXPECT_EQ(p.daily_reward_day(), 2u);
    EXPECT_FALSE(p.daily_rewards(1).can_take());
    EXPECT_TRUE(p.daily_rewards(2).taken());
    // Day 3 is a building day: it waits.
    EXPECT_EQ(kept.at(t1 + 3 * local_server::kDayLength).daily_reward_day(), 3u);

    // The last day taken: the calendar's request answers a new one.
    pd::ProfileData last = local_server::newPlayersBase(pd::MODE_OWN);
    last.set_daily_reward_day(29);
    last.mutable_daily_rewards(29)->set_taken(true);
    local_server::KeptBase ending(last);
    game_logic::daily_rewards::DailyRewards fresh = ending.calendar(t0);
    EXPECT_EQ(fresh.current_day(), 0u);
    EXPECT_TRUE(fresh.days(0).can_take());
    EXPECT_EQ(fresh.reset_time(), t0 + local_server::kDayLength);
    EXPECT_EQ(ending.at(t0).daily_reward_day(), 0u);

    // A mission claimed waits its pause, then its slot has the next.
    kept.apply(batch({{"mission_claim_reward", {{"mission_level", ms::middle}}}}), t0);
    const uint32_t pause = uint32_t(gameAPI::Missions::updateTimeSeconds(ms::middle));
    EXPECT_FALSE(kept.missions(t0 + pause - 1).levels(1).has_mission());
    const ms::Missions next = kept.missions(t0 + pause);
    ASSERT_EQ(next.levels_size(), 2);
    EXPECT_TRUE(next.levels(1).has_mission());
    EXPECT_EQ(next.levels(1).reward_crystals(), 10u);
}

// A building day paid by its building stays current when its time runs out, on the client
// as on the server, so the next own base finds the client's day.
TEST_F(StartingBaseTest, APaidBuildingDayStaysCurrentOnBothSides) {
    using gameAPI::DailyRewards;
    const auto now = static_cast<uint32_t>(std::time(nullptr));
    // Day 3 of the calendar is a titan mine's; its reset time is past, so nothing but the
    // building keeps the server from moving on.
    pd::ProfileData start = local_server::newPlayersBase(pd::MODE_OWN);
    ASSERT_EQ(start.daily_rewards(3).build_rewards_size(), 1);
    start.set_daily_reward_day(3);
    start.set_daily_rewards_reset_time(now - 1);
    for (int i = 0; i < start.daily_rewards_size(); ++i) {
        start.mutable_daily_rewards(i)->set_can_take(i == 3);
        start.mutable_daily_rewards(i)->set_taken(i < 3);
    }
    const std::string file = (test::scratchFolder() / "kept_base").string();
    std::ofstream(file, std::ios::binary) << local_server::encodeStoredBase(start, {}, now);
    Complaints complaints;
    local_server::answerGame(*server, {}, file, complaints.sink());
    gameAPI::StarBase* base = enterOwnBase();
    ASSERT_NE(base, nullptr);
    base->start();
    DailyRewards& rewards = base->getDailyRewards();
    ASSERT_EQ(rewards.getCurrentDay(), 3);

    rewards.claimReward(3);
    Building* mine = base->findBuilding(3);
    ASSERT_EQ(mine->getBuildingType(), Building::getBuildingTypeByProtoType(game_logic::builds::BUILDING_TITAN_MINE));
    ASSERT_TRUE(mine->upgradeInstantly(true));
    ASSERT_EQ(rewards.getDay(3)->state, DailyRewards::dsTaken);
    const int32_t pause = rewards.getUpdateTableRemainingTime();
    ASSERT_GT(pause, 0);
    base->update(static_cast<float>(pause));
    base->update(1.0f);
    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] {
        const std::vector<std::string> sent = sentActions();
        return std::count(sent.begin(), sent.end(), "building_upgrade_instantly") == 1 &&
               gameAPI::protocol::getNumBatchesInFlight() == 0;
    }));
    const int32_t clientDay = rewards.getCurrentDay();
    EXPECT_EQ(clientDay, 3);

    base = reloadOwnBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getDailyRewards().getCurrentDay(), clientDay);
    EXPECT_TRUE(complaints.taken().empty());
}
