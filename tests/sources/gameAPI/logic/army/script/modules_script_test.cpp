// Module, ModulesInventoryHelper, Inventory and ModulesSupplyPacksShop as the scripts see
// them: the catalogue and the pack offer on the class tables, the base's inventory and
// its modules by checked handle (one kept across a reload is refused with a logged
// error), the module operations with their actions, and the requests of the current
// modules and of purchases against the local HTTPS server: their paths and raw-byte
// parameters, the pending actions sent before them, one purchase at a time, and their
// answers reloading the inventory and told to the game-API handler.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules.pb.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "tests/sources/gameAPI/logic/ModulesFixture.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "user_actions.pb.h"

namespace lua_support_test {
namespace {

using gameAPI::Module;
using starbase_test::WireModule;

constexpr const char* kBase = "proto_gs_api/star_base/owner/";
constexpr const char* kModulesActionsPath = kApplyActionsPath;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

class ModulesScriptTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocument(34, "army/modules");
        useDocument(47, "army/supply_packs");

        game_logic::profile_data::ProfileData profile = ownProfile();
        auto* modules = profile.mutable_star_base()->mutable_modules();
        for (const WireModule& m : {WireModule{Module::tTowerGatling, Module::tRare, 2, true, 9},
                                    WireModule{Module::tTowerGatling, Module::tSimple, 3, false, 30, 0, 1},
                                    WireModule{Module::tHeroTank_attack, Module::tSimple, 1},
                                    WireModule{Module::tUnitMarine, Module::tRare, 1, false, 4}})
            starbase_test::addWireModule(modules, m);
        gameAPI::StarBase& base = loadBase(profile);
        ASSERT_TRUE(mHandler.attach(base));
        ASSERT_TRUE(run("inv = ModulesInventoryHelper:getBaseInventory()"));
    }

    bool pumpUntilUpdated() {
        return pump([&] { return calls().find("onModuleInventoryUpdated") != std::string::npos; });
    }
    // The requests the server received other than the action batches.
    std::vector<test::ReceivedRequest> requests() const {
        std::vector<test::ReceivedRequest> out;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path != kModulesActionsPath) out.push_back(r);
        return out;
    }
    void runCases(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            mLog->clear();
            EXPECT_EQ(eval(c.expr), c.expected) << c.expr;
            if (*c.logged) EXPECT_TRUE(mLog->contains(c.logged)) << c.expr << "\n" << mLog->text();
            else EXPECT_TRUE(mLog->assertions().empty()) << c.expr << "\n" << mLog->text();
        }
        EXPECT_EQ(lua_gettop(L), 0);
    }
};

TEST_F(ModulesScriptTest, TheCatalogueAndThePackOfferAnswerOnTheClassTables) {
    runCases({
        {"Module:getTypeName(Module.tTechHacking)", "hacking", ""},
        {"Module:getTypeByName('hacking')", "25", ""},
        {"Module:getTypeByName('Hacking')", "35", "Couldn't find type by name!"},
        {"Module:getTypeName(35)", "", "type < numTypes"},
        {"Module:getTypeForHero(1, Module.tsHealth)", "30", ""},
        {"Module:getTypeForHero(3, 0)", "35", "Unknown hero type!!"},
        {"Module:isForTower(Module.tTowerPlasma)", "true", ""},
        {"Module:isForTower(Module.tUnitMarine)", "false", ""},
        {"Module:getInfo_HQLevelForUpgrade(Module.tRare, 0, 0)", "0", ""},
        {"Module:getInfo_attributeValue(Module.aDamage, Module.tRare, 4)", "2040", ""},
        {"Module:getInfo_attributeValueForHero(Module.aDamage, Module.tRare, 4)", "2540", ""},
        {"Module:getInfo_salePrice(Module.tRare, 99)", "30", ""},
        {"ModulesSupplyPacksShop:getPacksCount()", "3", ""},
        {"ModulesSupplyPacksShop:getPackName(3)", "", "elem.isValid()"},
        {"ModulesSupplyPacksShop:getPackSlotType('crystal_pack', 0)", "2", ""},
        {"ModulesSupplyPacksShop:getPackSlotRarestTier('crystal_pack', 0)", "2", ""},
        {"ModulesSupplyPacksShop:getPackSlotSimplestTier('crystal_pack', 0)", "1", ""},
        {"ModulesSupplyPacksShop:getPackModuleType('titan_pack')", "nil", ""},
        {"ModulesSupplyPacksShop:isPackByCrystals('tutorial_pack')", "false", ""},
        {"ModulesSupplyPacksShop:getPackCost('missing')", "0", "packParams.isValid()"},
        {"ModulesSupplyPacks.stMixed", "2", ""},
        {"Inventory:getInfo_getModulePackItemGuaranteeTier(Module.tRare, 0)", "1", ""},
        // Methods of one module or inventory have nothing to work on: nil, logged.
        {"(Module:getLevel())", "nil", "needs an object"},
        {"(Inventory:getNumModules())", "nil", "needs an object"},
        {"(Inventory:buyModuleFree())", "nil", "needs an object"},
    });
    // The same function under both names.
    EXPECT_EQ(eval("(function() for t = 0, 35 do if Module:isForTower(t) ~= Module:isForBuilding(t) then "
                   "return t end end return 'same' end)()"),
              "same");
    // An object of another class as self is the argument error.
    EXPECT_NE(eval("Module.getLevel(inv)").find("luaL_Module"), std::string::npos);
}

