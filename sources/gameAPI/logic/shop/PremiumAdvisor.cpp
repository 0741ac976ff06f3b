#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"

#include <cmath>
#include <cstring>

#include "advisers.pb.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "network/purchase/purchase.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"

namespace gameAPI {

namespace {
constexpr const char* kLevelNames[PremiumAdvisor::numAdvisorLevels] = {"level_1", "level_2", "level_3", "special_1",
                                                                       "special_2"};
// The store items that buy each level, in level order.
constexpr const char* kLevelItems[PremiumAdvisor::numAdvisorLevels] = {"advisor", "advisor_chief", "advisor_high",
                                                                       "advisor_special_1", "advisor_special_2"};
constexpr int32_t kThirtyDays = 2592000;
// "special_offers" in the configuration list.
constexpr auto kDocSpecialOffers = static_cast<cfg::Document>(52);

constexpr const char* kTypesText =
    "resourceTypeSrc < gameAPI::resources::numResourceTypes && resourceTypeDest < "
    "gameAPI::resources::numResourceTypes";

// "buy_extend_time" in seconds; `fallback` when the text gives less than a second.
int32_t extendTime(const char* missingText, int32_t fallback) {
    plist::Elem elem = cfg::get(cfg::docAdvisorPremium).get("buy_extend_time");
    const char* text = CFG_CHECK_VALID(elem, missingText) ? elem.getString("30d") : "30d";
    const int32_t seconds = cfg::parseDuration(text);
    return seconds < 1 ? fallback : seconds;
}

float readFloat(plist::Elem elem) { return elem.isNull() ? 0.0f : elem.getFloat(0.0f); }

int32_t nowSeconds() { return static_cast<int32_t>(clock().getServerTimeCurrent()); }
}  // namespace

PremiumAdvisor::PremiumAdvisor(BaseContext* starBase, int32_t advisorType)
    : mStarBase(starBase), mAdvisorType(advisorType) {
    QUV_ASSERT(mAdvisorType < atNum);
}

const char* PremiumAdvisor::getLevelName(int32_t level) {
    if (QUV_CHECK(level < numAdvisorLevels) && level >= 0) return kLevelNames[level];
    return "";
}

plist::Elem PremiumAdvisor::getLevelInfo(int32_t level, const char* key) {
    plist::Elem elem = cfg::get(cfg::docAdvisorPremium).get(getLevelName(level)).get(key);
    CFG_CHECK_VALID(elem, "elem.isValid()");
    return elem;
}

float PremiumAdvisor::getLevelInfoRounded(int32_t level, const char* key) {
    const float value = readFloat(getLevelInfo(level, key));
    return static_cast<float>(static_cast<int32_t>(value * 100.0f + 0.5f)) * 0.01f;
}

bool PremiumAdvisor::getLevelExchangeEnabled(int32_t level) {
    plist::Elem elem = getLevelInfo(level, "exchange_resources");
    return !elem.isNull() && elem.getBool(false);
}

int32_t PremiumAdvisor::getLevelDailyCrystals(int32_t level) {
    plist::Elem elem = getLevelInfo(level, "daily_crystals");
    return elem.isNull() ? 0 : elem.getInt(0);
}

uint32_t PremiumAdvisor::getLevelDailyResourceWS(int32_t level, int32_t resourceWSType) {
    const char* name = ResourceWS::getResourceTypeName(resourceWSType);
    plist::Elem elem = getLevelInfo(level, "daily_resources_without_storage").get(name);
    return elem.isNull() ? 0u : static_cast<uint32_t>(elem.getInt(0));
}

int32_t PremiumAdvisor::getFullTime() { return extendTime("elem.isValid()", kThirtyDays); }

bool PremiumAdvisor::load(const game_logic::advisers::PremiumAdviser& info) {
    mEnabled = info.enabled();
    const auto& hooks = purchase::getStoreHooks();
    mCanBuy = info.can_buy() && hooks.subscriptionsSupported && hooks.subscriptionsSupported();
    const int32_t now = nowSeconds();
    if (mEnabled) {
        mHasFinishTime = info.finish_timestamp() != 0;
        if (mHasFinishTime) {
            const int64_t left = static_cast<int64_t>(info.finish_timestamp()) - now;
            mTimeLeft = left > 0 ? static_cast<int32_t>(left) : 0;
            if (mTimeLeft <= 0) {
                mAccumulator = 0.0f;
                onFinish();
            }
        } else {
            mTimeLeft = kNoFinishTime;
        }
        onHire();
        const uint32_t level = info.level();
        if (mAdvisorType == atPremium && level >= 1 && level <= 3) {
            mLevel = static_cast<int32_t>(level) - 1;
            readLevel();
        } else if (mAdvisorType == atSpecial && level >= 1 && level <= 2) {
            mLevel = static_cast<int32_t>(level) + 2;
            readLevel();
        } else {
            QUV_ASSERT(!"Invalid adviser level!");
        }
    } else if (mCanBuy) {
        if (mAdvisorType == atPremium) {
            plist::Elem attr = cfg::get(cfg::docAdvisorPremium).get("can_buy_until_timestamp");
            mCanBuyUntil = CFG_CHECK_VALID(attr, "attr.isValid()") ? attr.getInt(0) : 0;
            mCanBuy = mCanBuyUntil > now;
        } else {
            plist::Elem offer = cfg::get(kDocSpecialOffers).get("special_adviser_offer");
            CFG_CHECK_VALID(offer, "attr.isValid()");
            const plist::Elem start = offer.get("start_date_timestamp"), end = offer.get("end_date_timestamp");
            const int32_t from = start.isNull() ? 0 : start.getInt(0);
            mCanBuyUntil = end.isNull() ? 0 : end.getInt(0);
            mCanBuy = from < now && now < mCanBuyUntil;
        }
    }
    QUV_LOG_INFO("!!!?load: type=%d, isEnabled=%d, hasFinishTime=%d, canBuy=%d, level=%d, timeLeft=%d\n", mAdvisorType,
                 mEnabled, mHasFinishTime, mCanBuy, mLevel, mTimeLeft);
    return true;
}

void PremiumAdvisor::readLevel() {
    mExchangeCoeff = 1.0;
    mMiningRatio = 1.0;
    mUnitsSpeedup = 0.0;
    mLootCoeff = 0.0;
    plist::Elem exchange = getLevelInfo(mLevel, "exchange_resources");
    if (!CFG_CHECK_VALID(exchange, "attr.isValid()")) {
    } else if (exchange.getBool(false)) {
        plist::Elem attr = getLevelInfo(mLevel, "exchange_ratio");
        const double ratio = readFloat(attr);
        QUV_ASSERT_AS(!attr.isNull() && ratio > 0, "attr.isValid() && attr.getFloat() > 0");
        const double coeff = ratio > 0 && ratio < 10 ? 1.0 / ratio : 0.5;
        // Two decimals, as the server computes the exchange.
        mExchangeCoeff = static_cast<float>(static_cast<int32_t>(coeff * 100.0 + 0.5)) * 0.01;
    }
    mMiningRatio = readFloat(getLevelInfo(mLevel, "mining_ratio"));
    mUnitsSpeedup = readFloat(getLevelInfo(mLevel, "units_build_time_speedup_percent"));
    mLootCoeff = readFloat(getLevelInfo(mLevel, "loot_increase_coeff"));
}

void PremiumAdvisor::onFinish() {
    if (mStarBase) mStarBase->callScript("onFinishAdvisor", {ScriptArg::i(mAdvisorType)});
}

void PremiumAdvisor::onHire() {
    if (mStarBase) mStarBase->callScript("onHireAdvisor", {ScriptArg::i(mAdvisorType)});
}

void PremiumAdvisor::update(float dt) {
    if (mTimeLeft <= 0) return;
    mAccumulator += dt;
    int32_t n = 0;
    if (mAccumulator >= 1.0f) {
        n = static_cast<int32_t>(mAccumulator);
        mAccumulator -= static_cast<float>(n);
    }
    mTimeLeft -= n;
    if (mTimeLeft <= 0) onFinish();
}

// ---- resource exchange ----

bool PremiumAdvisor::canExchange(int32_t resourceTypeSrc, int32_t count, int32_t resourceTypeDest) const {
    const bool valid = resourceTypeSrc >= 0 && resourceTypeDest >= 0 && resourceTypeSrc < resources::numResourceTypes &&
                       resourceTypeDest < resources::numResourceTypes;
    QUV_ASSERT_AS(valid && count >= 0, "resourceTypeSrc < gameAPI::resources::numResourceTypes && resourceTypeDest < "
                                       "gameAPI::resources::numResourceTypes && count >= 0");
    if (!valid || count <= 0 || mTimeLeft <= 0 || !mStarBase) return false;
    if (mStarBase->getMode() != BaseContext::modeOwn) return false;
    const int32_t credit = static_cast<int32_t>(count * mExchangeCoeff);
    return mStarBase->getResource(resourceTypeSrc) >= count &&
           mStarBase->getResourceFreeSpace(resourceTypeDest) >= credit;
}

bool PremiumAdvisor::exchange(int32_t resourceTypeSrc, int32_t count, int32_t resourceTypeDest) {
    if (!QUV_CHECK_AS(canExchange(resourceTypeSrc, count, resourceTypeDest), "can")) return false;
    const int32_t credit = static_cast<int32_t>(count * mExchangeCoeff);
    if (!mStarBase->addResource(resourceTypeDest, credit, false)) return false;
    if (!mStarBase->addResource(resourceTypeSrc, -count, false)) {
        // The source is held (checked above); should taking it still fail, the credit goes back.
        mStarBase->addResource(resourceTypeDest, -credit, false);
        return false;
    }
    actions::own("financial_adviser_resource_exchange",
                 {actions::Param("from_resource_type", resources::toProtoResourceType(resourceTypeSrc)),
                  actions::Param("from_resource_count", count),
                  actions::Param("to_resource_type", resources::toProtoResourceType(resourceTypeDest))});
    return true;
}

bool PremiumAdvisor::validExchangeTypes(int32_t resourceTypeSrc, int32_t resourceTypeDest) const {
    const bool inRange = resourceTypeSrc >= 0 && resourceTypeDest >= 0 &&
                         resourceTypeSrc < resources::numResourceTypes &&
                         resourceTypeDest < resources::numResourceTypes;
    if (!inRange) {
        QUV_ASSERT_AT("gameAPI/logic/advisors/PremiumAdvisor", __LINE__, kTypesText);
        return false;
    }
    if (resourceTypeSrc == resourceTypeDest) {
        QUV_ASSERT_AT("gameAPI/logic/advisors/PremiumAdvisor", __LINE__, "resourceTypeSrc != resourceTypeDest");
        return false;
    }
    return mTimeLeft > 0;
}

float PremiumAdvisor::getActiveExchangeRatio() const {
    return mTimeLeft > 0 ? static_cast<float>(mExchangeCoeff) : 0.0f;
}

int32_t PremiumAdvisor::getMaxNumResourceForExchange(int32_t resourceTypeSrc, int32_t resourceTypeDest) const {
    if (!validExchangeTypes(resourceTypeSrc, resourceTypeDest) || !mStarBase) return 0;
    const int32_t stored = mStarBase->getResource(resourceTypeSrc);
    const int32_t room = mStarBase->getResourceFreeSpace(resourceTypeDest);
    if (static_cast<int64_t>(stored * mExchangeCoeff) > room) return static_cast<int32_t>(room / mExchangeCoeff);
    return stored;
}

int32_t PremiumAdvisor::getNumDestResourceAfterExchange(int32_t resourceTypeSrc, int32_t resourceTypeDest,
                                                        int32_t count) const {
    if (!validExchangeTypes(resourceTypeSrc, resourceTypeDest)) return 0;
    return static_cast<int32_t>(std::ceil(count * mExchangeCoeff));
}

bool PremiumAdvisor::isActiveBonus(int32_t kind) const {
    if (mTimeLeft <= 0) return false;
    switch (kind) {
        case btDron: return true;
        case btMining: return mMiningRatio > static_cast<double>(1.0001f);
        case btUnits: return mUnitsSpeedup > 0;
        case btExchange: return mExchangeCoeff > 0;
        case btLoot: return mLootCoeff > 0;
        default: return false;
    }
}

int32_t PremiumAdvisor::canBuyTimeLeft() const { return mCanBuyUntil - nowSeconds(); }

// ---- purchase ----

bool PremiumAdvisor::buy(const char* transaction, bool extend, const char* item) {
    if (!QUV_CHECK_AS(item, "name")) return false;
    int32_t level = numAdvisorLevels;
    const int32_t first = mAdvisorType == atPremium ? alLevel1 : alSpecial1;
    const int32_t last = mAdvisorType == atPremium ? alLevel3 : alSpecial2;
    for (int32_t l = first; l <= last; ++l)
        if (strcmp(item, kLevelItems[l]) == 0) level = l;
    if (mAdvisorType == atPremium) {
        if (level == numAdvisorLevels) return QUV_CHECK(!"Invalid purchase item for Premium Advisor!");
    } else {
        if (extend) return QUV_CHECK(!"Fail to extend special adviser!");
        if (level == numAdvisorLevels) return QUV_CHECK(!"Invalid purchase item for Special Advisor!");
    }
    if (level == mLevel) {
        // Without a store transaction there is nothing to add; a paid one buys more time
        // of the level held, also once it ran out.
        if (!transaction) return true;
        extend = true;
    }
    QUV_LOG_INFO("Activating advisor with level '%s'...\n", kLevelNames[level]);
    actions::own(extend ? "extend_premium_adviser" : "buy_premium_adviser",
                 {actions::Param("subscription_transaction", transaction ? transaction : ""),
                  actions::Param("purchase_key", item)});
    mLevel = level;
    readLevel();
    const int32_t duration = extendTime("attr.isValid()", kNoFinishTime);
    if (extend) {
        mTimeLeft += duration;
        if (mTimeLeft <= 0) {
            mAccumulator = 0.0f;
            onFinish();
        }
        onHire();
        return true;
    }
    mTimeLeft = duration;
    onHire();
    onHire();
    if (mStarBase) mStarBase->getCurrentDrones().addAdditionalDron(-2, -1);
    return true;
}

bool PremiumAdvisor::debugBuy(int32_t level) {
#if KORVESSA_DEVELOPER_TOOLS
    // The purchase item table holds 46 items, the advisors from entry 25 on.
    constexpr int32_t kFirstAdvisorItem = 25, kNumPurchaseItems = 46;
    const char* item = "";
    if (level >= 0 && level < numAdvisorLevels) item = kLevelItems[level];
    else QUV_ASSERT_AS(level + kFirstAdvisorItem >= 0 && level + kFirstAdvisorItem < kNumPurchaseItems,
                       "item < numPurchaseItems");
    const bool extend = mLevel >= alLevel1 && mLevel <= alLevel3;
    if (!buy(nullptr, extend, item)) return false;
    mTimeLeft = kDebugBuyTime;
    onHire();
    return true;
#else
    QUV_LOG_ERROR("The advisor's purchase without the store exists only with the developer tools (level %d).\n",
                  level);
    return false;
#endif
}

bool PremiumAdvisor::hireFor(int32_t seconds) {
    if (mTimeLeft >= seconds) return false;
    if (seconds <= 0) {
        mAccumulator = 0.0f;
        onFinish();
    }
    mTimeLeft = seconds;
    onHire();
    return true;
}

namespace {
int32_t droneValue(int32_t droneCount, const char* key) {
    plist::Elem elem = cfg::get(cfg::docAdvisorPremium).get("drones").getAt(droneCount).get(key);
    return elem.isNull() ? 0 : elem.getInt(0);
}
}  // namespace

int32_t PremiumAdvisor::getDronesBuildCostDecreasePercent(int32_t droneCount) {
    return droneValue(droneCount, "build_cost_decrease_percent");
}

int32_t PremiumAdvisor::getDronesBuildTimeSpeedupPercent(int32_t droneCount) {
    return droneValue(droneCount, "build_time_speedup_percent");
}

int32_t PremiumAdvisor::getDronesUnitsUpgradeCostDecreasePercent(int32_t droneCount) {
    return droneValue(droneCount, "units_upgrade_cost_decrease_percent");
}

int32_t PremiumAdvisor::getDronesUnitsUpgradeTimeSpeedupPercent(int32_t droneCount) {
    return droneValue(droneCount, "units_upgrade_time_speedup_percent");
}

}  // namespace gameAPI
