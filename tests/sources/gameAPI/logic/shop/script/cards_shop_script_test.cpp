// The resources without storage, the card shop and the credits shop: the type catalogue
// and its globals and constants, the sale window of the pack prices, the safes the local
// HTTPS server opens (and the price given back when it sells nothing), and the credits
// bought for crystals with their user action.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modules.pb.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"
#include "tests/sources/tools/lua_support/ServerScriptFixture.h"
#include "tests/support/LogCapture.h"

namespace lua_support_test {
namespace {

using gameAPI::Building;
using gameAPI::CardsShop;
using gameAPI::ResourceWS;

constexpr uint32_t kSpecialOffers = 52, kShop = 53;
constexpr int64_t kSaleStart = 1700000000, kSaleEnd = 1700003600;

std::string shopPlist(const std::string& body) { return std::string(kPlistHead) + body + "</plist>"; }

std::string costs(int random, int first) {
    return "<dict><key>random_cards</key><dict><key>cost</key><integer>" + std::to_string(random) +
           "</integer></dict><key>first_purchase_button</key><dict><key>cost</key><integer>" +
           std::to_string(first) + "</integer></dict></dict>";
}

std::string credits(const char* name, int paid, int free, int crystals, const char* type) {
    return std::string("<key>") + name + "</key><dict><key>credits</key><integer>" + std::to_string(paid) +
           "</integer><key>free_credits</key><integer>" + std::to_string(free) +
           "</integer><key>crystals_cost</key><integer>" + std::to_string(crystals) +
           "</integer><key>credits_type</key><string>" + type + "</string></dict>";
}

// Level 3 (the fixture's headquarters) and level 4 differ; "odd" names no credits type.
const std::string kShopDocument = shopPlist(
    "<dict><key>cards_shop</key><dict><key>buildings_cards</key>" + costs(70, 100) + "<key>attack_cards</key>" +
    costs(80, 60) + "<key>hq_required</key><integer>9</integer></dict>"
    "<key>credits_shop</key><dict><key>credits_by_hq</key><dict>"
    "<key>3</key><dict>" + credits("red_pack", 50, 5, 40, "red_credits") + credits("odd", 50, 0, 40, "gold") +
    "</dict><key>4</key><dict>" + credits("red_pack", 90, 0, 40, "blue_credits") + "</dict></dict></dict></dict>");

// Both sales: blue credits with a price for the first button only, red credits at 5.
const std::string kSaleDocument = shopPlist(
    "<dict><key>cards_sale_offer</key><dict>"
    "<key>blue_credits</key><dict><key>start_date_timestamp</key><integer>" + std::to_string(kSaleStart) +
    "</integer><key>end_date_timestamp</key><integer>" + std::to_string(kSaleEnd) +
    "</integer><key>new_prices</key><dict><key>first_purchase_button</key><integer>25</integer></dict></dict>"
    "<key>red_credits</key><dict><key>start_date_timestamp</key><integer>" + std::to_string(kSaleStart) +
    "</integer><key>end_date_timestamp</key><integer>" + std::to_string(kSaleEnd) +
    "</integer><key>new_prices</key><dict><key>first_purchase_button</key><integer>5</integer></dict></dict>"
    "</dict></dict>");

game_logic::modules::BuyCardsSafeResponse safes(const std::vector<std::vector<std::pair<int32_t, uint32_t>>>& list) {
    game_logic::modules::BuyCardsSafeResponse answer;
    for (const auto& cards : list) {
        auto* safe = answer.add_safes();
        for (const auto& [type, count] : cards) {
            auto* card = safe->add_cards();
            card->set_type(static_cast<game_logic::resources::ResourceWithoutStorageType>(type + 1));
            card->set_count(count);
        }
    }
    return answer;
}

// One card record as the server writes it, with any wire type.
std::string cardBytes(uint8_t wireType, uint8_t count) {
    return std::string{'\x08', static_cast<char>(wireType), '\x10', static_cast<char>(count)};
}

std::string int32Bytes(int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return out;
}

// ---- the catalogue ----

TEST(ResourceWSCatalogue, NamesGroupsAndCardsRoundTrip) {
    for (int32_t type = 0; type < ResourceWS::numResourceWSTypes; ++type) {
        EXPECT_EQ(ResourceWS::getResourceTypeByName(ResourceWS::getResourceTypeName(type)), type);
        const int32_t group = ResourceWS::getResourceGroup(type);
        ASSERT_LT(group, ResourceWS::numResourceGroups) << type;
        // Each card maps back to its type through its owner, and to nothing else.
        const int32_t building = ResourceWS::getBuildingType(type);
        EXPECT_EQ(building != Building::numBuildingTypes, group == ResourceWS::CARD_BUILDING) << type;
        if (building != Building::numBuildingTypes) EXPECT_EQ(ResourceWS::getCardTypeForBuilding(building), type);
        const int32_t unit = ResourceWS::getUnitType(type), hero = ResourceWS::getHeroType(type),
                      tech = ResourceWS::getTechType(type);
        EXPECT_EQ(unit != ResourceWS::kNoUnit, group == ResourceWS::CARD_UNIT) << type;
        EXPECT_EQ(hero != ResourceWS::kNoHero, group == ResourceWS::CARD_HERO) << type;
        EXPECT_EQ(tech != ResourceWS::kNoTech, group == ResourceWS::CARD_TECH) << type;
        if (unit != ResourceWS::kNoUnit) EXPECT_EQ(ResourceWS::getCardTypeForUnit(unit), type);
        if (hero != ResourceWS::kNoHero) EXPECT_EQ(ResourceWS::getCardTypeForHero(hero), type);
        if (tech != ResourceWS::kNoTech) EXPECT_EQ(ResourceWS::getCardTypeForTech(tech), type);
    }
    // Every building with a card: the card's building has the same card (space and
    // antimatter variants share the ground building's).
    int withCard = 0;
    for (int32_t b = 0; b < Building::numBuildingTypes; ++b) {
        const int32_t card = ResourceWS::getCardTypeForBuilding(b);
        if (card == ResourceWS::numResourceWSTypes) continue;
        ++withCard;
        EXPECT_EQ(ResourceWS::getResourceGroup(card), ResourceWS::CARD_BUILDING) << b;
        EXPECT_EQ(ResourceWS::getCardTypeForBuilding(ResourceWS::getBuildingType(card)), card) << b;
    }
    EXPECT_EQ(withCard, 49);
    for (int32_t b : {Building::btDronPod, Building::btAtomicCavalry, Building::btShellSquadron,
                      Building::btScienceFacility, Building::btTechForceZeta, Building::btHelicopterPlatform,
                      Building::btSpacePlatform, Building::btSpaceDronPod})
        EXPECT_EQ(ResourceWS::getCardTypeForBuilding(b), ResourceWS::numResourceWSTypes) << b;
    for (int32_t outside : {-1, 3}) EXPECT_EQ(ResourceWS::getCardTypeForHero(outside), ResourceWS::numResourceWSTypes);
}

TEST(ResourceWSCatalogue, WireTypesOutsideTheListAddNothing) {
    test::LogCapture log;
    google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage> records;
    for (uint8_t wire : {0, 56, 41, 1}) ASSERT_TRUE(records.Add()->ParseFromString(cardBytes(wire, 7)));
    ResourceWS list(nullptr);
    list.load(records);
    // An unknown value reads as the first type (the headquarters card) unless refused:
    // only wire 1 counts.
    EXPECT_EQ(list.getCount(ResourceWS::HEADQUARTERS_CARD), 7);
    EXPECT_EQ(list.getCount(ResourceWS::BLUE_CREDITS), 7);
    EXPECT_TRUE(log.asserted("(int)protoRT > 0"));
    EXPECT_TRUE(log.asserted("rt < ResourceType::numResourceWSTypes"));
    list.add(ResourceWS::numResourceWSTypes, 1);
    EXPECT_TRUE(log.asserted("type != ResourceWS::ResourceType::numResourceWSTypes"));
    EXPECT_FALSE(list.spend(ResourceWS::BLUE_CREDITS, 8));
    EXPECT_EQ(list.getCount(ResourceWS::BLUE_CREDITS), 7);
}

TEST(ResourceWSCatalogue, CountsAreSignedAndATakeBeyondTheCountIsRefused) {
    test::LogCapture log;
    ResourceWS list(nullptr);
    list.add(ResourceWS::HEART, -3);
    EXPECT_EQ(list.getCount(ResourceWS::HEART), -3);
    const struct {
        int32_t take;
        bool taken;
        int32_t left;
    } takes[] = {{5, false, -3}, {-2, false, -3}, {0, false, -3}};
    for (const auto& t : takes) {
        SCOPED_TRACE(t.take);
        EXPECT_EQ(list.spend(ResourceWS::HEART, t.take), t.taken);
        EXPECT_EQ(list.getCount(ResourceWS::HEART), t.left);
    }
    EXPECT_TRUE(log.asserted("mCount >= count"));
    list.add(ResourceWS::HEART, 10);
    EXPECT_TRUE(list.spend(ResourceWS::HEART, 7));
    EXPECT_EQ(list.getCount(ResourceWS::HEART), 0);
    // Counts stop at the ends of their range.
    list.add(ResourceWS::HEART, INT32_MAX);
    list.add(ResourceWS::HEART, 1);
    EXPECT_EQ(list.getCount(ResourceWS::HEART), INT32_MAX);
}

// ---- the script face ----

class CardsShopTest : public ServerScriptTest {
protected:
    void SetUp() override {
        ServerScriptTest::SetUp();
        useDocumentText(kShop, kShopDocument);
        useDocumentText(kSpecialOffers, kSaleDocument);
        mClock.setServerTime(kSaleEnd + 1);
    }
    void loadShop(game_logic::profile_data::ProfileData p = ownProfile()) {
        ASSERT_TRUE(mHandler.attach(loadBase(std::move(p))));
        ASSERT_TRUE(
            run("shop = CardsShopHelper:getCardsShopHelper() credits = CreditsShopHelper:getCreditsShopHelper()"));
    }
    CardsShop& shop() { return mBase->getCardsShop(); }
    int32_t held(int32_t type) { return mBase->getResourceWS().getCount(type); }
    std::vector<test::ReceivedRequest> purchases() const {
        std::vector<test::ReceivedRequest> out;
        for (const test::ReceivedRequest& r : server->received())
            if (r.path == CardsShop::kBuyPath) out.push_back(r);
        return out;
    }
    bool buyAndWait(const char* call) {
        if (eval(call) != "true") return false;
        return pump([this] { return !shop().isPurchasePending(); });
    }
};

TEST_F(CardsShopTest, GlobalsAndConstantsNameTheCatalogue) {
    check({
        {"resourceWS_getResourceTypeByName('blue_credits')", "40", ""},
        {"resourceWS_getResourceTypeByName('Blue_Credits')", "55", "!\"Unknown resource name!\""},
        {"resourceWS_getResourceTypeByName('')", "55", "name && *name"},
        // Near misses of real names: same length, a prefix, one letter more.
        {"resourceWS_getResourceTypeByName('wall_carx')", "55", "!\"Unknown resource name!\""},
        {"resourceWS_getResourceTypeByName('heart_even')", "55", "!\"Unknown resource name!\""},
        {"resourceWS_getResourceTypeByName('hearts')", "55", "!\"Unknown resource name!\""},
        {"resourceWS_getResourceTypeByName(nil)", "55", "name && *name"},
        {"resourceWS_getResourceTypeName(-1)", "", "rt < numResourceWSTypes"},
        {"resourceWS_getResourceTypeName('3')", "titan_storage_card", ""},
        {"resourceWS_getResourceTypeName(55)", "", "rt < numResourceWSTypes"},
        {"resourceWS_getResourceTypeName(54)", "heart_event", ""},
        {"resourceWS_getBuildingType(20)", "34", ""},
        {"resourceWS_getBuildingType(39)", "57", ""},
        {"resourceWS_getBuildingType(ResourceWS.SPACE_SHUTTLE_CARD)", "36", ""},
        {"resourceWS_getCardTypeForBuilding(Building.btSpaceWall)", "18", ""},
        {"resourceWS_getCardTypeForBuilding(Building.btSpacePlatform)", "55", ""},
        {"resourceWS_getCardTypeForBuilding(Building.btTitanMine_am)", "1", ""},
        {"resourceWS_getCardTypeForBuilding(Building.btSpaceTechCenter)", "20", ""},
        {"resourceWS_getUnitType(25)", "0", ""},
        {"resourceWS_getUnitType(24)", "10", ""},
        {"resourceWS_getHeroType(ResourceWS.TANK_CARD)", "0", ""},
        {"resourceWS_getTechType(50)", "9", ""},
        {"resourceWS_getCardTypeForUnit(9)", "34", ""},
        {"resourceWS_getCardTypeForHero(2)", "24", ""},
        {"resourceWS_getCardTypeForHero(3)", "55", ""},
        {"resourceWS_getCardTypeForTech(0)", "41", ""},
        {"resourceWS_getResourceGroup(51)", "5", ""},
        {"resourceWS_getResourceGroup(55)", "8", ""},
        {"resourceWS_getResourceGroup(-1)", "8", ""},
        {"ResourceWS.CARD_HERO .. ResourceWS.CARD_BUILDING .. ResourceWS.numResourceWSTypes", "0355", ""},
        {"ResourceWS.HEART_EVENT", "54", ""},
        {"CardsShop.ptRandomCards", "2", ""},
        {"CardsShop.numPackTypes", "nil", ""},
    });
    // Every constant's name is the upper-case configuration name of its value.
    EXPECT_EQ(eval("(function() for t = 0, 54 do local n = resourceWS_getResourceTypeName(t) "
                   "if ResourceWS[string.upper(n)] ~= t then return n end end return 'all' end)()"),
              "all");
    EXPECT_EQ(eval("(function() local n = 0 for _ in pairs(ResourceWS) do n = n + 1 end return n end)()"), "65");
    // Every name leads back to its type.
    EXPECT_EQ(
        eval("(function() for t = 0, 54 do if resourceWS_getResourceTypeByName(resourceWS_getResourceTypeName(t)) "
             "~= t then return t end end return 'all' end)()"),
        "all");
}

TEST_F(CardsShopTest, ThePriceFollowsTheSaleWindowWithBothEndsIncluded) {
    loadShop();
    struct Row {
        int64_t now;
        int32_t type, index, price;
    } rows[] = {
        {kSaleStart - 1, CardsShop::ptBuildingsCards, 1, 100}, {kSaleStart, CardsShop::ptBuildingsCards, 1, 25},
        {kSaleEnd, CardsShop::ptBuildingsCards, 1, 25},        {kSaleEnd + 1, CardsShop::ptBuildingsCards, 1, 100},
        {kSaleEnd, CardsShop::ptAttackCards, 1, 5},            {kSaleEnd + 1, CardsShop::ptAttackCards, 1, 60},
        // No sale price for the index: free during the sale.
        {kSaleEnd, CardsShop::ptBuildingsCards, 0, 0},         {kSaleEnd + 1, CardsShop::ptAttackCards, 0, 80},
        // The random pack is priced from the building cards and their sale.
        {kSaleEnd + 1, CardsShop::ptRandomCards, 0, 70},       {kSaleStart, CardsShop::ptRandomCards, 1, 25},
        {kSaleEnd + 1, CardsShop::ptBuildingsCards, 2, 0},     {kSaleEnd + 1, CardsShop::ptBuildingsCards, 4, 0},
    };
    for (const Row& r : rows) {
        mClock.setServerTime(r.now);
        EXPECT_EQ(eval("shop:getResultPrice(" + std::to_string(r.type) + ", " + std::to_string(r.index) + ")"),
                  std::to_string(r.price))
            << r.now << " " << r.type << " " << r.index;
    }
    check({
        {"shop:getPackTypeName(2)", "random_cards", ""},
        {"shop:getPackTypeName(3)", "", "pt < numPackTypes"},
        {"shop:getNeedHQLevel()", "9", ""},
    });
}

TEST_F(CardsShopTest, OnlyTheRightCreditsPayAndNothingIsBoughtBeforeAnAnswer) {
    loadShop();
    startClient();
    mBase->getResourceWS().grant(ResourceWS::BLUE_CREDITS, 99);
    mBase->getResourceWS().grant(ResourceWS::RED_CREDITS, 500);
    check({
        {"shop:canBuyPack(0, 1)", "false", ""},
        {"shop:canBuyPack(1, 1)", "true", ""},
        {"shop:canBuyPack(3, 1)", "false", ""},
        {"shop:lastBoughtCardsCount() .. shop:lastBoughtSafesCount()", "00", ""},
        {"shop:lastBoughtCardType(0)", "55", "index < mLastBoughtCards.size()"},
        {"shop:lastBoughtCardAmount(0)", "0", "index < mLastBoughtCards.size()"},
        {"shop:lastBoughtCardAmountInSafe(0, 0)", "0", "safe < mLastBoughtSafes.size()"},
        {"shop:buyPack(0, 1)", "false", ""},
    });
    mBase->getResourceWS().grant(ResourceWS::BLUE_CREDITS, 1);
    EXPECT_EQ(eval("shop:canBuyPack(0, 1)"), "true");
    EXPECT_TRUE(purchases().empty());
    EXPECT_EQ(held(ResourceWS::BLUE_CREDITS), 100);
    // A balance below zero pays for nothing.
    mBase->getResourceWS().add(ResourceWS::BLUE_CREDITS, -150);
    check({{"shop:canBuyPack(0, 1)", "false", ""}, {"shop:buyPack(0, 1)", "false", ""}});
    EXPECT_EQ(held(ResourceWS::BLUE_CREDITS), -50);
    EXPECT_TRUE(purchases().empty());
    // Without a base the helper asserts and gives nil.
    gameAPI::gStarBase = nullptr;
    check({{"CardsShopHelper:getCardsShopHelper()", "nil", "gStarBase != nullptr"},
           {"CreditsShopHelper:getCreditsShopHelper()", "nil", "gStarBase != nullptr"}});
    gameAPI::gStarBase = mBase.get();
}

TEST_F(CardsShopTest, OpenedSafesAddTheirCardsAndShowThemGrouped) {
    loadShop();
    startClient();
    mBase->getResourceWS().grant(ResourceWS::RED_CREDITS, 100);
    // A safe naming one card twice, in an order that is not the display order.
    const auto answer = safes({{{ResourceWS::RED_CREDITS, 3},
                                {ResourceWS::HEADQUARTERS_CARD, 2},
                                {ResourceWS::EMP_STRIKE_CARD, 1},
                                {ResourceWS::RAIDERS_CARD, 4},
                                {ResourceWS::KILLER_CARD, 5},
                                {ResourceWS::RAIDERS_CARD, 6}},
                               {{ResourceWS::HEADQUARTERS_CARD, 1}}});
    server->setAnswer(CardsShop::kBuyPath, {.body = answer.SerializeAsString()});
    ASSERT_EQ(eval("shop:buyPack(1, 1)"), "true");
    EXPECT_EQ(eval("shop:buyPack(1, 1)"), "false");  // one at a time, nothing paid twice
    EXPECT_EQ(held(ResourceWS::RED_CREDITS), 40);
    ASSERT_TRUE(pump([this] { return !shop().isPurchasePending(); }));

    const auto sent = purchases();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("safe_type"), int32Bytes(2));
    EXPECT_EQ(sent[0].param("safe_id"), int32Bytes(1));
    EXPECT_NE(calls().find("onBuyCardPack()"), std::string::npos) << calls();

