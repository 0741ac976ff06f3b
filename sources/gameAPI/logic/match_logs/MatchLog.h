#pragma once
// One player-against-player match as the server recorded it: the two players, the
// result, the armies, technologies and heroes used, the loot, the reward modules, the
// price of recreating the lost units, the massacre credits and the forced video. Held
// by the attack session, the match-log lists and the revenge state; scripts only read
// it. It also sends the unit-recreation requests of a finished attack. A LiveObject, so
// that a script handle kept past its owner is refused. Main thread only.

#include <cstdint>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::pvp_match {
class PVPMatch;
}

namespace gameAPI {

class Module;

class MatchLog : public LiveObject {
public:
    static constexpr unsigned kMaxGroups = 32;
    static constexpr unsigned kMaxRewardModules = 16;
    static constexpr int32_t kNumUnitTypes = 10;
    static constexpr int32_t kNumTechTypes = 10;
    static constexpr int32_t kNumHeroTypes = 3;

    // A unit or technology group.
    struct GroupInfo {
        int32_t type;
        int32_t count;
        int32_t level;
    };
    struct HeroInfo {
        int32_t type;
        int32_t level;
        int32_t timestamp;
    };

    MatchLog();
    ~MatchLog();
    MatchLog(const MatchLog&) = delete;
    MatchLog& operator=(const MatchLog&) = delete;

    // Meant for one match; false when the match breaks a unit, technology, hero or
    // resource rule (what was copied before stays). `starBase` is the base whose list or
    // session holds the record (null for none): its VIP bonus applies to the credits, and
    // the recreation checks, request answer and script call are its.
    bool load(const game_logic::pvp_match::PVPMatch& match, BaseContext* starBase);

    bool isValid() const { return mIsValid; }
    bool isDeleted() const { return mIsDeleted; }
    bool isNew() const { return mIsNew; }
    void resetIsNew() { mIsNew = false; }
    bool isAttackerWin() const { return mAttackerWin; }
    bool isRevenge() const { return mIsRevenge; }
    bool isCanRecreateUnits() const { return mCanRecreateUnits; }
    bool isSpaceBaseDetected() const { return mSpaceBaseDetected; }
    bool isSpaceAttack() const { return mSpaceAttack; }
    bool isBuyer() const { return mIsBuyer; }
    bool getNeedShowAds() const { return mNeedShowAds; }
    uint32_t sharingCountdown() const { return mSharingCountdown; }
    void setSharingCountdown(uint32_t value) { mSharingCountdown = value; }

    const char* getMatchId() const { return mMatchId.c_str(); }
    int64_t getTime() const { return mTime; }
    int64_t getStartTime() const { return mStartTime; }
    PlayerInfo* getAttackerInfoPtr() { return &mAttackerInfo; }
    PlayerInfo* getDefenserInfoPtr() { return &mDefenserInfo; }
    uint32_t getNumStars() const { return mNumStars; }
    int32_t getNumTrophies() const { return mNumTrophies; }
    uint32_t getDestroyedPersent() const { return mDestroyedPercent; }

    int32_t getNumSpawnedUnitGroups() const { return static_cast<int32_t>(mSpawnedUnits.size()); }
    int32_t getSpawnedUnitType(int32_t group) const;
    int32_t getSpawnedUnitCount(int32_t group) const;
    int32_t getSpawnedUnitLevel(int32_t group) const;
    int32_t getNumSavedUnitGroups() const { return static_cast<int32_t>(mSavedUnits.size()); }
    int32_t getSavedUnitType(int32_t group) const;
    int32_t getSavedUnitCount(int32_t group) const;
    int32_t getSavedUnitLevel(int32_t group) const;
    int32_t getNumUsedTechGroups() const { return static_cast<int32_t>(mUsedTechs.size()); }
    int32_t getUsedTechType(int32_t group) const;
    int32_t getUsedTechCount(int32_t group) const;
    int32_t getUsedTechLevel(int32_t group) const;
    int32_t getNumUsedHeroes() const { return static_cast<int32_t>(mUsedHeroes.size()); }
    int32_t getUsedHeroType(int32_t index) const;
    int32_t getUsedHeroLevel(int32_t index) const;
    int32_t getUsedHeroTimestamp(int32_t index) const;
    int32_t getGrabResources(int32_t resourceType) const;

    const char* getAttackerPlayerID() const { return mAttackerPlayerID.c_str(); }
    const char* getDefenserPlayerID() const { return mDefenserPlayerID.c_str(); }
    const char* getAttackerPlayerName() const { return mAttackerInfo.getName(); }
    const char* getDefenserPlayerName() const { return mDefenserInfo.getName(); }
    bool getAttackerPlayerGoldNick() { return mAttackerInfo.getRankRecord()->isGold(); }
    bool getDefenserPlayerGoldNick() { return mDefenserInfo.getRankRecord()->isGold(); }
    int32_t getAttackerPlayerRank() const { return mAttackerInfo.getRank(); }
    int32_t getDefenserPlayerRank() const { return mDefenserInfo.getRank(); }
    uint32_t getAttackerPlayerTrophies() { return mAttackerInfo.getRankRecord()->getMedals(); }
    uint32_t getDefenserPlayerTrophies() { return mDefenserInfo.getRankRecord()->getMedals(); }
    PlayerRank* getAttackerPlayerRating() { return mAttackerInfo.getRankRecord(); }
    PlayerRank* getDefenserPlayerRating() { return mDefenserInfo.getRankRecord(); }

