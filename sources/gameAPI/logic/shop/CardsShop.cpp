#include "sources/gameAPI/logic/shop/CardsShop.h"

#include <algorithm>
#include <cstdio>

#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "modules.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

// "special_offers" and "resources_without_storage_shop" in the configuration table.
constexpr auto docSpecialOffers = static_cast<cfg::Document>(52);
constexpr auto docShop = static_cast<cfg::Document>(53);

constexpr const char* kPackTypeNames[CardsShop::numPackTypes] = {"buildings_cards", "attack_cards", "random_cards"};
constexpr const char* kPackIndexNames[CardsShop::kNumPackIndices] = {
    "random_cards", "first_purchase_button", "second_purchase_button", "third_purchase_button"};

// The credits a pack type is paid with; the random pack is priced like the building cards.
int32_t currencyOf(int32_t packType) {
    return packType == CardsShop::ptAttackCards ? ResourceWS::RED_CREDITS : ResourceWS::BLUE_CREDITS;
}

}  // namespace

CardsShop::CardsShop(BaseContext* starBase) : mStarBase(starBase) {}

CardsShop::~CardsShop() { mPurchase.cancel(); }

const char* CardsShop::getPackTypeName(int32_t packType) {
    if (!QUV_CHECK_AS(packType >= 0 && packType < numPackTypes, "pt < numPackTypes")) return "";
    return kPackTypeNames[packType];
}

int32_t CardsShop::getNeedHQLevel() { return cfg::get(docShop).getByPath("cards_shop.hq_required").getInt(15); }

int32_t CardsShop::getPackPrice(int32_t packType, int32_t packIndex) {
    if (packIndex < 0 || packIndex >= kNumPackIndices) return 0;
    const char* name = kPackIndexNames[packIndex];
    const bool red = currencyOf(packType) == ResourceWS::RED_CREDITS;
    const plist::Elem sale =
        cfg::get(docSpecialOffers).getByPath(red ? "cards_sale_offer.red_credits" : "cards_sale_offer.blue_credits");
    const int64_t now = clock().getServerTimeCurrent();
    if (sale.get("start_date_timestamp").getInt(0) <= now && now <= sale.get("end_date_timestamp").getInt(0))
        return sale.get("new_prices").get(name).getInt(0);
    const plist::Elem costs =
        cfg::get(docShop).getByPath(red ? "cards_shop.attack_cards" : "cards_shop.buildings_cards");
    return costs.get(name).get("cost").getInt(0);
}

bool CardsShop::canBuyPack(int32_t packType, int32_t packIndex) const {
    const int32_t price = getPackPrice(packType, packIndex);
    if (packType == ptRandomCards) return mStarBase->hasResource(resources::rtAntimatter, price);
    if (packType != ptBuildingsCards && packType != ptAttackCards) return false;
    return price >= 0 && mStarBase->getResourceWS().getCount(currencyOf(packType)) >= price;
}

bool CardsShop::buyPack(int32_t packType, int32_t packIndex) {
    if (mPurchase.isPending()) return false;
    mLastBoughtCards.clear();
    mLastBoughtSafes.clear();
    protocol::sendActions(true);
    if (!QUV_CHECK_AS(packType >= 0 && packType < numPackTypes, "!\"Wrong pack type.\"")) return false;
    if (!QUV_CHECK_AS(packIndex >= 0 && packIndex < kNumPackIndices, "packIndex < kNumPackIndices")) return false;
    const int32_t price = getPackPrice(packType, packIndex);
    if (packType == ptRandomCards) {
        if (!mStarBase->hasResource(resources::rtAntimatter, price)) return false;
        mStarBase->addResource(resources::rtAntimatter, -price, false);
    } else {
        const int32_t currency = currencyOf(packType);
        if (!QUV_CHECK_AS(price >= 0, "count >= 0")) return false;
        if (mStarBase->getResourceWS().getCount(currency) < price) return false;
        if (price > 0) mStarBase->getResourceWS().spendAndTell(currency, static_cast<uint32_t>(price));
    }
    mPaidType = packType;
    mPaidPrice = price;
    protocol::sendActions(true);

    gs_protocol::KeyValues params;
    gs_protocol::addInt32(params, "safe_type", packType + 1);
    gs_protocol::addInt32(params, "safe_id", packIndex);
    const bool started = mPurchase.start(
        kBuyPath, params, [this](const GSResponseInfo& info) { onPurchaseAnswered(info); },
        protocol::getGameAPIQueue());
    if (!QUV_CHECK_AS(started, "mRequestHandle != GS_HANDLE_INVALID")) {
        QUV_LOG_ERROR("buyPack():error in request \"/%s\".\n", kBuyPath);
        // Nothing reached the server, so nothing stays paid.
        refund();
        return false;
    }
    return true;
}

void CardsShop::refund() {
    if (mPaidPrice > 0 && mPaidType == ptRandomCards)
        mStarBase->addResource(resources::rtAntimatter, mPaidPrice, true);
    else if (mPaidPrice > 0)
        mStarBase->getResourceWS().grant(currencyOf(mPaidType), static_cast<uint32_t>(mPaidPrice));
    mPaidPrice = 0;
}

void CardsShop::onPurchaseAnswered(const GSResponseInfo& info) {
    if (info.status != sCompleted) {
        QUV_LOG_INFO("onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mRequestHandle.\n");
        // The server sold nothing: the price comes back.
        refund();
    } else {
        applyAnswer(info.data, info.dataSize);
    }
    mPaidPrice = 0;
    mStarBase->callScript("onBuyCardPack");
}