    // Hero, unit, technology, building, credits; the two raider records stay apart in the
    // safe and merge in the total.
    check({
        {"shop:lastBoughtSafesCount()", "2", ""},
        {"shop:lastBoughtCardsCountInSafe(0)", "6", ""},
        {"shop:lastBoughtCardTypeInSafe(0, 0)", "23", ""},
        {"shop:lastBoughtCardTypeInSafe(0, 1) .. shop:lastBoughtCardTypeInSafe(0, 2)", "2727", ""},
        {"shop:lastBoughtCardAmountInSafe(0, 1) + shop:lastBoughtCardAmountInSafe(0, 2)", "10", ""},
        {"shop:lastBoughtCardTypeInSafe(0, 3)", "45", ""},
        {"shop:lastBoughtCardTypeInSafe(0, 4)", "0", ""},
        {"shop:lastBoughtCardTypeInSafe(0, 5)", "39", ""},
        {"shop:lastBoughtCardTypeInSafe(0, 6)", "55", "index < safeInfo.size()"},
        {"shop:lastBoughtCardTypeInSafe(2, 0)", "55", "safe < mLastBoughtSafes.size()"},
        {"shop:lastBoughtCardsCountInSafe(2)", "0", "safe < mLastBoughtSafes.size()"},
        {"shop:lastBoughtCardsCount()", "5", ""},
        {"shop:lastBoughtCardType(0) .. ',' .. shop:lastBoughtCardType(1) .. ',' .. shop:lastBoughtCardType(4)",
         "23,27,39", ""},
        {"shop:lastBoughtCardAmount(1)", "10", ""},
        {"shop:lastBoughtCardAmount(3)", "3", ""},
    });
    EXPECT_EQ(held(ResourceWS::RAIDERS_CARD), 10);
    EXPECT_EQ(held(ResourceWS::HEADQUARTERS_CARD), 3);
    EXPECT_EQ(held(ResourceWS::RED_CREDITS), 43);
}

TEST_F(CardsShopTest, ACardOfAnUnknownTypeIsShownAsNoneAndNotAdded) {
    loadShop();
    const std::string safe = "\x0a\x04" + cardBytes(56, 3) + "\x0a\x04" + cardBytes(2, 4);
    const std::string body = std::string{'\x0a', static_cast<char>(safe.size())} + safe;
    ASSERT_TRUE(shop().applyAnswer(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(shop().lastBoughtCardTypeInSafe(0, 0), ResourceWS::TITANMINE_CARD);
    EXPECT_EQ(shop().lastBoughtCardTypeInSafe(0, 1), ResourceWS::numResourceWSTypes);
    EXPECT_EQ(held(ResourceWS::TITANMINE_CARD), 4);
    EXPECT_EQ(held(ResourceWS::HEADQUARTERS_CARD), 0);
}

TEST_F(CardsShopTest, ASafeTheServerDoesNotSellCostsNothing) {
    game_logic::profile_data::ProfileData p = ownProfile();
    p.mutable_player_info()->set_antimatter(500);
    loadShop(p);
    startClient();
    mBase->getResourceWS().grant(ResourceWS::BLUE_CREDITS, 100);
    const int32_t antimatter = mBase->getResource(gameAPI::resources::rtAntimatter);
    ASSERT_GE(antimatter, 70);
    for (test::Behaviour b : {test::Behaviour::Status503, test::Behaviour::Garbage}) {
        server->pushBehaviour(CardsShop::kBuyPath, b);
        ASSERT_TRUE(buyAndWait("shop:buyPack(0, 1)")) << static_cast<int>(b);
        EXPECT_EQ(held(ResourceWS::BLUE_CREDITS), 100);
        server->pushBehaviour(CardsShop::kBuyPath, b);
        ASSERT_TRUE(buyAndWait("shop:buyPack(2, 0)"));
        EXPECT_EQ(mBase->getResource(gameAPI::resources::rtAntimatter), antimatter);
    }
    EXPECT_GE(purchases().size(), 4u);
    EXPECT_EQ(eval("shop:lastBoughtCardsCount() .. shop:lastBoughtSafesCount()"), "00");
    EXPECT_TRUE(mLog->contains("response isn't completed"));
    EXPECT_NE(calls().find("onBuyCardPack()"), std::string::npos);

    // A completed answer that does not parse: sold, nothing to show.
    server->setAnswer(CardsShop::kBuyPath, {.body = "\x0a\xff\xff"});
    ASSERT_TRUE(buyAndWait("shop:buyPack(0, 1)"));
    EXPECT_EQ(held(ResourceWS::BLUE_CREDITS), 0);
    EXPECT_EQ(eval("shop:lastBoughtSafesCount()"), "0");
}

TEST_F(CardsShopTest, AnUnsentRequestGivesThePriceBack) {
    loadShop();
    mBase->getResourceWS().grant(ResourceWS::BLUE_CREDITS, 100);
    gameAPI::protocol::setGameAPIQueue(nullptr);  // no request client
    check({{"shop:buyPack(0, 1)", "false", "mRequestHandle != GS_HANDLE_INVALID"}});
    EXPECT_TRUE(mLog->contains("buyPack():error in request \"/proto_gs_api/star_base/owner/buy_cards_safe\"."));
    EXPECT_EQ(held(ResourceWS::BLUE_CREDITS), 100);
    EXPECT_FALSE(shop().isPurchasePending());
}

TEST_F(CardsShopTest, CreditsAreBoughtAtTheHeadquartersLevel) {
    loadShop();
    startClient();
    mBase->getPlayerInfoPtr()->setCrystals(100);
    check({
        {"credits:getCount('red_pack', false)", "50", ""},
        {"credits:getCount('red_pack', true)", "5", ""},
        {"credits:getCrystalsCost('red_pack')", "40", ""},
        {"credits:getCount('none', false)", "0", "purchaseInfo.isValid()"},
        {"(credits:buy('red_pack'))", "nil", ""},
    });
    EXPECT_EQ(held(ResourceWS::RED_CREDITS), 55);
    EXPECT_EQ(mBase->getCrystals(), 60);
    EXPECT_NE(calls().find("onCrystalsChange(-40,buy credits)"), std::string::npos) << calls();

    // A pack of no known credits type takes no crystals.
    check({{"(credits:buy('odd'))", "nil", "!\"Unknown resource name!\""}});
    EXPECT_TRUE(mLog->contains("credits pack 'odd' has no credits to give"));
    EXPECT_EQ(mBase->getCrystals(), 60);
    // Too few crystals: nothing.
    mBase->getPlayerInfoPtr()->setCrystals(39);
    EXPECT_TRUE(run("credits:buy('red_pack')"));
    EXPECT_EQ(held(ResourceWS::RED_CREDITS), 55);
    EXPECT_EQ(mBase->getCrystals(), 39);

    gameAPI::protocol::sendActions(true);
    ASSERT_TRUE(pump([&] { return !sentActions().empty(); }));
    const auto actions = sentActionRecords();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].name(), "buy_credits");
    ASSERT_EQ(actions[0].args_size(), 1);
    EXPECT_EQ(actions[0].args(0).name(), "pack_key");
    EXPECT_EQ(actions[0].args(0).string_value(), "red_pack");

    // Headquarters level 4 reads the child named 4.
    game_logic::profile_data::ProfileData p = ownProfile();
    p.mutable_star_base()->mutable_builds(0)->set_level(4);
    loadShop(p);
    EXPECT_EQ(eval("credits:getCount('red_pack', false)"), "90");
    EXPECT_EQ(mBase->getCreditsShop().getCreditsType("red_pack"), ResourceWS::BLUE_CREDITS);
}

}  // namespace
}  // namespace lua_support_test