TEST_F(ModulesScriptTest, TheBaseInventoryRunsTheModuleOperationsAndQueuesTheirActions) {
    runCases({
        {"inv:getNumModules()", "4", ""},
        {"inv:getModuleByTier(Module.tRare, 0):getType()", "0", ""},
        {"inv:getModuleByTier(Module.tLegendary, 0)", "nil", ""},
        {"inv:getModule(4)", "nil", "index < mModules.size()"},
        {"inv:getModuleFromHero(0, 3)", "nil", "slotID < Hero::HERO_MODULE_SLOTS_NUM"},
        {"inv:getModuleFromHero(0, 0)", "nil", ""},
        {"inv:getActiveModuleByType(Module.tTowerGatling):getTier()", "1", ""},
        {"inv:activateModule(inv:getModuleByTypeAndTier(Module.tTowerGatling, Module.tSimple))", "true", ""},
        {"inv:getActiveModuleByType(Module.tTowerGatling):getTier()", "0", ""},
        {"inv:canDeactivateModule(inv:getModuleByType(Module.tTowerGatling, Module.tRare))", "false", ""},
        {"inv:activateModuleToHero(inv:getModuleByType(Module.tHeroTank_attack, 0), 0, 2)", "true", ""},
        {"inv:getModuleFromHero(0, 2):getHeroTypeMatching()", "0", ""},
        {"inv:activateModule(nil)", "false", "can"},
        {"inv:startUpgrade(Module.tUnitMarine, Module.tRare)", "true", ""},
        {"inv:getModuleByType(Module.tUnitMarine, Module.tRare):getUpgradeTime()", "3600", ""},
        {"inv:getModuleByType(Module.tTowerGatling, Module.tRare):getUpgradeTime()", "0", ""},
        {"inv:finishNowUpgrade(Module.tTowerGatling, Module.tRare)", "false", ""},
        {"inv:getNumUpgradingModules()", "1", ""},
        {"inv:getUpgradingModuleByIndex(0)", "106", ""},
        {"inv:isNeedHUDNotification()", "false", ""},
        {"inv:setModulePlayerSeen(Module.tTowerGatling, Module.tSimple)", "true", ""},
        {"inv:getFreeModulesNum()", "3", ""},
        {"inv:canBuyModuleFree()", "true", ""},
        {"inv:canBuyModuleAds()", "true", ""},
        {"inv:canBuySupplyPack('crystal_pack', false)", "true", ""},
        {"inv:getBoughtSupplyPackSlotsNum()", "0", ""},
        {"inv:getSupplyPackSlotType(0)", "3", "index >= 0 && index < getBoughtSupplyPackSlotsNum()"},
    });
    std::vector<std::string> names;
    for (const starbase_test::Action& a : takeActions()) names.push_back(a.name);
    EXPECT_EQ(names, (std::vector<std::string>{"module_disable", "module_enable", "module_enable",
                                               "start_upgrade_module", "modules_set_player_see_setup"}));
    EXPECT_NE(calls().find("onUpdatePower()"), std::string::npos);
    EXPECT_EQ(eval("ModulesInventoryHelper:getAttackerInventory()"), "nil");
}

TEST_F(ModulesScriptTest, AModuleKeptAcrossAReloadIsRefused) {
    ASSERT_TRUE(run("kept = inv:getModule(0)"));
    EXPECT_EQ(eval("kept:getLevel()"), "2");
    game_logic::modules::PlayerModules list;
    starbase_test::addWireModule(&list, {Module::tTowerTesla, Module::tSimple, 1});
    ASSERT_TRUE(mBase->getInventory().load(&list));
    mLog->clear();
    const std::string error = eval("kept:getLevel()");
    EXPECT_NE(error.find("object was already destroyed"), std::string::npos) << error;
    EXPECT_TRUE(mLog->contains("Module object used after it was destroyed")) << mLog->text();
    // As an argument it is no module.
    mLog->clear();
    EXPECT_EQ(eval("inv:activateModule(kept)"), "false");
    EXPECT_FALSE(mBase->getInventory().getModule(0)->isActive());
    EXPECT_EQ(eval("inv:getModule(0):getType()"), "4");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ModulesScriptTest, WithoutABaseTheHelperGivesNoInventory) {
    ASSERT_TRUE(run("kept = inv"));
    gameAPI::StarBase* base = gameAPI::gStarBase;
    gameAPI::gStarBase = nullptr;
    mLog->clear();
    EXPECT_EQ(eval("ModulesInventoryHelper:getBaseInventory()"), "nil");
    EXPECT_TRUE(mLog->asserted("gStarBase != nullptr"));
    gameAPI::gStarBase = base;
    // An inventory of a base that is gone is refused.
    mHandler.detach();
    loadBase(ownProfile());
    mLog->clear();
    EXPECT_NE(eval("kept:getNumModules()").find("object was already destroyed"), std::string::npos);
}

