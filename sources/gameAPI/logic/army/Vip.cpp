#include "sources/gameAPI/logic/army/Vip.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "profile_data.pb.h"
#include "resources.pb.h"
#include "rewards.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

constexpr const char* kBonusNames[Vip::numBonuses] = {
    "building_builds",       "building_towers",       "heroes_upgrade",          "units_upgrade",
    "technologies_upgrade",  "researching",           "generate_am_from_energy", "generate_am_from_titan",
    "receiving_red_credits", "receiving_blue_credits"};

// The credits a level-up reward hands out, in the order they are added and collected.
constexpr int32_t kRedCredits = 39;
constexpr int32_t kBlueCredits = 40;
constexpr int32_t kRewardCredits[] = {kRedCredits, kBlueCredits};
// The resources without storage are the wire's numbers less one; their count also means "no type".
constexpr int32_t kResourceWSTypes = game_logic::resources::ResourceWithoutStorageType_MAX;

plist::Elem vipDocument() { return cfg::get(cfg::docVip); }

}  // namespace

const char* Vip::getBonusName(int32_t bonus) { return bonus >= 0 && bonus < numBonuses ? kBonusNames[bonus] : ""; }

// The names are the wire enumeration's without its prefix, in lower case.
int32_t Vip::getResourceWSTypeByName(const char* name) {
    if (!QUV_CHECK_AS(name && *name, "name && *name")) return kResourceWSTypes;
    for (int32_t type = 0; type < kResourceWSTypes; ++type) {
        const auto wire = static_cast<game_logic::resources::ResourceWithoutStorageType>(type + 1);
        if (!game_logic::resources::ResourceWithoutStorageType_IsValid(wire)) continue;
        const std::string& full = game_logic::resources::ResourceWithoutStorageType_Name(wire);
        if (full.size() < 4 || full.size() - 4 != strlen(name)) continue;
        bool same = true;
        for (size_t i = 4; same && i < full.size(); ++i)
            same = std::tolower(static_cast<unsigned char>(full[i])) == static_cast<unsigned char>(name[i - 4]);
        if (same) return type;
    }
    QUV_ASSERT(!"Unknown resource name!");
    return kResourceWSTypes;
}

uint32_t Vip::getInfo_maxLevel() {
    const plist::Elem levels = vipDocument().get("levels");
    if (!levels.isContainer() || levels.getNumElems() <= 0) return 0;
    return static_cast<uint32_t>(levels.getNumElems() - 1);
}

uint32_t Vip::getInfo_expForLevel(uint32_t level) {
    const plist::Elem elem = vipDocument().get("levels").getAt(static_cast<int>(level));
    if (!CFG_CHECK_VALID(elem, "elem.isValid()")) return 0;
    return static_cast<uint32_t>(elem.get("exp_required").getInt(0));
}

int32_t Vip::getInfo_levelUpRewardInCrystals(uint32_t level) {
    const plist::Elem rewards = vipDocument().get("levels").getAt(static_cast<int>(level)).get("rewards");
    if (!CFG_CHECK_VALID(rewards, "elem.isValid()")) return 0;
    int32_t sum = 0;
    for (int i = 0; i < rewards.getNumElems(); ++i) sum += rewards.getAt(i).get("crystals").getInt(0);
    return sum;
}

int32_t Vip::getInfo_levelUpRewardInResourceWS(uint32_t level, int32_t type) {
    const plist::Elem rewards = vipDocument().get("levels").getAt(static_cast<int>(level)).get("rewards");
    if (!CFG_CHECK_VALID(rewards, "elem.isValid()")) return 0;
    int32_t sum = 0;
    for (int i = 0; i < rewards.getNumElems(); ++i) {
        const plist::Elem reward = rewards.getAt(i);
        if (reward.get("crystals").getInt(0) > 0) continue;
        if (getResourceWSTypeByName(reward.get("resource_type").getString("")) != type) continue;
        sum += reward.get("resource_count").getInt(0);
    }
    return sum;
}

float Vip::getInfo_bonus(uint32_t level, int32_t bonus) {
    return vipDocument().get("bonuses").getAt(static_cast<int>(level)).get(getBonusName(bonus)).getFloat(0.0f);
}

int32_t Vip::getInfo_abilityValue(uint32_t level, int32_t bonus) {
    return static_cast<int32_t>(getInfo_bonus(level, bonus) + 0.001f);
}

int32_t Vip::getInfo_abilityMinLevel(int32_t bonus) {
    const plist::Elem bonuses = vipDocument().get("bonuses");
    if (bonuses.getType() != plist::tArray) return kNeverLevel;
    const char* name = getBonusName(bonus);
    for (int level = 0; level < bonuses.getNumElems(); ++level)
        if (bonuses.getAt(level).get(name).getFloat(0.0f) >= 1.0f) return level;  // a whole percent at least
    return kNeverLevel;
}

