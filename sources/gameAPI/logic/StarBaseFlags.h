#pragma once
// The player's plain values of the star-base answer that belong to no other part (chat
// ban, ignored players, rate popup, event ship, heroes discount, the galaxy's emperor,
// a few switches), and the own-mode notices that tell the server what the player saw or
// did with them.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class ProfileFlags {
public:
    static constexpr unsigned kMaxIgnoredPlayers = 16;

    // What every base reads; `battle` is an attack base, `ownPlanet` the own planet side.
    void load(const game_logic::profile_data::ProfileData& profile, bool warGamesUnlocked, bool battle,
              bool ownPlanet);

    int32_t getLastRatingsUpdateTime() const { return mLastRatingsUpdateTime; }
    bool isBannedInChat() const;
    int32_t timestampBannedInChat() const { return mChatBanEndTime; }
    int32_t getNumIgnoredPlayersInChat() const { return static_cast<int32_t>(mIgnoredPlayersInChat.size()); }
    const char* getIgnoredPlayerInChat(int32_t index) const;
    bool rateIsNeedShowPopup() const { return mNeedShowRatePopup; }
    void rateOnShowPopup() { mNeedShowRatePopup = false; }
    bool isWarGamesUnlocked() const { return mIsWarGamesUnlocked; }
    // -1 unless an attack answer gave it.
    int32_t getAntimatterForGrabCount() const { return mAntimatterForGrabCount; }
    bool isShieldResetNeeded() const { return mIsShieldResetNeeded; }
    bool getInfo_isNewYear() const { return mIsNewYear; }
    bool getVideoAdsFlag() const { return mVideoAdsFlag; }
    // The event ship's visit (server seconds, open at both ends) and its flag, which shows
    // the ship whatever the time.
    int64_t getEventShipStartTime() const { return mEventShipStartTime; }
    int64_t getEventShipEndTime() const { return mEventShipEndTime; }
    bool isEventShip() const { return mIsEventShip; }
    void setEventShip(int64_t startTime, int64_t endTime, bool flag) {
        mEventShipStartTime = startTime;
        mEventShipEndTime = endTime;
        mIsEventShip = flag;
    }
    int32_t getHeroesDiscountDuration() const { return mHeroesDiscountDuration; }
    int32_t getEndHeroesDiscountTimestamp() const { return mEndHeroesDiscountTimestamp; }
    bool hasStrongestTopNotif() const { return mHasStrongestTopNotif; }
    void clearStrongestTopNotif() { mHasStrongestTopNotif = false; }
    const char* getGalaxyImperorName() const { return mGalaxyImperorName.c_str(); }

    // Own-mode notices to the server.
    void ignorePlayerInChat(const char* playerId);
    void blamePlayerInChat(const char* playerId);
    void rateOnPopupCloseWithoutAction();
    void hudAnalytics(const char* eventType, const char* labelType);
    // Also starts the heroes discount's clock when it has not started yet.
    void setPlayerSeeHeroesUnlockWindow();
    void setPlayerSeeTemporaryDroneWindow();
    void setPlayerSeeDiscountV2();

private:
    int32_t mLastRatingsUpdateTime = 0;
    int32_t mChatBanEndTime = 0;
    simple_array<simple_string<64>, kMaxIgnoredPlayers> mIgnoredPlayersInChat;
    bool mNeedShowRatePopup = false;
    bool mIsWarGamesUnlocked = false;
    int32_t mAntimatterForGrabCount = -1;
    bool mIsShieldResetNeeded = true;
    bool mIsNewYear = false;
    bool mVideoAdsFlag = false;
    int64_t mEventShipStartTime = 0;
    int64_t mEventShipEndTime = 0;
    bool mIsEventShip = false;
    int32_t mHeroesDiscountDuration = 0;
    int32_t mEndHeroesDiscountTimestamp = 0;
    bool mHasStrongestTopNotif = false;
    simple_string<128> mGalaxyImperorName;
};

}  // namespace gameAPI
