#pragma once
// A player's record as the star base keeps it: name, experience, rank, trophies,
// crystals, resources with their capacities, feature unlock states, league and country.
// The base holds one for its owner and, in guest mode, one for the visitor; the base's
// own operations are the only ones that change crystals, experience and rank. Only the
// own player's record is changed locally: rename, country, corporation-join reward.
// Held by scripts through checked handles (LiveObject): a record whose owner (the base,
// the attack session or a match log) is gone is refused.

#include <cstddef>
#include <cstdint>

#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/duels/DuelInfo.h"
#include "sources/gameAPI/logic/player/PlayerLeague.h"
#include "sources/gameAPI/logic/player/PlayerNameAnswer.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"
#include "sources/gameAPI/logic/resources.h"

namespace game_logic::player_info {
class PlayerInfo;
}

namespace gameAPI {

class BaseContext;
struct ScriptCallback;

class PlayerInfo : public event::Listener, public LiveObject {
public:
    static constexpr int32_t kNumUnlockTypes = 16;
    static constexpr int32_t kMaxNameBytes = 63;
    // Unlock states; 0 and 1 mean "not open".
    enum UnlockState : int32_t { usNotLoaded = 0, usLocked = 1, usTutorial = 2, usOpened = 3 };

    // The rename answer's call into the scripts: "GUICallbackCenter.onPlayerNameSetup"(result).
    static const ScriptCallback& nameSetupCallback();

    explicit PlayerInfo(BaseContext* starBase);
    ~PlayerInfo() override;
    PlayerInfo(const PlayerInfo&) = delete;
    PlayerInfo& operator=(const PlayerInfo&) = delete;

    // True when the record was applied completely.
    bool load(const game_logic::player_info::PlayerInfo& info);
    bool isLoaded() const { return mLoaded; }

    const char* getName() const { return mName.c_str(); }
    int32_t getNameSelectedCount() const { return mNameSelectedCount; }
    int32_t getExp() const { return mExp; }
    int32_t getRank() const { return mRank; }
    int32_t getTrophies() const { return mTrophies; }
    int32_t getCrystals() const { return mCrystals; }
    int32_t getAntimatter() const { return mAntimatter; }
    bool isTutorial() const { return mIsTutorial; }
    // -1 for a kind of 3 or more (asserted).
    int32_t getResource(int32_t resourceType) const;
    int32_t getResourceMax(int32_t resourceType) const;
    // For the star base's own operations.
    void setExp(int32_t exp) { mExp = exp; }
    void setRank(int32_t rank) { mRank = rank; }
    void setCrystals(int32_t crystals) { mCrystals = crystals; }
    void setAntimatter(int32_t antimatter) { mAntimatter = antimatter; }

    // Unlock type 1..16.
    int32_t getUnlockState(int32_t type) const { return mUnlocks.getState(type); }
    bool isUnlockOpen(int32_t type) const { return getUnlockState(type) > usLocked; }
    bool areUnlocksLoaded() const { return mUnlocks.isLoaded(); }
    Unlocks& getUnlocks() { return mUnlocks; }
    const Unlocks& getUnlocks() const { return mUnlocks; }

    PlayerLeague* getLeague() { return &mLeague; }
    int32_t getLeagueId() const { return mLeague.getLeagueId(); }
    int32_t getLeagueProgress() const { return mLeague.getLeagueProgress(); }
    bool isLeagueSeen() const { return mLeague.isPlayerSee(); }
    int32_t getLastLeagueId() const { return mLeague.getLastLeagueId(); }
    // Filled from the record's rating when it carries one.
    PlayerRank* getRankRecord() { return &mRankRecord; }

    // The chosen code when there is one, else the detected one.
    const char* getCountryCode() const;
    void setCountryCode(const char* code);
    const char* getDetectedCountryCode() const { return mDetectedCountryCode.c_str(); }
    const char* getSelectedCountryCode() const { return mSelectedCountryCode.c_str(); }
    // A code of exactly two characters becomes the selected one, upper-cased; the server
    // hears it as given ("set_country_code").
    bool selectCountry(const char* code);

    // Asks the server to rename the own player; the answer (event 135) reaches the scripts.
    bool setPlayerName(const char* name, bool setToZero);
    bool isNameRequestPending() const { return mAwaitingName; }
    void onEvent(uint8_t id, void* data) override;

    bool getReceivedCrystalsForCorporationJoin() const { return mReceivedCrystalsForCorporationJoin; }
    int32_t getCrystalsForCorporationJoin() const { return mCrystalsForCorporationJoin; }
    // The one-time crystal reward for joining a corporation: the amount, or 0 when there is
    // nothing to collect. The server checks the amount it is told against its own.
    int32_t receiveCrystalsForCorporationJoin();
    uint32_t getAccountCreationTime() const { return mAccountCreationTime; }
    int32_t getForceUnitCounter() const { return mForceUnitCounter; }
    // Own player only; a negative value is asserted and still stored.
    void setForceUnitCounter(int32_t v);
    bool isPurchaseTestMode() const { return mPurchaseTestMode; }
    int32_t getEventPoints() const { return mEventPoints; }
    int32_t getRemainingEventPoints() const { return mRemainingEventPoints; }

    int32_t getDuelState() const { return mDuelState; }
    void setDuelState(int32_t state) { mDuelState = state; }
    DuelInfo* getDuelInfo() { return &mDuelInfo; }
    int32_t getFreeProductionFinishes() const { return mFreeProductionFinishes; }
    void setFreeProductionFinishes(int32_t count);

private:
    // The own base's record of its own player: the one the player changes and the chat knows.
    bool isOwnRecord() const;
    void stopAwaitingName();
    static bool takeCountryCode(const char* code, size_t length, simple_string<3>& out);

    BaseContext* mStarBase;
    bool mLoaded = false;
    simple_string<64> mName;
    int32_t mNameSelectedCount = 0;
    int32_t mExp = 0;
    int32_t mRank = 0;
    int32_t mTrophies = 0;
    int32_t mCrystals = 0;
    int32_t mAntimatter = 0;
    bool mIsTutorial = false;
    int32_t mResources[resources::numResourceTypes] = {};
    int32_t mResourcesMax[resources::numResourceTypes] = {};
    Unlocks mUnlocks;
    PlayerLeague mLeague;
    PlayerRank mRankRecord;
    simple_string<3> mDetectedCountryCode;
    simple_string<3> mSelectedCountryCode;
    bool mReceivedCrystalsForCorporationJoin = true;
    int32_t mCrystalsForCorporationJoin = 100;
    uint32_t mAccountCreationTime = 0;
    int32_t mForceUnitCounter = 0;
    bool mPendingSetToZero = false;
    bool mAwaitingName = false;
    bool mPurchaseTestMode = false;
    int32_t mEventPoints = 0;
    int32_t mRemainingEventPoints = 0;
    int32_t mDuelState = 0;
    int32_t mFreeProductionFinishes = 0;
    DuelInfo mDuelInfo;
};

}  // namespace gameAPI
