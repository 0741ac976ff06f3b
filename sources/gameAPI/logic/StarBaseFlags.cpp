#include "sources/gameAPI/logic/StarBaseFlags.h"

#include "profile_data.pb.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"

namespace gameAPI {

void ProfileFlags::load(const game_logic::profile_data::ProfileData& profile, bool warGamesUnlocked, bool battle,
                        bool ownPlanet) {
    if (battle && profile.has_antimatter_for_grab()) mAntimatterForGrabCount = profile.antimatter_for_grab();
    mChatBanEndTime = static_cast<int32_t>(profile.chat_ban_end_time());
    for (const std::string& id : profile.ignored_chat_players()) {
        if (!mIgnoredPlayersInChat.canAdd()) break;
        mIgnoredPlayersInChat.add(simple_string<64>(id.c_str()));
    }
    mLastRatingsUpdateTime = static_cast<int32_t>(profile.last_ratings_update_time());
    mNeedShowRatePopup = profile.rate_popup_needed();
    mIsWarGamesUnlocked = warGamesUnlocked;
    if (profile.has_video_ads_unavailable()) mVideoAdsFlag = profile.video_ads_unavailable();
    if (profile.has_shield_reset_needed()) mIsShieldResetNeeded = profile.shield_reset_needed();
    if (profile.has_is_new_year()) mIsNewYear = profile.is_new_year();
    mHeroesDiscountDuration = static_cast<int32_t>(profile.heroes_discount_duration());
    mEndHeroesDiscountTimestamp = static_cast<int32_t>(profile.heroes_discount_end_time());
    if (ownPlanet) {
        mHasStrongestTopNotif = profile.strongest_top_notification();
        mGalaxyImperorName = profile.galaxy_imperor_name().c_str();
    }
}

bool ProfileFlags::isBannedInChat() const { return clock().getServerTimeCurrent() < mChatBanEndTime; }

const char* ProfileFlags::getIgnoredPlayerInChat(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(mIgnoredPlayersInChat.size())) return "";
    return mIgnoredPlayersInChat[static_cast<unsigned>(index)].c_str();
}

void ProfileFlags::ignorePlayerInChat(const char* playerId) {
    actions::own("chat_ignore_user", {actions::Param("player_id", playerId)});
}

void ProfileFlags::blamePlayerInChat(const char* playerId) {
    actions::own("chat_blame_user", {actions::Param("player_id", playerId)});
}

void ProfileFlags::rateOnPopupCloseWithoutAction() { actions::own("close_rate_window"); }

void ProfileFlags::hudAnalytics(const char* eventType, const char* labelType) {
    actions::own("ui_action", {actions::Param("event_type", eventType), actions::Param("label_type", labelType)});
}

void ProfileFlags::setPlayerSeeHeroesUnlockWindow() {
    if (mEndHeroesDiscountTimestamp == 0)
        mEndHeroesDiscountTimestamp =
            static_cast<int32_t>(mHeroesDiscountDuration + clock().getServerTimeCurrent());
    actions::own("player_see_heroes_unlock_window");
}

void ProfileFlags::setPlayerSeeTemporaryDroneWindow() { actions::own("player_see_temporary_drone_window"); }

void ProfileFlags::setPlayerSeeDiscountV2() { actions::own("player_see_discount_v2"); }

}  // namespace gameAPI
