#include "sources/gameAPI/logic/attack/Massacres.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "corp_massacre.pb.h"
#include "massacre.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"

namespace gameAPI {

namespace {

// Indexes of the two massacre documents in the configuration table.
constexpr uint32_t kCorpMassacreDocument = cfg::docCorpMassacre;
constexpr uint32_t kMassacreDocument = cfg::docMassacre;
constexpr int32_t kDefaultHQRequired = 15;
constexpr int32_t kHeroTypes = 3;
// The unlock whose state marks the rating tutorial.
constexpr int32_t kRatingUnlock = 6;

int32_t toInt32(uint32_t value) {
    return value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                              : static_cast<int32_t>(value);
}

}  // namespace

bool startWarRequest(protocol::Request& request, const char* url, const gs_protocol::KeyValues& params,
                     const char* handleName, const char* function, protocol::Request::Answer onAnswer) {
    const bool started = request.start(url, params, std::move(onAnswer), GSProtocol::getDefaultQueue());
    return QUV_CHECK_LOG(started, handleName, elInfo, "%s():error in request \"/%s\".\n", function, url);
}

int32_t massacreRewardBonusPercent(float coefficient) {
    double t = static_cast<double>(coefficient) * 100.0;
    if (!std::isfinite(t)) return 0;
    t += t > 0.0 ? 0.5 : -0.5;
    // A coefficient far outside any sane range must not overflow the conversion.
    if (t > 2.0e9) t = 2.0e9;
    if (t < -2.0e9) t = -2.0e9;
    return static_cast<int32_t>(t) - 100;
}

// ---- BaseMassacre ---------------------------------------------------------------------

BaseMassacre::BaseMassacre(BaseContext* starBase, const char* startUrl, const char* stateUrl)
    : mStarBase(starBase), mStartUrl(startUrl), mStateUrl(stateUrl) {}

void BaseMassacre::requestStartWar() {
    if (mStartWarRequest.isPending()) return;
    startWarRequest(mStartWarRequest, mStartUrl.c_str(), {}, "mStartWarHandle != GS_HANDLE_INVALID", "requestStartWar",
                    [this](const GSResponseInfo& info) { onStateAnswered(info); });
}

void BaseMassacre::requestWarStatus(bool resetProgress) {
    if (mStateRequest.isPending()) return;
    gs_protocol::KeyValues params;
    gs_protocol::addInt32(params, "reset_progress", resetProgress ? 1 : 0);
    startWarRequest(mStateRequest, mStateUrl.c_str(), params, "mStatusHandle != GS_HANDLE_INVALID", "requestWarStatus",
                    [this](const GSResponseInfo& info) { onStateAnswered(info); });
}

int32_t BaseMassacre::getCantJoinTimer() const {
    if (mCanJoin) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(mCantJoinTime) - clock().getServerTimeCurrent());
}

int32_t BaseMassacre::getLastWarResult(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0, "index < mNumElems")) return 0;
    return static_cast<uint32_t>(index) < mLastResultsCount ? mLastResults[static_cast<size_t>(index)] : 0;
}

void BaseMassacre::selectBaseForAttack(int32_t index) {
    if (index >= 0 && index < MASSACRE_BASE_COUNT) mSelectedBase = index;
}

int32_t BaseMassacre::getDestroyPercent(int32_t index) const {
    if (!QUV_CHECK_LOG(index >= 0 && index < MASSACRE_BASE_COUNT, "index < MASSACRE_BASE_COUNT && index >= 0", elInfo,
                       "getDestroyPercent():index > base count.\n"))
        return 0;
    return toInt32(mBases[static_cast<size_t>(index)].destroyPercent);
}

int32_t BaseMassacre::getTotalDestroyPercent() const {
    int64_t sum = 0;
    for (const BaseInfo& base : mBases) sum += base.destroyPercent;
    return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(sum);
}

uint32_t BaseMassacre::getPrevReward(int32_t index) const {
    if (!QUV_CHECK_LOG(index >= 0 && index < MASSACRE_BASE_COUNT, "index < MASSACRE_BASE_COUNT && index >= 0", elInfo,
                       "getPrevReward():index > base count.\n"))
        return 0;
    return withVipBonus(mBases[static_cast<size_t>(index)].prevReward);
}