    const char* getAttackerCorpID() const { return mAttackerCorpID.c_str(); }
    const char* getAttackerCorpName() const { return mAttackerCorpName.c_str(); }
    int32_t getAttackerCorpCrystals() const { return mAttackerCorpCrystals; }
    const char* getDefenserCorpID() const { return mDefenserCorpID.c_str(); }
    const char* getDefenserCorpName() const { return mDefenserCorpName.c_str(); }

    int32_t getNumRewardModules() const { return static_cast<int32_t>(mRewardModules.size()); }
    Module* getRewardModule(int32_t index) const;

    int32_t getUnitsRecreationCostResourceType() const { return mUnitsRecreationCostResourceType; }
    int32_t getUnitsRecreationCostResourceCount() const { return mUnitsRecreationCostResourceCount; }
    int32_t getUnitsRecreationCostCrystals() const { return mUnitsRecreationCostCrystals; }
    int32_t getUnitsRecreationCostCrystalsWithoutDiscount() const {
        return mUnitsRecreationCostCrystalsWithoutDiscount;
    }
    int32_t getUnitsRecreationTime() const { return mUnitsRecreationTime; }
    int32_t getTechsRecreationCostByResource(int32_t resourceType) const;
    static int32_t getInfo_unitsRecreationCrystalsDiscountPercent();

    uint64_t getStarBasePower() const { return mStarBasePower; }
    uint32_t getCorpMassacreCredits() const { return mCorpMassacreCredits; }
    uint32_t getPlayerMassacreCredits() const { return mPlayerMassacreCredits; }
    const char* getForceVideoId() const { return mForceVideoId.c_str(); }
    uint32_t getForceVideoCrystals() const { return mForceVideoCrystals; }

    // Recreation of the units lost in the attack just finished on the current base.
    bool canRecreateUnitsForResource() const;
    bool canRecreateUnits() const;
    bool canRecreateUnitsForCrystals() const;
    bool canRecreateUnitsForCorporationCrystals() const;
    bool recreateUnitsForResource();
    bool recreateUnitsForCrystals();
    bool recreateUnitsForCorporationCrystals();
    // `action` is appended to the base's request path; a tracked request's answer is
    // told to the base's script as "onUnitsRecreationFinish".
    bool requestUnitsRecreation(const char* action, bool trackResult);
    bool isRecreationPending() const { return mRecreation.isPending(); }

private:
    bool addGroups(const GroupInfo& info, simple_array<GroupInfo, kMaxGroups>& list, bool techs);
    bool canRecreateBase(int line) const;

    bool mIsValid = false;
    bool mIsDeleted = false;
    uint32_t mSharingCountdown = 0;
    simple_string<64> mMatchId;
    int64_t mTime = 0;
    int64_t mStartTime = 0;
    PlayerInfo mAttackerInfo;
    PlayerInfo mDefenserInfo;
    uint32_t mNumStars = 0;
    int32_t mNumTrophies = 0;
    uint32_t mDestroyedPercent = 0;
    bool mAttackerWin = false;
    bool mIsNew = false;
    simple_array<GroupInfo, kMaxGroups> mSpawnedUnits;
    simple_array<GroupInfo, kMaxGroups> mSavedUnits;
    simple_array<GroupInfo, kMaxGroups> mUsedTechs;
    std::vector<HeroInfo> mUsedHeroes;
    int32_t mGrabResources[resources::numResourceTypes] = {};
    simple_string<64> mAttackerPlayerID;
    simple_string<64> mDefenserPlayerID;
    bool mIsRevenge = false;
    simple_string<64> mAttackerCorpID;
    simple_string<64> mAttackerCorpName;
    int32_t mAttackerCorpCrystals = -1;
    simple_string<64> mDefenserCorpID;
    simple_string<64> mDefenserCorpName;
    simple_array<Module*, kMaxRewardModules> mRewardModules;
    int32_t mUnitsRecreationCostResourceType = resources::numResourceTypes;
    int32_t mUnitsRecreationCostResourceCount = 0;
    int32_t mUnitsRecreationCostCrystals = 0;
    int32_t mUnitsRecreationCostCrystalsWithoutDiscount = 0;
    int32_t mUnitsRecreationTime = 0;
    bool mNeedShowAds = false;
    bool mIsBuyer = false;
    int32_t mTechsRecreationCostByResource[resources::numResourceTypes + 1] = {};
    // The tracked recreation; the actions are forced out before every recreation request.
    protocol::Request mRecreation{nullptr, false};
    BaseContext* mStarBase = nullptr;
    bool mCanRecreateUnits = false;
    bool mSpaceBaseDetected = false;
    bool mSpaceAttack = false;
    uint64_t mStarBasePower = 0;
    uint32_t mCorpMassacreCredits = 0;
    uint32_t mPlayerMassacreCredits = 0;
    simple_string<256> mForceVideoId;
    uint32_t mForceVideoCrystals = 0;
};

}  // namespace gameAPI