TEST_F(ModulesScriptTest, TheCurrentModulesComeAfterThePendingActionsOneRequestAtATime) {
    startClient();
    game_logic::modules::PlayerModules answer;
    starbase_test::addWireModule(&answer, {Module::tTowerPlasma, Module::tLegendary, 3, true});
    answer.set_need_hud_notification(true);
    server->setAnswer(std::string(kBase) + "player_modules", {.body = answer.SerializeAsString()});

    ASSERT_TRUE(run("inv:sellModuleParts(Module.tUnitMarine, Module.tRare) ok1 = inv:requestCurrentModules() "
                    "ok2 = inv:requestCurrentModules()"));
    EXPECT_EQ(eval("ok1"), "true");
    EXPECT_EQ(eval("ok2"), "false");
    ASSERT_TRUE(pumpUntilUpdated());
    EXPECT_EQ(calls(), "onChangeResourcesCount() onModuleInventoryUpdated(true)");
    const std::vector<test::ReceivedRequest> sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, std::string(kBase) + "player_modules");
    EXPECT_TRUE(sent[0].valid) << sent[0].problem;
    EXPECT_TRUE(sent[0].params.empty());
    EXPECT_EQ(sentActions(), (std::vector<std::string>{"sell_excess_module_parts"}));
    EXPECT_EQ(server->received().front().path, kModulesActionsPath);
    EXPECT_EQ(eval("inv:getNumModules()"), "1");
    EXPECT_EQ(eval("inv:getModule(0):getType()"), "5");
    EXPECT_EQ(eval("inv:requestCurrentModules()"), "true");  // free again
}

TEST_F(ModulesScriptTest, APackIsPaidOnceItsRequestIsQueuedAndItsAnswerNamesTheSlots) {
    startClient();
    game_logic::modules::BuySupplyPackResponse answer;
    auto* list = answer.mutable_player_modules();
    starbase_test::addWireModule(list, {Module::tTowerGatling, Module::tLegendary, 1});
    starbase_test::addWireModule(list, {Module::tTowerGatling, Module::tLegendary, 1, false, 5});
    auto* moduleSlot = answer.mutable_content()->add_slots()->mutable_module();
    moduleSlot->set_type(game_logic::modules::MODULE_GATLING);
    moduleSlot->set_tier(game_logic::modules::TIER_LEGENDARY);
    auto* cards = answer.mutable_content()->add_slots()->mutable_hero_cards();
    cards->set_hero_type(game_logic::heroes::HERO_TANK);
    cards->set_count(5);
    answer.mutable_content()->add_slots();  // neither: no record
    server->setAnswer(std::string(kBase) + "buy_supply_pack", {.body = answer.SerializeAsString()});

    const int32_t crystals = mBase->getCrystals();
    ASSERT_TRUE(run("ok1 = inv:buySupplyPack('crystal_pack', false) ok2 = inv:buySupplyPack('crystal_pack', false)"));
    EXPECT_EQ(eval("ok1"), "true");
    EXPECT_EQ(eval("ok2"), "false");  // pending: refused, not paid again
    EXPECT_EQ(mBase->getCrystals(), crystals - 100);
    EXPECT_EQ(eval("inv:requestCurrentModules()"), "false");
    ASSERT_TRUE(pumpUntilUpdated());
    const std::vector<test::ReceivedRequest> sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, std::string(kBase) + "buy_supply_pack");
    EXPECT_EQ(sent[0].params, (std::vector<std::pair<std::string, std::string>>{
                                  {"pack_name", "crystal_pack"}, {"is_module_tutorial", "false"}}));

    runCases({
        {"inv:getBoughtSupplyPackSlotsNum()", "2", ""},
        {"inv:getSupplyPackSlotType(0)", "0", ""},
        {"inv:getSupplyPackSlotModule(0) == inv:getModule(0)", "false", ""},  // two handles
        {"inv:getSupplyPackSlotModule(0):getPartsCount()", "0", ""},          // the first of the list
        {"inv:getSupplyPackSlotModule(0):getTier()", "2", ""},
        {"inv:getSupplyPackSlotModule(1)", "nil", "SlotType::stModule"},
        {"inv:getSupplyPackSlotHeroCardsType(1)", "0", ""},
        {"inv:getSupplyPackSlotHeroCardsCount(1)", "5", ""},
        {"inv:getSupplyPackSlotHeroCardsCount(0)", "0", "SlotType::stHeroCards"},
    });
    EXPECT_EQ(calls(), "onCrystalsChange(-100,buy supply pack) onModuleInventoryUpdated(true)");
}