uint32_t BaseMassacre::getMaxReward(int32_t index) const {
    if (!QUV_CHECK_LOG(index >= 0 && index < MASSACRE_BASE_COUNT, "index < MASSACRE_BASE_COUNT && index >= 0", elInfo,
                       "getMaxReward():index > base count.\n"))
        return 0;
    return withVipBonus(mBases[static_cast<size_t>(index)].maxReward);
}

int32_t BaseMassacre::getBaseNumber(int32_t index) const {
    if (!QUV_CHECK_LOG(index >= 0 && index < MASSACRE_BASE_COUNT, "index < MASSACRE_BASE_COUNT && index >= 0", elInfo,
                       "getBaseNumber():index > base count.\n"))
        return 0;
    return toInt32(mBases[static_cast<size_t>(index)].baseNumber);
}

int32_t BaseMassacre::getResetProgressRemainedTime() const {
    const int64_t now = clock().getServerTimeCurrent();
    return now < mResetProgressTime ? static_cast<int32_t>(mResetProgressTime - now) : 0;
}

uint32_t BaseMassacre::withVipBonus(uint32_t value) const {
    if (!mStarBase) return value;
    const uint32_t level = mStarBase->getVip().getLevel();
    if (level == 0) return value;
    const float percent = Vip::getInfo_bonus(level, Vip::vbReceivingBlueCredits);
    if (!(percent > 0.0f)) return value;
    const double v = static_cast<double>(value);
    const double raised = v + static_cast<double>(percent) / 100.0 * v;
    return raised >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(raised);
}

void BaseMassacre::setLastResults(const uint32_t* values, int count) {
    mLastResultsCount = 0;
    for (int i = 0; i < count; ++i) {
        if (!QUV_CHECK_AS(mLastResultsCount != kLastResults, "canAdd()")) break;
        mLastResults[mLastResultsCount++] = toInt32(values[i]);
    }
}

template <class Bases>
void BaseMassacre::loadBases(const Bases& bases) {
    int count = bases.size();
    QUV_ASSERT_AS(count <= 0 || count == MASSACRE_BASE_COUNT, "baseCount == MASSACRE_BASE_COUNT");
    if (count > MASSACRE_BASE_COUNT) count = MASSACRE_BASE_COUNT;
    for (int i = 0; i < count; ++i) {
        const auto& record = bases.Get(i);
        BaseInfo& base = mBases[static_cast<size_t>(i)];
        base.destroyPercent = record.destroy_percent();
        base.prevReward = record.prev_reward();
        base.maxReward = record.max_reward();
        base.baseNumber = record.base_number();
        if (record.selected()) mSelectedBase = i;
    }
}

void BaseMassacre::handleStateEvent(const GSResponseInfo& info, const char* loadedHandler) {
    // A failed request brings nothing new and calls nothing; an unreadable body is logged
    // and still announced, the previous state kept.
    if (info.status != sCompleted) return;
    if (!applyStateAnswer(info.data, info.dataSize))
        QUV_LOG_ERROR("%s: the state answer does not parse; the previous state is kept\n", info.url);
    if (mStarBase && gameSession().isStarted()) mStarBase->callScript(loadedHandler);
}

int32_t BaseMassacre::configInt(uint32_t document, const char* key, int32_t def) {
    return cfg::get(static_cast<cfg::Document>(document)).get(key).getInt(def);
}

bool BaseMassacre::isBelowHQ(uint32_t document) const {
    const int32_t level = mStarBase ? mStarBase->getHeadquartersLevel() : 0;
    return level < configInt(document, "hq_required", kDefaultHQRequired);
}

// ---- CorpMassacre ---------------------------------------------------------------------

CorpMassacre::CorpMassacre(BaseContext* starBase)
    : BaseMassacre(starBase, "proto_gs_api/corporation_massacre/start_massacre",
                   "proto_gs_api/corporation_massacre/massacre_state") {}

void CorpMassacre::onStateAnswered(const GSResponseInfo& info) { handleStateEvent(info, "onCorpMassacreLoaded"); }