uint32_t Vip::getInfo_expForPurchase(const char* product) {
    if (!product || !*product) return 0;
    const int exp = vipDocument().get("vip_exp_for_purchase").get(product).getInt(0);
    return exp > 0 ? static_cast<uint32_t>(exp) : 0;
}

bool Vip::load(const game_logic::profile_data::PlayerVipLevel* info) {
    if (!info) return false;
    mLevel = info->level();
    mExp = info->exp();
    mExpToNextLevel = mLevel < getInfo_maxLevel() ? getInfo_expForLevel(mLevel + 1) : 0;
    mEarnedCrystals = 0;
    mEarnedResources.clear();
    for (const auto& reward : info->level_up_rewards()) {
        for (const auto& item : reward.items()) {
            if (item.type() == game_logic::rewards::CRYSTALS) {
                mEarnedCrystals += item.count();
            } else if (item.type() == game_logic::rewards::RESOURCE_WITHOUT_STORAGE) {
                const int32_t type = static_cast<int32_t>(item.resource_ws_type()) - 1;
                if (!QUV_CHECK_AS(type >= 0 && type < kResourceWSTypes, "rt < numResourceWSTypes"))
                    continue;
                addEarned(type, item.count());
            } else {
                QUV_LOG_WARNING("Unsupported reward item detected: '%d'!\n", static_cast<int>(item.type()));
            }
        }
    }
    return true;
}

uint32_t Vip::getEarnedResourceWS(int32_t type) const {
    for (const Earned& e : mEarnedResources)
        if (e.type == type) return e.count;
    return 0;
}

void Vip::addEarned(int32_t type, uint32_t count) {
    for (Earned& e : mEarnedResources) {
        if (e.type != type) continue;
        e.count += count;
        return;
    }
    mEarnedResources.push_back({type, count});
}

void Vip::addExp(uint32_t amount) {
    // At the highest level (or past the levels the document knows) nothing is gathered.
    if (amount == 0 || mExpToNextLevel == 0) return;
    mExp += amount;
    const uint32_t before = mLevel;
    while (mExp >= mExpToNextLevel) {
        ++mLevel;
        mEarnedCrystals += static_cast<uint32_t>(std::max(0, getInfo_levelUpRewardInCrystals(mLevel)));
        for (int32_t type : kRewardCredits) {
            const int32_t count = getInfo_levelUpRewardInResourceWS(mLevel, type);
            if (count > 0) addEarned(type, static_cast<uint32_t>(count));
        }
        if (mLevel >= getInfo_maxLevel()) {
            mExpToNextLevel = 0;
            break;
        }
        mExpToNextLevel = getInfo_expForLevel(mLevel + 1);
        if (mExpToNextLevel == 0) break;
    }
    if (mLevel == before) return;
    quv_sendEvent(kLevelUpEvent);
    if (mStarBase && mStarBase->hasScriptObject()) mStarBase->callScript("onVipLevelUp");
}

bool Vip::collectLevelUpReward() {
    if (!canCollectLevelUpReward()) {
        QUV_ASSERT(!"You should not attempt to collect non-existent reward!");
        return false;
    }
    if (mEarnedCrystals != 0 && mStarBase) mStarBase->addCrystals(static_cast<int32_t>(mEarnedCrystals), "vip_reward");
    for (int32_t type : kRewardCredits) {
        const uint32_t count = getEarnedResourceWS(type);
        if (count != 0 && mStarBase) mStarBase->addResourceWithoutStorage(type, count);
    }
    actions::own("collect_vip_level_reward");
    // Earnings of other types go too: kept, they would leave a reward to collect for ever.
    mEarnedCrystals = 0;
    mEarnedResources.clear();
    return true;
}

bool Vip::applyBonus(int32_t& value, int32_t bonus) const {
    if (mLevel == 0) return false;
    if (bonus >= 0 && bonus <= vbResearching && mStarBase && mStarBase->isEventOwnMode()) return false;
    const float p = getInfo_bonus(mLevel, bonus);
    if (!(p > 0)) return false;
    if (bonus < 0 || bonus >= numBonuses) {
        QUV_ASSERT(!"Invalid ability type!");
        return false;
    }
    const double v = static_cast<double>(value);
    const double percent = static_cast<double>(p) / 100.0;
    const double result = bonus <= vbResearching ? v / (percent + 1.0) : v + percent * v;
    if (std::isnan(result)) return false;  // 0 raised by an infinite percent
    // A raised amount beyond int32 keeps the largest one.
    value = static_cast<int32_t>(std::clamp(result, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    return true;
}

}  // namespace gameAPI