TEST_F(ModulesScriptTest, PurchasesOfModulesSendTheirNumbersAsRawBytes) {
    startClient();
    game_logic::modules::BuySupplyPackResponse empty;
    for (const char* name : {"buy_module", "buy_random_module"})
        server->setAnswer(std::string(kBase) + name, {.body = empty.SerializeAsString()});
    const int32_t crystals = mBase->getCrystals();

    ASSERT_TRUE(run("ok1 = inv:buyModule('gatling_rare', 2, 10, 'crystals') "
                    "ok2 = inv:buyRandomModule(7, 10, 'crystals')"));
    EXPECT_EQ(eval("ok1"), "true");
    EXPECT_EQ(eval("ok2"), "false");  // one purchase at a time
    EXPECT_TRUE(mLog->asserted("can"));
    EXPECT_EQ(mBase->getCrystals(), crystals - 10);
    ASSERT_TRUE(pumpUntilUpdated());

    ASSERT_TRUE(run("calls = {} ok3 = inv:buyRandomModule(7, 10, 'crystals')"));
    EXPECT_EQ(eval("ok3"), "true");
    ASSERT_TRUE(pumpUntilUpdated());
    ASSERT_TRUE(run("calls = {} ok4 = inv:buyModuleFree()"));
    EXPECT_EQ(eval("ok4"), "true");
    EXPECT_EQ(eval("inv:getFreeModulesNum()"), "0");
    ASSERT_TRUE(pumpUntilUpdated());
    EXPECT_EQ(eval("inv:canBuyModuleFree()"), "false");
    EXPECT_EQ(mBase->getCrystals(), crystals - 20);

    using Params = std::vector<std::pair<std::string, std::string>>;
    const std::vector<test::ReceivedRequest> sent = requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].path, std::string(kBase) + "buy_module");
    EXPECT_EQ(sent[0].params, (Params{{"instance_name", "gatling_rare"}, {"count", bytes({2, 0, 0, 0})}}));
    EXPECT_EQ(sent[1].path, std::string(kBase) + "buy_random_module");
    EXPECT_EQ(sent[1].params, (Params{{"is_free", bytes({0})},
                                      {"safe_id", bytes({7, 0, 0, 0})},
                                      {"free_count", bytes({0, 0, 0, 0})}}));
    EXPECT_EQ(sent[2].params, (Params{{"is_free", bytes({1})},
                                      {"safe_id", bytes({0, 0, 0, 0})},
                                      {"free_count", bytes({3, 0, 0, 0})}}));
}

TEST_F(ModulesScriptTest, AFailedAnswerKeepsTheInventoryAndGoesOnAsAServerError) {
    startClient();
    struct ServerErrors : event::Listener {
        void onEvent(uint8_t, void* data) override { requests.push_back(static_cast<GSResponseInfo*>(data)->request); }
        std::vector<GSRequest*> requests;
    } errors;
    EventManager::instance()->registerListener(EVENT_SERVER_ERROR, &errors);
    server->setAnswer(std::string(kBase) + "buy_supply_pack",
                      {.success = false, .errorCode = 7, .errorTitle = "refused"});
    const int32_t crystals = mBase->getCrystals();
    ASSERT_TRUE(run("inv:buySupplyPack('crystal_pack', false)"));
    ASSERT_TRUE(pump([&] { return !errors.requests.empty(); }));
    EXPECT_EQ(calls(), "onCrystalsChange(-100,buy supply pack)");
    EXPECT_EQ(eval("inv:getNumModules()"), "4");
    EXPECT_EQ(mBase->getCrystals(), crystals - 100);  // paid locally; the server's next state decides

    // A body that is no answer: the inventory stays and the scripts hear false.
    server->setAnswer(std::string(kBase) + "player_modules", {.body = "\xff\xff\xff"});
    ASSERT_TRUE(run("calls = {} inv:requestCurrentModules()"));
    ASSERT_TRUE(pumpUntilUpdated());
    EXPECT_EQ(calls(), "onModuleInventoryUpdated(false)");
    EXPECT_EQ(eval("inv:getNumModules()"), "4");
    EventManager::instance()->unregisterListener(EVENT_SERVER_ERROR, &errors);
}

}  // namespace
}  // namespace lua_support_test