template <class Army>
void CorpMassacre::loadArmy(const Army& army) {
    for (int32_t unit : army.units()) mAvailableUnits.push_back(unit - 1);
    for (int32_t tech : army.technologies()) mAvailableTechs.push_back(tech - 1);
    for (int32_t hero : army.heroes()) {
        int32_t type = hero - 1;
        if (!QUV_CHECK_AS(type >= 0 && type < kHeroTypes, "!\"Unknown hero type from proto!\"")) {
            type = kHeroTypes;
        }
        mAvailableHeroes.push_back(type);
    }
}

void CorpMassacre::loadAttackModeData(const game_logic::profile_data::ProfileData& profile) {
    if (profile.mode() == game_logic::profile_data::MODE_ATTACK) {
        const auto& data = profile.attack_mode_data().corp_massacre_data();
        loadBases(data.star_bases());
        mAvailableUnits.clear();
        mAvailableTechs.clear();
        mAvailableHeroes.clear();
        loadArmy(data.available_army());
    }
    mPlayerCorporationId = profile.corporation_id().c_str();
    mPlayerRole = profile.corporation_info().player_position().c_str();
}

void CorpMassacre::requestMassacreRating(const char* corporationId) {
    if (mRatingRequest.isPending()) return;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "corporation_id", corporationId ? corporationId : "");
    startWarRequest(mRatingRequest, "proto_gs_api/corporation_massacre/massacre_rating", params,
                    "mRatingHandle != GS_HANDLE_INVALID", "requestMassacreRating", [this](const GSResponseInfo& info) {
                        if (info.status == sCompleted && mStarBase)
                            mStarBase->callScript("onMassacreRatingLoaded", {ScriptArg::tree(info.info)});
                    });
}

bool CorpMassacre::applyStateAnswer(const void* data, uint32_t size) {
    game_logic::corp_massacre::CorporationMassacreState state;
    if (size > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        !state.ParseFromArray(data, static_cast<int>(size)))
        return false;

    mAvailableUnits.clear();
    mAvailableTechs.clear();
    mAvailableHeroes.clear();
    mStatus = state.status();

    uint32_t count = 0;
    for (const auto& record : state.corporations()) {
        if (!QUV_CHECK_AS(count != kMaxCorporations, "canAdd()")) break;
        Corporation& slot = mCorporations[count++];
        slot.name = record.name().c_str();
        slot.logo.fill(record.logo());
        slot.totalDamage = record.total_damage();
        // A corporation without an id must not take over the previous occupant's.
        slot.id = record.corporation_id().c_str();
        slot.membersCount = record.members_count();
    }
    mCorporationsCount = count;

    if (mStatus == NO_ACTIVE || mStatus == WAITING_RESULTS)
        setLastResults(state.last_results().data(), state.last_results_size());
    mFinishTime = state.finish_time();
    if (state.has_can_join()) mCanJoin = state.can_join();
    if (state.has_cant_join_time()) mCantJoinTime = state.cant_join_time();
    loadArmy(state.available_army());
    mCurrentDestroyPercent = toInt32(state.current_destroy_percent());
    mBlueCredits = toInt32(withVipBonus(state.blue_credits()));
    mResetProgressTime = state.reset_progress_time();
    return true;
}

const char* CorpMassacre::getPlayerRole() const {
    if (!mPlayerRole.empty() || !mStarBase) return mPlayerRole.c_str();
    return static_cast<const BaseContext*>(mStarBase)->getCorporationInfo().getPlayerPosition();
}

int32_t CorpMassacre::getMembersCount() const {
    for (uint32_t i = 0; i < mCorporationsCount; ++i)
        if (mCorporations[i].id == mPlayerCorporationId) return toInt32(mCorporations[i].membersCount);
    return 0;
}

const CorpMassacre::Corporation* CorpMassacre::getCorporation(int32_t index) const {
    // Shared by every massacre and never filled.
    static const Corporation kEmpty{};
    if (index == -1) return &kEmpty;
    if (!QUV_CHECK_AS(index >= -1, "index < mNumElems")) return nullptr;
    return static_cast<uint32_t>(index) < mCorporationsCount ? &mCorporations[static_cast<size_t>(index)] : nullptr;
}

