#include "sources/gameAPI/logic/player/PlayerInfo.h"

#include <cctype>
#include <cstring>

#include "common/localization.h"
#include "core/prerequisites.h"
#include "player_info.pb.h"
#include "sources/gameAPI/logic/StarBase.h"

namespace gameAPI {

PlayerInfo::PlayerInfo(StarBase* starBase) : mStarBase(starBase), mUnlocks(starBase), mDuelInfo(starBase) {}

bool PlayerInfo::takeCountryCode(const char* code, size_t length, simple_string<3>& out) {
    const char* countryCode = code;
    if (!QUV_CHECK(countryCode && length == 2)) return false;
    const char upper[3] = {static_cast<char>(toupper(static_cast<unsigned char>(code[0]))),
                           static_cast<char>(toupper(static_cast<unsigned char>(code[1]))), 0};
    out = upper;
    return true;
}

bool PlayerInfo::load(const game_logic::player_info::PlayerInfo& info) {
    const bool own = mStarBase && mStarBase->getMode() == StarBase::modeOwn && this == mStarBase->getPlayerInfoPtr();
    const std::string& name = info.name();
    if (name.empty()) {
        mName = localization::hasString("PLAYER_DEF_NAME") ? localization::getString("PLAYER_DEF_NAME", "Nomad")
                                                           : "Nomad";
    } else if (name.size() > static_cast<size_t>(kMaxNameBytes)) {
        quv_log(elWarning, __FILE__, "PlayerInfo::load", __LINE__, "PlayerInfo: WARNING: playerName length( %d ) > %d !\n",
                static_cast<int>(name.size()), 64);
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

    for (const auto& entry : info.resources()) {
        const int32_t type = resources::fromProtoResourceType(entry.type());
        if (type >= resources::numResourceTypes) continue;
        mResources[type] = static_cast<int32_t>(entry.count());
        mResourcesMax[type] = static_cast<int32_t>(entry.count());
    }
    for (const auto& entry : info.resources_max()) {
        const int32_t resourceCount = static_cast<int32_t>(entry.count());
        if (!QUV_CHECK(resourceCount >= 0)) return false;
        const int32_t type = resources::fromProtoResourceType(entry.type());
        if (type < resources::numResourceTypes) mResourcesMax[type] = resourceCount;
    }

    mUnlocks.load(info.unlocks());

    mLeague.load(info);

    if (info.has_detected_country_code())
        takeCountryCode(info.detected_country_code().c_str(), info.detected_country_code().size(), mDetectedCountryCode);
    if (info.has_selected_country_code())
        takeCountryCode(info.selected_country_code().c_str(), info.selected_country_code().size(), mSelectedCountryCode);

    mReceivedCrystalsForCorporationJoin = info.received_crystals_for_corporation_join();
    mCrystalsForCorporationJoin = static_cast<int32_t>(info.crystals_for_corporation_join());
    if (info.has_account_creation_time()) mAccountCreationTime = info.account_creation_time();
    if (info.has_force_unit_counter()) mForceUnitCounter = info.force_unit_counter();
    // Unlock 6 is the rating tutorial.
    if (info.has_rating()) mRankRecord.load(info.rating(), getUnlockState(6));
    if (info.has_event_points()) mEventPoints = info.event_points();
    if (info.has_remaining_event_points()) mRemainingEventPoints = info.remaining_event_points();
    if (info.has_duel_info()) mDuelInfo.load(info.duel_info());
    mLoaded = true;
    return true;
}

int32_t PlayerInfo::getResource(int32_t resourceType) const {
    return resourceType >= 0 && resourceType < resources::numResourceTypes ? mResources[resourceType] : 0;
}

int32_t PlayerInfo::getResourceMax(int32_t resourceType) const {
    return resourceType >= 0 && resourceType < resources::numResourceTypes ? mResourcesMax[resourceType] : 0;
}

const char* PlayerInfo::getCountryCode() const {
    return !mSelectedCountryCode.empty() ? mSelectedCountryCode.c_str() : mDetectedCountryCode.c_str();
}

void PlayerInfo::setCountryCode(const char* code) {
    mDetectedCountryCode = code ? code : "";
    mSelectedCountryCode.clear();
}

void PlayerInfo::setFreeProductionFinishes(int32_t count) {
    const int32_t v = count;
    if (!QUV_CHECK(v >= 0)) return;
    mFreeProductionFinishes = v;
}

}  // namespace gameAPI
