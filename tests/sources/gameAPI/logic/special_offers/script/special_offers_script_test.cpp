// SpecialOffers from Lua: the managers StarBaseHelper hands out, the readers of their
// offers with their fallbacks, and the constants of both runs; a replayed building asks
// the shipped scripts whether its picture is loaded.

#include <gtest/gtest.h>

#include "common/resource_loader.h"
#include "common/script/resource_loader_exports.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/logic/AppShell.h"
#include "sources/tools/lua_support/GameApiHandler.h"
#include "special_offers.pb.h"
#include "tests/sources/tools/lua_support/ScriptFixture.h"
#include "tests/support/ModelSides.h"

namespace lua_support_test {
namespace {

namespace so = game_logic::special_offers;

class SpecialOffersScript : public ScriptTest {
protected:
    void loadOffers() {
        game_logic::profile_data::ProfileData p = ownProfile();
        so::SpecialOfferDiscount& v2 = *p.mutable_special_offer_crystals_discount();
        v2.set_offer_type(so::CRYSTALS_DISCOUNT_V2);
        v2.set_offer_key("v2key");
        v2.set_duration(900);
        v2.set_expired_timestamp(0);
        v2.set_is_player_see(false);
        v2.add_purchase_product_keys("crys500");
        auto* e = v2.add_purchases_to_crystals();
        e->set_purchase_product_key("crys500");
        e->set_normal_crystals_count(500);
        e->set_crystals_count(650);
        e->set_free_crystals_count(150);
        e->set_profitability("30%");
        so::SpecialOfferMonetizer& m = *p.mutable_special_offer_monetizer();
        m.set_offer_type(so::MONETIZER);
        m.set_offer_key("mon");
        m.set_expired_timestamp(0);
        m.set_is_player_see(false);
        m.set_monetizer_type(so::MONETIZER_TYPE_3);
        m.set_crystals_reward(70);
        m.set_name("Partner");
        so::SpectiaOfferFortune& w = *p.mutable_special_offer_fortune();
        w.set_offer_type(so::WHELL_OF_FORTUNE);
        w.set_offer_key("wheel");
        w.set_expired_timestamp(0);
        w.set_is_player_see(false);
        auto* a = w.add_fortune_items()->mutable_action();
        a->set_type(so::SET_RESOURCES_COUNT);
        a->mutable_resource()->set_type(game_logic::resources::RESOURCE_ENERGY);
        a->mutable_resource()->set_count(300);
        // A uid past the int32 range: scripts have always read it signed.
        so::SpecialOfferBuildings& b = *p.mutable_special_offer_buildings();
        b.set_offer_type(so::BUILDINGS);
        b.set_offer_key("bld");
        b.set_expired_timestamp(0);
        b.set_is_player_see(true);
        b.set_need_player_repeat_see(true);
        b.set_building_uid(4'000'000'000u);
        b.set_building_level(3);
        b.set_discount_percent(40);
        loadBase(p);
    }
};

TEST_F(SpecialOffersScript, ReadersAndTheirFallbacks) {
    loadOffers();
    check({
        {"SpecialOffers.SOT_CRYSTALS_DISCOUNT_V2", "6", ""},
        {"SpecialOffers.numSyncActionTypes", "19", ""},
        {"SpecialOffers.fatWithForceVideo", "2", ""},
        {"getmetatable(StarBaseHelper:getSpecialOffersPtr(SpecialOffers.SOT_MONETIZER)) == SpecialOffers", "true", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getOfferTimeLeft()", "900", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getPurchaseCrystalsV2('crys500', true)", "500", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getPurchaseCrystalsV2('crys500', false)", "650", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getPurchaseFreeCrystalsV2('crys500')", "150", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getPurchaseBonusPercentV2('crys500')", "0", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getPurchaseProfitabilityV2('crys500')", "30%", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):getPurchaseV2('CRYS500')", "nil",
         "getPurchaseV2():wrong purchase name - CRYS500."},
        {"StarBaseHelper:getSpecialOffersPtr(6):getOfferName() == StarBaseHelper:getSpecialOffersPtr(6):getOfferKey()",
         "true", ""},
        {"StarBaseHelper:getSpecialOffersPtr(3):getMonetizerCrystalsReward()", "0", ""},
        {"StarBaseHelper:getSpecialOffersPtr(3):getMonetizerName()", "Partner", ""},
        {"StarBaseHelper:getSpecialOffersPtr(2):getFortuneItemsNum()", "1", ""},
        {"StarBaseHelper:getSpecialOffersPtr(2):getFortuneItemType(0)", "8", ""},
        {"StarBaseHelper:getSpecialOffersPtr(2):getFortuneItemResourceType(0)", "1", ""},
        {"StarBaseHelper:getSpecialOffersPtr(2):getFortuneItemCount(0)", "300", ""},
        {"StarBaseHelper:getSpecialOffersPtr(2):getFortuneItemType(-1)", "19",
         "mOffer && index >= 0 && index < (int)mOffer->mFortuneItems.size()"},
        {"StarBaseHelper:getSpecialOffersPtr(2):getFortuneItemResourceType(-1)", "3",
         "mOffer && index >= 0 && index < (int)mOffer->mFortuneItems.size()"},
        // No offer of this kind: each reader's fallback.
        {"StarBaseHelper:getSpecialOffersPtr(0):getOfferTimeLeft()", "-1", "getOfferTimeLeft(): mOffer is NULL."},
        {"StarBaseHelper:getSpecialOffersPtr(0):getOfferDuration()", "-1", "getOfferDuration(): mOffer is NULL."},
        {"StarBaseHelper:getSpecialOffersPtr(0):getPurchaseType()", "4", ""},
        {"StarBaseHelper:getSpecialOffersPtr(0):getOfferName()", "", "getOfferName(): mOffer is NULL."},
        {"StarBaseHelper:getSpecialOffersPtr(0):getOfferKey()", "", "mOffer"},
        {"StarBaseHelper:getSpecialOffersPtr(0):getPurchase(0)", "nil", "getPurchase():wrong purchase index - 0."},
        {"StarBaseHelper:getSpecialOffersPtr(0):getButtonMaterial()", "nil",
         "getButtonMaterial():mOffer or mOffer->buttonMaterial is NULL."},
        {"StarBaseHelper:getSpecialOffersPtr(0):getFortuneApplyType()", "3", "mOffer"},
        {"StarBaseHelper:getSpecialOffersPtr(0):isOfferActive()", "false", ""},
    });
}

TEST_F(SpecialOffersScript, FlagsAndBuildingFieldsOfTheHeldOffer) {
    loadOffers();
    check({
        {"StarBaseHelper:getSpecialOffersPtr(4):isPlayerSee()", "true", ""},
        {"StarBaseHelper:getSpecialOffersPtr(4):isNeedPlayerRepeatSee()", "true", ""},
        {"StarBaseHelper:getSpecialOffersPtr(6):isPriceOnButton()", "false", ""},
        {"StarBaseHelper:getSpecialOffersPtr(4):getBuildingsBuildingUID()", "-294967296", ""},
        {"StarBaseHelper:getSpecialOffersPtr(4):getBuildingsBuildingLevel()", "3", ""},
        {"StarBaseHelper:getSpecialOffersPtr(4):getBuildingsDiscountPercent()", "40", ""},
        // Without an offer the flags are false quietly; the building fields assert.
        {"StarBaseHelper:getSpecialOffersPtr(0):isPlayerSee()", "false", ""},
        {"StarBaseHelper:getSpecialOffersPtr(0):isNeedPlayerRepeatSee()", "false", ""},
        {"StarBaseHelper:getSpecialOffersPtr(0):getBuildingsBuildingUID()", "0", "mOffer"},
        {"StarBaseHelper:getSpecialOffersPtr(0):getBuildingsDiscountPercent()", "0", "mOffer"},
    });
}

// The shipped building pictures over the real resource loader, whose materials stand in
// for textures (no renderer here).
class ReplayedBuildingScript : public ScriptTest {
protected:
    static void SetUpTestSuite() { registerResourceLoaderExports(); }
    void SetUp() override {
        ScriptTest::SetUp();
        resource_loader::init();
        resource_loader::setKind(resource_loader::rtMaterial, {&loadPicture, &unloadPicture, nullptr});
        sRestarts = 0;
        ASSERT_EQ(luaL_dofile(L, KORVESSA_DATA_DIR "/scripts/building_graphics.lua"), 0) << lua_tostring(L, -1);
        ASSERT_TRUE(run(R"lua(
            created = {}
            function luaCreateGameAPIEventHandler()
              local handler = {onBuildingCreated = function(_, uid) created[#created + 1] = uid end}
              return setmetatable(handler, {__index = function() return function() end end})
            end)lua"));
    }
    void TearDown() override {
        resource_loader::shutdown();
        resource_loader::setKind(resource_loader::rtMaterial, {});
        ScriptTest::TearDown();
    }
    static bool loadPicture(const char*, const char*, int, void**) { return true; }
    static bool unloadPicture(const char*, void*) { return true; }
    struct CountedRestarts : gameAPI::NullAppShell {
        void scheduleRestart() override { ++sRestarts; }
    };
    test_support::InstalledSide<CountedRestarts, &gameAPI::setAppShell> mShell;
    static inline int sRestarts = 0;
};

TEST_F(ReplayedBuildingScript, ShownAtOnceWhenItsPictureIsLoaded) {
    gameAPI::StarBase& base = loadBase(ownProfile());
    lua_support::GameApiHandler handler;
    ASSERT_TRUE(handler.attach(base));
    ASSERT_TRUE(resource_loader::loadInstantly(resource_loader::rtMaterial, "bld_titan_storage", "textures/buildings",
                                               file::stData));
    using gameAPI::Building;
    const struct {
        int32_t type;
        uint32_t uid;
        bool restart;
    } cases[] = {
        {Building::btTitanStorage, 9301, false},
        // Its picture is not loaded yet: the restart loads it.
        {Building::btEnergyGenerator, 9302, true},
        // No picture of this view draws it, so none is missing.
        {Building::btAcademy, 9303, false},
    };
    game_logic::profile_data::StarBase records;
    int32_t x = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(Building::getTypeName(c.type));
        sRestarts = 0;
        ASSERT_TRUE(run("created = {}"));
        so::SyncActions list;
        so::SyncAction* action = list.add_actions();
        action->set_type(so::BUILD_ADD);
        *action->mutable_build() = *starbase_test::addBuild(&records, c.uid, c.type, 1, x, 60);
        x += 8;
        gameAPI::SpecialOffers::applyActions(base, list);
        ASSERT_NE(base.findBuilding(static_cast<int32_t>(c.uid)), nullptr);
        EXPECT_EQ(sRestarts, c.restart ? 1 : 0);
        EXPECT_EQ(eval("table.concat(created, ',')"), c.restart ? "" : std::to_string(c.uid));
    }
    // A script that cannot answer counts as "not loaded".
    ASSERT_TRUE(run("function hasResourcesForBuilding() error('broken') end"));
    sRestarts = 0;
    so::SyncActions list;
    so::SyncAction* action = list.add_actions();
    action->set_type(so::BUILD_ADD);
    *action->mutable_build() = *starbase_test::addBuild(&records, 9304, Building::btTitanStorage, 1, x, 60);
    gameAPI::SpecialOffers::applyActions(base, list);
    EXPECT_EQ(sRestarts, 1);
    handler.detach();
}

}  // namespace
}  // namespace lua_support_test
