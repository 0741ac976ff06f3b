#include "sources/gameAPI/logic/player/PlayerInfo.h"

#include <cctype>
#include <cstring>

#include "common/localization.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "player_info.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ProfileRequests.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/actions.h"

namespace gameAPI {

namespace {
constexpr ScriptCallback kNameSetup{"GUICallbackCenter.onPlayerNameSetup", "i", ScriptCallback::kGlobal};
}  // namespace

const ScriptCallback& PlayerInfo::nameSetupCallback() { return kNameSetup; }

PlayerInfo::PlayerInfo(BaseContext* starBase) : mStarBase(starBase), mUnlocks(starBase), mDuelInfo(starBase) {
    mAccountCreationTime = static_cast<uint32_t>(clock().getServerTimeCurrent());
}

PlayerInfo::~PlayerInfo() { stopAwaitingName(); }

bool PlayerInfo::isOwnRecord() const {
    return mStarBase && mStarBase->getMode() == BaseContext::modeOwn && this == mStarBase->getPlayerInfoPtr();
}

void PlayerInfo::stopAwaitingName() {
    if (mAwaitingName) EventManager::instance()->unregisterListener(EVENT_PLAYER_NAME_ANSWERED, this);
    mAwaitingName = false;
}

bool PlayerInfo::takeCountryCode(const char* code, size_t length, simple_string<3>& out) {
    // Two characters on the wire, neither a NUL: "r\0" would otherwise become the code "R".
    if (!QUV_CHECK_AS(code && length == 2 && code[0] && code[1], "countryCode && strlen(countryCode) == 2"))
        return false;
    const char upper[3] = {static_cast<char>(toupper(static_cast<unsigned char>(code[0]))),
                           static_cast<char>(toupper(static_cast<unsigned char>(code[1]))), 0};
    out = upper;
    return true;
}

bool PlayerInfo::load(const game_logic::player_info::PlayerInfo& info) {
    const bool own = isOwnRecord();
    const std::string& name = info.name();
    if (name.empty()) {
        mName = localization::hasString("PLAYER_DEF_NAME") ? localization::getString("PLAYER_DEF_NAME", "Nomad")
                                                           : "Nomad";
    } else if (name.size() > static_cast<size_t>(kMaxNameBytes)) {
        quv_log(elWarning, __FILE__, "PlayerInfo::load", __LINE__,
                "PlayerInfo: WARNING: playerName length( %d ) > %d !\n", static_cast<int>(name.size()), 64);
        mName.clear();
        mName.append(name.c_str(), 60);
        mName.append("...");
    } else {
        mName = name.c_str();
    }
    mNameSelectedCount = info.name_selected_count();
    if (own && localization::hasString("ENTER_YOUR_NAME_TEXTEDIT") &&
        strcmp(mName.c_str(), localization::getString("ENTER_YOUR_NAME_TEXTEDIT", "")) == 0)
        mNameSelectedCount = 1;

    mExp = static_cast<int32_t>(info.exp());
    mRank = static_cast<int32_t>(info.rank());
    mTrophies = static_cast<int32_t>(info.trophies());
    mCrystals = static_cast<int32_t>(info.crystals());
    mAntimatter = static_cast<int32_t>(info.antimatter());
    mIsTutorial = info.is_tutorial();

    // An unknown kind or a negative capacity ends the load: the record stays invalid.
    for (const auto& entry : info.resources()) {
        const int32_t type = resources::fromProtoResourceType(entry.type());
        if (type >= resources::numResourceTypes) return false;
        mResources[type] = static_cast<int32_t>(entry.count());
        mResourcesMax[type] = static_cast<int32_t>(entry.count());
    }
    for (const auto& entry : info.resources_max()) {
        const int32_t resourceCount = static_cast<int32_t>(entry.count());
        if (!QUV_CHECK(resourceCount >= 0)) return false;
        const int32_t type = resources::fromProtoResourceType(entry.type());
        if (type >= resources::numResourceTypes) return false;
        mResourcesMax[type] = resourceCount;
    }

    mUnlocks.load(info.unlocks());

    mLeague.load(info);

    if (info.has_detected_country_code())
        takeCountryCode(info.detected_country_code().c_str(), info.detected_country_code().size(),
                        mDetectedCountryCode);
    if (info.has_selected_country_code())
        takeCountryCode(info.selected_country_code().c_str(), info.selected_country_code().size(),
                        mSelectedCountryCode);

    mReceivedCrystalsForCorporationJoin = info.received_crystals_for_corporation_join();
    mCrystalsForCorporationJoin = static_cast<int32_t>(info.crystals_for_corporation_join());
    if (info.has_account_creation_time()) mAccountCreationTime = info.account_creation_time();
    if (info.has_force_unit_counter()) mForceUnitCounter = static_cast<int32_t>(info.force_unit_counter());
    if (own) profileRequests().setChatNickname(mName.c_str());
    // Unlock 6 is the rating tutorial.
    if (info.has_rating()) mRankRecord.load(info.rating(), getUnlockState(6));
    // Match logs and revenges load other players' ranks: only the own one is our presence.
    if (own && info.has_rating()) mRankRecord.publishPresence();
    if (info.has_event_points()) mEventPoints = info.event_points();
    if (info.has_remaining_event_points()) mRemainingEventPoints = info.remaining_event_points();
    if (info.has_duel_info()) mDuelInfo.load(info.duel_info());
    mLoaded = true;
    return true;
}

int32_t PlayerInfo::getResource(int32_t resourceType) const {
    const bool known = resourceType >= 0 && resourceType < resources::numResourceTypes;
    return QUV_CHECK_AS(known, "resourceType < numResourceTypes") ? mResources[resourceType] : -1;
}

int32_t PlayerInfo::getResourceMax(int32_t resourceType) const {
    const bool known = resourceType >= 0 && resourceType < resources::numResourceTypes;
    return QUV_CHECK_AS(known, "resourceType < numResourceTypes") ? mResourcesMax[resourceType] : -1;
}

const char* PlayerInfo::getCountryCode() const {
    return !mSelectedCountryCode.empty() ? mSelectedCountryCode.c_str() : mDetectedCountryCode.c_str();
}

void PlayerInfo::setCountryCode(const char* code) {
    mDetectedCountryCode = code ? code : "";
    mSelectedCountryCode.clear();
}

bool PlayerInfo::selectCountry(const char* code) {
    if (!takeCountryCode(code, code ? strlen(code) : 0, mSelectedCountryCode)) return false;
    actions::own("set_country_code", {actions::Param("country_code", code)});
    if (mStarBase) profileRequests().countryChanged();
    return true;
}

int32_t PlayerInfo::receiveCrystalsForCorporationJoin() {
    if (!mStarBase || mReceivedCrystalsForCorporationJoin) return 0;
    mReceivedCrystalsForCorporationJoin = true;
    const int32_t crystals = mCrystalsForCorporationJoin;
    mStarBase->addCrystals(crystals, "corporation join");
    actions::own("collect_corporation_join_reward", {actions::Param("crystals", crystals)});
    return crystals;
}

void PlayerInfo::setForceUnitCounter(int32_t v) {
    QUV_CHECK(v >= 0);
    QUV_CHECK_AS(mStarBase && mStarBase->getMode() == BaseContext::modeOwn,
                 "mStarBase && mStarBase->getMode() == StarBase::modeOwn");
    mForceUnitCounter = v;
}

bool PlayerInfo::setPlayerName(const char* name, bool setToZero) {
    mPendingSetToZero = setToZero;
    const bool can = mStarBase && mStarBase->getMode() == BaseContext::modeOwn;
    if (!QUV_CHECK_AS(can && name && *name, "can && playerName && *playerName")) return false;
    // One request at a time: a second one waits on the same registration.
    if (!mAwaitingName) EventManager::instance()->registerListener(EVENT_PLAYER_NAME_ANSWERED, this);
    mAwaitingName = true;
    if (profileRequests().requestPlayerName(name, setToZero)) return true;
    stopAwaitingName();
    return false;
}

void PlayerInfo::onEvent(uint8_t id, void* data) {
    if (id != EVENT_PLAYER_NAME_ANSWERED) return;
    stopAwaitingName();
    if (!data) return;
    const auto* answer = static_cast<const PlayerNameAnswer*>(data);
    if (answer->result == 0 && QUV_CHECK_AS(mStarBase && mStarBase->getMode() == BaseContext::modeOwn,
                                            "mStarBase && mStarBase->getMode() == StarBase::modeOwn")) {
        const char* name = answer->name ? answer->name : "";
        mName.clear();
        mName.append(name, static_cast<unsigned>(strnlen(name, kMaxNameBytes)));
        if (mNameSelectedCount > 0) mNameSelectedCount = mPendingSetToZero ? 0 : mNameSelectedCount - 1;
        mPendingSetToZero = false;
        profileRequests().setChatNickname(mName.c_str());
    }
    const ScriptArg args[] = {ScriptArg::i(answer->result)};
    callScriptGlobal(kNameSetup, args);
}

void PlayerInfo::setFreeProductionFinishes(int32_t count) {
    const int32_t v = count;
    if (!QUV_CHECK(v >= 0)) return;
    mFreeProductionFinishes = v;
}

}  // namespace gameAPI
