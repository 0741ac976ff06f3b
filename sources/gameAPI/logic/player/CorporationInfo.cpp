#include "sources/gameAPI/logic/player/CorporationInfo.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/config.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

// The documents by the configuration table's own names ("corporation_bonuces", "corporations").
static_assert(uint32_t{cfg::docCorporationBonuces} == uint32_t{config::ctCorporationBonuses} &&
              uint32_t{cfg::docCorporations} == uint32_t{config::ctCorporations});

// At most the capacity's characters of `text`, without the overflow assertion.
template <unsigned N>
void assignCut(simple_string<N>& to, std::string_view text) {
    text = text.substr(0, N - 1);
    to.clear();
    to.append(text.data(), static_cast<unsigned>(text.size()));
}

// An integer of the level's entry in "corporation_bonuces"; a missing entry or key
// is asserted and counts as 0.
int32_t levelBonus(int32_t level, const char* key) {
    const plist::Elem attr = cfg::get(cfg::docCorporationBonuces).getAt(level).get(key);
    if (!CFG_CHECK_VALID(attr, "attr.isValid()")) return 0;
    return attr.getInt(0);
}

// Level 0 stands for 1; beyond the int range the level stays at its top.
int32_t levelOf(uint32_t level) { return level == 0 ? 1 : static_cast<int32_t>(level > INT32_MAX ? INT32_MAX : level); }

plist::Elem corporations() { return cfg::get(cfg::docCorporations); }

// The entry of a place in "war_group_place_group"; `check` names the dictionary's assertion.
plist::Elem placeEntry(const char* forPlace, const char* check) {
    const plist::Elem places = corporations().get("war_group_place_group");
    if (!CFG_CHECK_VALID(places, check)) return {};
    return places.get(forPlace);
}

// A pack's integer; a null name or an unknown pack asserts twice and gives 0.
int32_t packValue(const char* name, const char* key) {
    const plist::Elem pack = name ? corporations().get("corp_crystals_pack").get(name) : plist::Elem();
    if (!CFG_CHECK_VALID(pack, "attr.isValid()")) {
        QUV_ASSERT_AS(false, "packParams.isValid()");
        return 0;
    }
    return pack.get(key).getInt(0);
}

}  // namespace

bool CorporationInfo::load(const game_logic::profile_data::CorporationInfo& info) {
    assignCut(mId, info.id());
    assignCut(mName, info.name());
    mLevel = levelOf(info.level());
    mBonusLevel = mLevel;
    mTrophies = static_cast<int32_t>(info.trophies());
    assignCut(mPlayerPosition, info.player_position());
    mIsInWar = info.is_in_war();
    mWarPoints = static_cast<int32_t>(info.war_points());
    return true;
}

bool CorporationInfo::canChange() const {
    return QUV_CHECK_AS(mStarBase && mStarBase->canChange(), "mStarbase->canChange()");
}

