// The configuration documents the client ships (data/configs), loaded by the configuration
// module from the repository's data folder: every document the game reads on the run's
// roads holds the keys it reads, with the types it reads them as, and the stand-in
// server's base runs on them (own base and its upgrades, the defense battle, the offers'
// store items) without an assertion.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "common/config.h"
#include "core/plist/plist.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"
#include "tests/native/common/config_fixture.h"
#include "tests/sources/gameAPI/logic/StarBaseFixture.h"
#include "tools/local_server/offers.h"
#include "tools/local_server/starting_base.h"

namespace {

using gameAPI::Building;
namespace cfg = gameAPI::cfg;

enum Kind { kDict, kArray, kString, kInt, kNumber, kBool };

// A key the game reads: its path from the document's root in parts parted by "/" (a key
// may hold dots; "*" stands for every child of a container, which must have at least
// one), and the type read there. An optional key may be absent; when present it has the
// type.
struct Rule {
    uint32_t document;
    std::string path;
    Kind kind;
    bool required = true;
};

bool hasKind(plist::Elem e, Kind kind) {
    switch (kind) {
        case kDict: return e.getType() == plist::tDict;
        case kArray: return e.getType() == plist::tArray;
        case kString: return e.getType() == plist::tString;
        case kInt: return e.getType() == plist::tInt;
        case kNumber: return e.getType() == plist::tInt || e.getType() == plist::tFloat;
        case kBool: return e.getType() == plist::tBool;
    }
    return false;
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t dot = path.find('/', start);
        parts.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

void check(plist::Elem e, const std::vector<std::string>& parts, size_t at, const std::string& where, const Rule& rule,
           std::vector<std::string>& problems) {
    if (at == parts.size()) {
        if (e.isNull()) {
            if (rule.required) problems.push_back(where + ": missing");
        } else if (!hasKind(e, rule.kind)) {
            problems.push_back(where + ": wrong type");
        }
        return;
    }
    const std::string& part = parts[at];
    if (part == "*") {
        if (!e.isContainer() || e.getNumElems() == 0) {
            problems.push_back(where + ": no entries");
            return;
        }
        for (int i = 0; i < e.getNumElems(); ++i) {
            plist::Elem child = e.getAt(i);
            const char* name = e.getType() == plist::tDict && child.element() ? child.element()->getName() : nullptr;
            check(child, parts, at + 1, where + "/" + (name ? name : std::to_string(i)), rule, problems);
        }
        return;
    }
    plist::Elem child = e.getType() == plist::tDict ? e.get(part.c_str()) : plist::Elem();
    if (child.isNull() && !rule.required && at + 1 < parts.size()) return;
    check(child, parts, at + 1, where + "/" + part, rule, problems);
}

std::vector<std::string> problemsOf(plist::Elem root, const Rule& rule) {
    std::vector<std::string> problems;
    if (root.getType() != plist::tDict && root.getType() != plist::tArray) {
        problems.push_back("not a dictionary or array");
        return problems;
    }
    check(root, split(rule.path), 0, "", rule, problems);
    return problems;
}

void add(std::vector<Rule>& rules, uint32_t document, const std::string& prefix,
         std::initializer_list<std::pair<const char*, Kind>> keys, bool required = true) {
    for (const auto& [key, kind] : keys) rules.push_back({document, prefix + key, kind, required});
}

// What the model, the battle and the native modules read of each document on the run's
// roads.
std::vector<Rule> rules() {
    std::vector<Rule> r;
    for (const local_server::StartingBuilding& b : local_server::startingBuildings()) {
        const std::string name = b.className;
        add(r, cfg::docBuildings, name + "/*/", {{"health", kInt}});
        add(r, cfg::docBuildings, name + "/*/",
            {{"cost", kInt}, {"cost_resource", kString}, {"build_time", kString}, {"hq_level", kInt}}, false);
        add(r, cfg::docBuildingLimits, name + "/*", {{"", kInt}});
        add(r, cfg::docBuildingLevelLimits, name, {{"", kInt}});
    }
    for (const char* name : {"headquarters", "titan_mine", "energy_generator", "titan_storage", "energy_storage"})
        add(r, cfg::docMining, std::string(name) + "/*/", {{"capacity", kInt}});
    add(r, cfg::docMining, "titan_mine/*/", {{"rph", kInt}});
    add(r, cfg::docMining, "energy_generator/*/", {{"rph", kInt}});
    add(r, cfg::docResources, "",
        {{"cancelResourceRestorePercent", kInt}, {"expPerRank", kInt}, {"freeTimeForUpgradingBuildingAndShip", kInt}});
    for (const char* table : {"resource_crystals/*/", "antimatter_crystals/*/"})
        add(r, cfg::docResourceCrystals, table, {{"resource_count", kInt}, {"crystal_cost", kInt}});
    add(r, cfg::docResources, "finish_crystal_price/",
        {{"minute_cost", kInt}, {"hour_cost", kInt}, {"day_cost", kInt}, {"week_cost", kInt}});

    for (int32_t t = 0; t < gameAPI::units::numUnitTypes; ++t) {
        const std::string name = gameAPI::units::getName(t);
        add(r, cfg::docUnits, name + "/*/",
            {{"health", kInt}, {"dps", kInt}, {"speed", kNumber}, {"range", kNumber}, {"attack_speed", kNumber},
             {"target", kString}, {"priority", kString}, {"places_count", kInt}, {"prod_cost", kInt},
             {"prod_cost_resource", kString}, {"prod_time", kString}});
        add(r, cfg::docBuildingLevelLimits, "units/" + name, {{"", kInt}});
    }
    add(r, cfg::docBuildingLevelLimits, "", {{"starship", kInt}});

    for (int32_t t = 0; t < gameAPI::techs::numTechTypes; ++t) {
        const std::string levels = std::string(gameAPI::techs::getName(t)) + "/*/";
        add(r, cfg::docTechnologies, levels,
            {{"prod_time", kString}, {"prod_cost_resource", kString}, {"prod_cost", kInt}, {"places_count", kInt},
             {"favorite_target", kString}, {"researcher_level", kInt}, {"research_time", kString},
             {"research_cost_resource", kString}, {"research_cost", kInt}, {"radius", kNumber},
             {"duration", kNumber}, {"rates", kDict}});
        add(r, cfg::docTechnologies, levels,
            {{"damage", kNumber}, {"dps", kNumber}, {"hps", kNumber}, {"shield", kNumber}, {"perfomance", kNumber},
             {"capacity", kInt}, {"cards_required", kInt}},
            false);
    }

    for (int32_t t = 0; t < gameAPI::heroes::numHeroTypes; ++t) {
        const std::string name = gameAPI::heroes::getName(t);
        add(r, cfg::docHeroes, "heroes_params/" + name + "/*/",
            {{"hp", kInt}, {"dps", kInt}, {"speed", kNumber}, {"range", kNumber}, {"attack_speed", kNumber},
             {"target", kString}, {"priority", kString}, {"favorite_target", kString}});
        add(r, cfg::docHeroes, "grade_info/" + name + "/*/",
            {{"max_hero_level", kInt}, {"upgrade_price", kInt}, {"module_slots", kInt}});
    }
    add(r, cfg::docHeroes, "heroes_research_price/*/",
        {{"cost", kInt}, {"cost_resource", kString}, {"research_duration", kString}});
    for (const char* ability : {"full_shield", "critical_damage", "healing"})
        add(r, cfg::docHeroes, std::string("abilities/") + ability + "/",
            {{"first_start_countdown", kNumber}, {"reload_countdown", kNumber}, {"duration", kNumber}});
    add(r, cfg::docHeroes, "abilities/full_shield/", {{"shield_percent", kNumber}});
    add(r, cfg::docHeroes, "abilities/critical_damage/", {{"shots_count", kInt}, {"dps_coef", kNumber}});
    add(r, cfg::docHeroes, "abilities/healing/", {{"radius", kNumber}, {"hp_recover_percent", kNumber}});
    add(r, cfg::docHeroes, "",
        {{"attack_slots_count", kArray}, {"max_heroes_in_battle", kInt}, {"max_heroes_in_defend", kInt},
         {"defenders_spawn_delay", kNumber}});

    add(r, cfg::docModules, "",
        {{"free_summon_enabled", kBool}, {"free_modules_num", kInt}, {"ad_summon_enabled", kBool},
         {"ad_summon_enabled_for_payers", kBool}, {"module_sale_resource", kString}});
    add(r, cfg::docModules, "upgrade/", {{"module_level_to_count/*", kInt}});
    for (const char* tier : {"simple", "rare", "legendary"})
        add(r, cfg::docModules, std::string("upgrade/module_upgrade/*/") + tier + "/",
            {{"resource_type", kString}, {"resource_amount", kInt}, {"duration", kString}, {"hq_required", kInt}});
    add(r, cfg::docModules, "", {{"module_stat/*", kDict}, {"module_stat_for_hero/*", kDict}});

    add(r, cfg::docAttack, "",
        {{"mercenaries_cooldown", kString}, {"preview_time", kString}, {"battle_time", kString},
         {"resource_loot_percent", kDict}, {"battle_units/*/health", kNumber}, {"battle_heroes/*/health", kNumber}});
    add(r, 54, "", {{"hq_level_required", kInt}, {"units_info/*/*", kDict}, {"heroes_info/*/*", kDict},
                    {"units_visual_levels/*", kInt}});
    add(r, cfg::docStarPort, "star_port/*/", {{"ships_max_count", kInt}});
    add(r, cfg::docStarPortShip, "star_port_ship/*/",
        {{"star_port_level", kInt}, {"cost_resource", kString}, {"cost", kInt}, {"places_count", kInt},
         {"build_time", kString}});

    add(r, config::ctPurchases, "items/*/", {{"def_title", kString}, {"def_price", kString}});
    add(r, config::ctPurchases, "items/*/", {{"disabled", kBool}, {"non_consumable", kBool}, {"subscription", kBool}},
        false);
    add(r, config::ctSpecialOffers, "",
        {{"premium_shop.link_click_reward_delay", kString}, {"premium_shop.offer_pop_up_delay", kString},
         {"premium_shop.hud_offers_change", kString}});
    add(r, config::ctDates, "dialog_answer_price/", {{"answer", kInt}, {"last_answer", kInt}});
    add(r, 35, "", {{"words/*", kString}, {"delimeters", kString}, {"replaceWith", kString}});
    add(r, config::ctPlayerSettings, "", {{"video_disable_duration", kString}});
    return r;
}

// The configuration module over the repository's data folder, fresh cache and storage
// folders, and the model reading its documents through it.
class ShippedDocumentsTest : public starbase_test::StarBaseTest {
protected:
    void SetUp() override {
        StarBaseTest::SetUp();
        test::initStorages(KORVESSA_DATA_DIR);
        config::init();
        cfg::setSource(nullptr);
    }
    void TearDown() override {
        StarBaseTest::TearDown();
        config::shutdown();
        file::shutdown();
    }

    gameAPI::StarBase& loadServed(game_logic::profile_data::StarBaseEnterMode mode) {
        return load(local_server::newPlayersBase(mode));
    }
};

TEST_F(ShippedDocumentsTest, EveryDocumentHoldsTheKeysTheGameReadsWithTheirTypes) {
    for (const Rule& rule : rules()) {
        const std::vector<std::string> problems = problemsOf(config::get(rule.document), rule);
        for (const std::string& p : problems)
            ADD_FAILURE() << config::getName(rule.document) << ".plist " << rule.path << ": " << p;
    }
}

// The check itself: an empty document, a key of another type and a level list without
// entries are each reported.
TEST(ShippedDocumentRules, EmptyOrBrokenDocumentsAreReported) {
    const auto parse = [](const std::string& body) {
        const std::string text = "<plist version=\"1.0\">" + body + "</plist>";
        return plist::load(text.data(), static_cast<uint32_t>(text.size()), nullptr);
    };
    const Rule levels{cfg::docTechnologies, "rocket_strike/*/prod_cost", kInt};
    const struct {
        const char* body;
        size_t problems;
    } cases[] = {
        {"<dict/>", 1},
        {"<dict><key>rocket_strike</key><array/></dict>", 1},
        {"<dict><key>rocket_strike</key><array><dict><key>prod_cost</key><string>50</string></dict></array></dict>", 1},
        {"<dict><key>rocket_strike</key><array><dict/><dict><key>prod_cost</key><integer>5</integer></dict></array>"
         "</dict>",
         1},
        {"<dict><key>rocket_strike</key><array><dict><key>prod_cost</key><integer>5</integer></dict></array></dict>", 0},
    };
    for (const auto& c : cases) {
        plist::Element* root = parse(c.body);
        ASSERT_NE(root, nullptr) << c.body;
        EXPECT_EQ(problemsOf(plist::Elem(root), levels).size(), c.problems) << c.body;
        delete root;
    }
    plist::Element* empty = parse("<dict/>");
    EXPECT_EQ(problemsOf(plist::Elem(empty), {cfg::docModules, "free_modules_num", kInt, false}).size(), 0u);
    delete empty;
}

// Every type looked up by name has levels, and reading each level's values asserts nothing.
TEST_F(ShippedDocumentsTest, EveryUnitTechnologyAndHeroTypeReadsItsLevels) {
    for (int32_t t = 0; t < gameAPI::techs::numTechTypes; ++t) {
        const int32_t max = gameAPI::techs::getMaxLevel(t, false);
        EXPECT_GE(max, 1) << gameAPI::techs::getName(t);
        for (int32_t level = 0; level <= max; ++level) {
            EXPECT_LT(gameAPI::techs::getTargetType(t, level), 3) << gameAPI::techs::getName(t);
            EXPECT_GT(gameAPI::techs::getProdTime(t, level), 0.0f) << gameAPI::techs::getName(t);
            EXPECT_LT(gameAPI::techs::getProdCostResource(t, level), 3) << gameAPI::techs::getName(t);
        }
    }
    for (int32_t t = 0; t < gameAPI::units::numUnitTypes; ++t) {
        EXPECT_GE(gameAPI::units::getMaxLevel(t, false), 1) << gameAPI::units::getName(t);
        EXPECT_EQ(gameAPI::units::getMaxLevelLimit(t), gameAPI::units::getMaxLevel(t, false))
            << gameAPI::units::getName(t);
    }
    for (int32_t t = 0; t < gameAPI::Hero::numTypes; ++t) {
        const int32_t grades = gameAPI::Hero::getMaxGrade(t, false);
        EXPECT_GE(grades, 1) << gameAPI::heroes::getName(t);
        for (int32_t grade = 1; grade <= grades; ++grade) {
            const int32_t levels = gameAPI::Hero::getMaxLevel(t, grade);
            EXPECT_GE(levels, 1) << gameAPI::heroes::getName(t);
            for (int32_t level = 1; level <= levels; ++level) {
                EXPECT_GT(gameAPI::Hero::getHealth(t, level, grade), 0) << gameAPI::heroes::getName(t);
                EXPECT_LT(gameAPI::Hero::getTargetType(t, level), 3) << gameAPI::heroes::getName(t);
            }
        }
        EXPECT_GT(gameAPI::Hero::getAbilityParameterFloat(t, "reload_countdown"), 0.0f);
    }
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
}

// The new player's base: each building's upgrade is priced and capped from the documents.
TEST_F(ShippedDocumentsTest, TheStartingBaseAndItsUpgradesReadWithoutAssertions) {
    gameAPI::StarBase& base = loadServed(game_logic::profile_data::MODE_OWN);
    step(1.0f);
    for (const local_server::StartingBuilding& b : local_server::startingBuildings()) {
        const int32_t type = Building::getTypeByName(b.className);
        ASSERT_EQ(base.getBuildings(type).size(), 1u) << b.className;
        const Building& building = *base.getBuildings(type).front();
        const int32_t max = Building::getInfo_maxLevelWithLimits(type);
        EXPECT_GE(max, building.getLevel()) << b.className;
        if (building.getLevel() < max)
            EXPECT_GT(Building::getInfo_upgradeCost(&base, type, building.getLevel() + 1), 0) << b.className;
        building.canUpgrade(false, false);
        building.isHqLevelEnoughForUpgrade();
    }
    // Resources the base lacks are priced in crystals, more for more.
    const int32_t some = base.getCrystalCost(gameAPI::resources::rtTitan, 500);
    EXPECT_GT(some, 0);
    EXPECT_GT(base.getCrystalCost(gameAPI::resources::rtTitan, 50000), some);
    EXPECT_GT(base.getCrystalCost(gameAPI::resources::rtAntimatter, 50), 0);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
}

// The own base's defense battle: its army gets the defense's unit groups, its three
// technologies and its heroes.
TEST_F(ShippedDocumentsTest, TheDefenseArmyIsSetUpWithoutAssertions) {
    gameAPI::StarBase& base = loadServed(game_logic::profile_data::MODE_DEFENSE_ATTACK);
    gameAPI::AttackInfo& session = *base.getAttackInfoPtr();
    ASSERT_TRUE(session.isDefenseMode());
    const gameAPI::AttackArmies& armies = session.getArmies();
    EXPECT_GT(armies.getNumUnitGroups(gameAPI::AttackInfo::armyMain), 0);
    EXPECT_EQ(armies.getNumTechGroups(gameAPI::AttackInfo::armyMain), 3);
    for (int32_t t = 0; t < gameAPI::Hero::numTypes; ++t) EXPECT_EQ(armies.getAvailableHeroesSizeByType(t), 1);
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
}

// The offers view prices every offer the stand-in server serves, and the built-in crystal
// packs, from the store items: none is unknown.
TEST_F(ShippedDocumentsTest, EveryOfferOfTheStandInServerIsAStoreItem) {
    purchase::init();
    purchase::loadItems();
    std::vector<std::string> names = {"crys500", "crys1200", "crys2500", "crys6500", "crys14000"};
    const auto shop = local_server::shopOffers("https://127.0.0.1/", static_cast<uint32_t>(std::time(nullptr)));
    for (const auto& offer : shop.offers()) names.push_back(offer.purchase_product_key());
    for (const auto& entry : shop.discount_offers().offers()) names.push_back(entry.offer().purchase_product_key());
    const auto discount = local_server::discountOffer("https://127.0.0.1/");
    for (const auto& key : discount.purchase_product_keys()) names.push_back(key);
    for (const std::string& name : names) {
        EXPECT_NE(purchase::getItemInfo(name.c_str()), nullptr) << name;
        EXPECT_GT(purchase::getDefaultDollarPrice(name.c_str()), 0.0) << name;
    }
    purchase::shutdown();
    EXPECT_TRUE(mLog->assertions().empty()) << mLog->text();
    EXPECT_FALSE(mLog->contains("not found")) << mLog->text();
}

}  // namespace