bool CardsShop::applyAnswer(const void* data, uint32_t size) {
    game_logic::modules::BuyCardsSafeResponse answer;
    if (size > 0x7FFFFFFFu || !answer.ParseFromArray(size > 0 ? data : "", static_cast<int>(size))) return false;
    const auto byGroup = [](const Card& a, const Card& b) {
        return ResourceWS::getResourceGroup(a.type) < ResourceWS::getResourceGroup(b.type);
    };
    for (const auto& safe : answer.safes()) {
        Cards cards;
        for (const auto& card : safe.cards()) {
            const int32_t type = ResourceWS::typeOf(card);
            cards.push_back({type, card.count()});
            auto total = std::find_if(mLastBoughtCards.begin(), mLastBoughtCards.end(),
                                      [type](const Card& c) { return c.type == type; });
            if (total == mLastBoughtCards.end()) mLastBoughtCards.push_back({type, card.count()});
            else total->count += card.count();
            if (type != ResourceWS::numResourceWSTypes) mStarBase->getResourceWS().grant(type, card.count());
        }
        std::stable_sort(cards.begin(), cards.end(), byGroup);
        mLastBoughtSafes.push_back(std::move(cards));
    }
    std::stable_sort(mLastBoughtCards.begin(), mLastBoughtCards.end(), byGroup);
    return true;
}

const CardsShop::Card* CardsShop::lastCard(uint32_t index) const {
    if (!QUV_CHECK_AS(index < mLastBoughtCards.size(), "index < mLastBoughtCards.size()")) return nullptr;
    return &mLastBoughtCards[index];
}

const CardsShop::Card* CardsShop::cardInSafe(uint32_t safe, uint32_t index) const {
    if (!QUV_CHECK_AS(safe < mLastBoughtSafes.size(), "safe < mLastBoughtSafes.size()")) return nullptr;
    const Cards& safeInfo = mLastBoughtSafes[safe];
    if (!QUV_CHECK(index < safeInfo.size())) return nullptr;
    return &safeInfo[index];
}

int32_t CardsShop::lastBoughtCardType(uint32_t index) const {
    const Card* card = lastCard(index);
    return card ? card->type : ResourceWS::numResourceWSTypes;
}

uint32_t CardsShop::lastBoughtCardAmount(uint32_t index) const {
    const Card* card = lastCard(index);
    return card ? card->count : 0;
}

uint32_t CardsShop::lastBoughtCardsCountInSafe(uint32_t safe) const {
    if (!QUV_CHECK_AS(safe < mLastBoughtSafes.size(), "safe < mLastBoughtSafes.size()")) return 0;
    return static_cast<uint32_t>(mLastBoughtSafes[safe].size());
}

int32_t CardsShop::lastBoughtCardTypeInSafe(uint32_t safe, uint32_t index) const {
    const Card* card = cardInSafe(safe, index);
    return card ? card->type : ResourceWS::numResourceWSTypes;
}

uint32_t CardsShop::lastBoughtCardAmountInSafe(uint32_t safe, uint32_t index) const {
    const Card* card = cardInSafe(safe, index);
    return card ? card->count : 0;
}

// ---- credits ----

namespace {

// The pack's entry at the level of the base's first headquarters.
plist::Elem creditsEntry(const BaseContext& base, const char* pack) {
    const std::vector<Building*>& hqs = base.getBuildings(Building::btHeadquarters);
    int32_t level = -1;
    if (QUV_CHECK_AS(!hqs.empty(), "!\"Headquarters not found, wtf!?\"")) level = hqs.front()->getLevel();
    char key[16];
    std::snprintf(key, sizeof(key), "%u", static_cast<unsigned>(level));
    const plist::Elem byHQ = cfg::get(docShop).getByPath("credits_shop.credits_by_hq").get(key);
    if (!QUV_CHECK_AS(byHQ, "purchasesInfosByHQ.isValid()")) return {};
    const plist::Elem entry = byHQ.get(pack ? pack : "");
    QUV_ASSERT_AS(entry, "purchaseInfo.isValid()");
    return entry;
}

}  // namespace

int32_t CreditsShop::getCount(const char* pack, bool free) const {
    return creditsEntry(*mStarBase, pack).get(free ? "free_credits" : "credits").getInt(0);
}

int32_t CreditsShop::getCrystalsCost(const char* pack) const {
    return creditsEntry(*mStarBase, pack).get("crystals_cost").getInt(0);
}

int32_t CreditsShop::getCreditsType(const char* pack) const {
    const char* name = creditsEntry(*mStarBase, pack).get("credits_type").getString("");
    return *name ? ResourceWS::getResourceTypeByName(name) : ResourceWS::numResourceWSTypes;
}

void CreditsShop::buy(const char* pack) {
    const plist::Elem entry = creditsEntry(*mStarBase, pack);
    const int32_t paid = entry.get("credits").getInt(0);
    const int32_t free = entry.get("free_credits").getInt(0);
    const int32_t cost = entry.get("crystals_cost").getInt(0);
    const char* typeName = entry.get("credits_type").getString("");
    const int32_t type = *typeName ? ResourceWS::getResourceTypeByName(typeName) : ResourceWS::numResourceWSTypes;
    // A pack that cannot be credited is not paid for.
    if (type == ResourceWS::numResourceWSTypes || paid < 0 || free < 0) {
        QUV_LOG_ERROR("credits pack '%s' has no credits to give; nothing bought\n", pack ? pack : "");
        return;
    }
    if (!mStarBase->hasCrystals(cost)) return;
    mStarBase->getResourceWS().grant(type, static_cast<uint32_t>(paid) + static_cast<uint32_t>(free));
    mStarBase->addCrystals(-cost, "buy credits");
    actions::own("buy_credits", {actions::Param("pack_key", pack ? pack : "")});
}

}  // namespace gameAPI