void CorporationInfo::setId(const char* id) {
    if (!QUV_CHECK_AS(id, "corporationId")) return;
    assignCut(mId, id);
    if (!mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return;
    profileRequests().setChatStatus("corpId", mId.c_str());
    mStarBase->corporationIdChanged(mId.c_str());
}

void CorporationInfo::setName(const char* name) {
    if (QUV_CHECK_AS(name, "name")) assignCut(mName, name);
}

void CorporationInfo::setLevel(uint32_t level) {
    mLevel = levelOf(level);
    if (!mStarBase) return;
    mStarBase->callScript("onCorporationLevelChanged");
    mStarBase->updateStarPortsCapacity();
}

void CorporationInfo::setExp(int32_t exp) {
    if (!QUV_CHECK_AS(exp >= 0, "exp >= 0") || !canChange()) return;
    mExp = exp;
    mStarBase->callScript("onCorporationExpChanged");
}

void CorporationInfo::setPlayerPosition(const char* position) {
    if (!QUV_CHECK_AS(position, "playerPosition")) return;
    assignCut(mPlayerPosition, position);
    if (!mStarBase || !mStarBase->canChange()) return;
    mStarBase->corporationRoleChanged(mPlayerPosition.c_str());
}

void CorporationInfo::setCorporationCrystals(int32_t crystals) {
    if (!QUV_CHECK_AS(crystals >= 0, "crystals >= 0") || !canChange()) return;
    mCorporationCrystals = crystals;
    mStarBase->callScript("onCorporationCrystalsChanged", {ScriptArg::i(mCorporationCrystals)});
}

void CorporationInfo::addCorporationCrystals(int32_t crystals) {
    if (!QUV_CHECK_AS(crystals != 0, "crystals != 0") || !canChange()) return;
    const int64_t balance = static_cast<int64_t>(mCorporationCrystals) + crystals;
    if (!QUV_CHECK_AS(balance >= 0, "(mCorporationCrystals - crystals) >= 0")) return;
    mCorporationCrystals = balance > INT32_MAX ? INT32_MAX : static_cast<int32_t>(balance);
    mStarBase->callScript("onCorporationCrystalsChanged", {ScriptArg::i(mCorporationCrystals)});
}

float CorporationInfo::getTimeToNextRequestTroopsAvailable() const {
    const float left = static_cast<float>(mNextTroopsRequestTime - clock().getServerTimeCurrent());
    return left < 0.0f ? 0.0f : left;
}

void CorporationInfo::updateTimeToNextRequestTroopsFromString(const char* time) {
    // strtol into 32 bits: the leading number, saturated; no digits give 0.
    const long value = time ? std::strtol(time, nullptr, 10) : 0;
    mNextTroopsRequestTime = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value;
}

int32_t CorporationInfo::getPlayerCapacityBonus() const {
    return isInCorporation() ? levelBonus(mLevel, "add_capacity") : 0;
}

float CorporationInfo::getBuildsDefenseCoef() const {
    if (!isInCorporation()) return 1.0f;
    const float coef = 1.0f + static_cast<float>(levelBonus(mBonusLevel, "builds_defense")) / 100.0f;
    return coef < 1.0f ? 1.0f : coef;
}

float CorporationInfo::getBuildsAttackCoef() const {
    return 1.0f + static_cast<float>(levelBonus(mBonusLevel, "builds_attack")) * 0.01f;
}

int32_t CorporationInfo::getMiningBonusPercent(int32_t resourceType) const {
    if (!isInCorporation()) return 0;
    return levelBonus(mBonusLevel, resourceType == resources::rtTitan ? "titan_mining" : "energy_mininig");
}

const char* CorporationInfo::getInfo_warRewardType() {
    const plist::Elem type = corporations().get("war_reward_type");
    return type.getType() == plist::tString ? type.getString("crystals") : "crystals";
}

int32_t CorporationInfo::getWarGroupReward(int32_t warGroupIndex, const char* forPlace) {
    if (!QUV_CHECK_AS(forPlace && *forPlace, "forPlace && *forPlace")) return 0;
    const bool antimatter = std::strcmp(getInfo_warRewardType(), "antimatter") == 0;
    const plist::Elem rewards = corporations().get(antimatter ? "war_group_antimatter_reward" : "war_group_reward");
    if (!CFG_CHECK_VALID(rewards, "rewardsAttr.isValid()")) return 0;
    if (!QUV_CHECK_AS(warGroupIndex >= 0 && warGroupIndex < rewards.getNumElems(),
                      "warGroupIndex >= 0 && warGroupIndex < (int)rewardsAttr.getNumElems()"))
        return 0;
    const int64_t baseReward = rewards.getAt(warGroupIndex).getInt(0);
    if (!QUV_CHECK_AS(baseReward > 0, "baseReward > 0")) return 0;
    const int64_t percent = placeEntry(forPlace, "rewardPercentsAttr.isValid()").get("reward_percent").getInt(0);
    return percent >= 0 ? static_cast<int32_t>(baseReward * percent / 100) : 0;
}

int32_t CorporationInfo::getWarGroupSize(const char* forPlace) {
    if (!QUV_CHECK_AS(forPlace && *forPlace, "forPlace && *forPlace")) return 0;
    return placeEntry(forPlace, "groupAttr.isValid()").get("size").getInt(0);
}

int32_t CorporationInfo::getPacksCount() {
    const plist::Elem packs = corporations().get("corp_crystals_pack");
    return packs.getType() == plist::tDict ? packs.getNumElems() : 0;
}

const char* CorporationInfo::getPackName(int32_t index) {
    const plist::Elem packs = corporations().get("corp_crystals_pack");
    const bool inside = packs.getType() == plist::tDict && index >= 0 && index < packs.getNumElems();
    const plist::Elem pack = inside ? packs.getAt(index) : plist::Elem();
    if (!CFG_CHECK_VALID(pack, "elem.isValid()")) return "";
    return pack.element()->getName();
}

int32_t CorporationInfo::getPackCost(const char* name) { return packValue(name, "crystals_cost"); }
int32_t CorporationInfo::getPackAmount(const char* name) { return packValue(name, "corp_crystals"); }
int32_t CorporationInfo::getPackFreeAmount(const char* name) { return packValue(name, "corp_crystals_free"); }

bool CorporationInfo::canBuyCorporationCrystalsPack(const char* name) const {
    if (!canChange() || !name) return false;
    for (int32_t i = 0, count = getPacksCount(); i < count; ++i)
        if (std::strcmp(getPackName(i), name) == 0) return mStarBase->getCrystals() >= getPackCost(name);
    return false;
}

bool CorporationInfo::buyCorporationCrystalsPack(const char* name) {
    if (!canBuyCorporationCrystalsPack(name)) return false;
    mStarBase->addCrystals(-getPackCost(name), "buy_corporation_crystals");
    addCorporationCrystals(getPackAmount(name));
    actions::own("buy_corp_crystals", {actions::Param("pack_name", name)});
    return true;
}

}  // namespace gameAPI