bool CorpMassacre::isUnitAvailable(int32_t type) const {
    for (int32_t unit : mAvailableUnits)
        if (unit == type) return true;
    return false;
}

bool CorpMassacre::isTechAvailable(int32_t type) const {
    for (int32_t tech : mAvailableTechs)
        if (tech == type) return true;
    return false;
}

bool CorpMassacre::isHeroAvailable(int32_t type) const {
    for (int32_t hero : mAvailableHeroes)
        if (hero == type) return true;
    return false;
}

bool CorpMassacre::isNeedUpgradeHQ() const { return isBelowHQ(kCorpMassacreDocument); }

float CorpMassacre::configRewardBonus(int32_t place) {
    return cfg::massacreRewardCoefficient(cfg::docCorpMassacre, place);
}

int32_t CorpMassacre::getInfo_minHQLevel() {
    return configInt(kCorpMassacreDocument, "hq_required", kDefaultHQRequired);
}

// ---- PlayerMassacre -------------------------------------------------------------------

PlayerMassacre::PlayerMassacre(BaseContext* starBase)
    : BaseMassacre(starBase, "proto_gs_api/massacre/start_massacre", "proto_gs_api/massacre/massacre_state") {}

void PlayerMassacre::onStateAnswered(const GSResponseInfo& info) { handleStateEvent(info, "onPlayerMassacreLoaded"); }

void PlayerMassacre::loadAttackModeData(const game_logic::profile_data::ProfileData& profile) {
    if (profile.mode() != game_logic::profile_data::MODE_ATTACK) return;
    loadBases(profile.attack_mode_data().massacre_data().star_bases());
}

bool PlayerMassacre::applyStateAnswer(const void* data, uint32_t size) {
    game_logic::massacre::MassacreState state;
    if (size > static_cast<uint32_t>(std::numeric_limits<int>::max()) ||
        !state.ParseFromArray(data, static_cast<int>(size)))
        return false;

    mStatus = state.status();
    const int32_t unlockState = mStarBase ? mStarBase->getPlayerInfo().getUnlockState(kRatingUnlock) : 0;
    uint32_t count = 0;
    for (const auto& member : state.members()) {
        if (!QUV_CHECK_AS(count != kMaxPlayers, "!\"WTF!? too much elems!\"")) break;
        Player& slot = mPlayers[count++];
        slot.name = member.name().c_str();
        slot.totalDamage = member.total_damage();
        // A member without an id must not take over the previous occupant's.
        slot.id = member.player_id().c_str();
        const auto& rating = member.rating();
        slot.rank = static_cast<int32_t>(rating.current_rank()) / 10 - 1;
        slot.isGold = rating.is_gold();
        slot.medals = rating.medals();
        slot.strongestTopPlace = toInt32(rating.strongest_top_position());
        slot.strongestTopCountryPlace = toInt32(rating.strongest_top_country_position());
        slot.isTutor = unlockState == 2;
        slot.isTutorComplete = unlockState == 3;
    }
    mPlayersCount = count;

    if (mStatus == NO_ACTIVE) setLastResults(state.last_results().data(), state.last_results_size());
    mFinishTime = state.finish_time();
    mCanJoin = true;
    mCantJoinTime = 0;
    mCurrentDestroyPercent = 0;
    mBlueCredits = toInt32(withVipBonus(state.blue_credits()));
    mResetProgressTime = state.reset_progress_time();
    return true;
}

const PlayerMassacre::Player* PlayerMassacre::getPlayer(int32_t index) const {
    static const Player kEmpty{};
    if (index == -1) return &kEmpty;
    if (!QUV_CHECK_AS(index >= -1, "index < mNumElems")) return nullptr;
    return static_cast<uint32_t>(index) < mPlayersCount ? &mPlayers[static_cast<size_t>(index)] : nullptr;
}

bool PlayerMassacre::isNeedUpgradeHQ() const { return isBelowHQ(kMassacreDocument); }

float PlayerMassacre::configRewardBonus(int32_t place) {
    return cfg::massacreRewardCoefficient(cfg::docMassacre, place);
}

int32_t PlayerMassacre::getInfo_minHQLevel() { return configInt(kMassacreDocument, "hq_required", kDefaultHQRequired); }

}  // namespace gameAPI
