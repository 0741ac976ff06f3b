#pragma once
// One reward the server granted the player for some occasion (a compensation, a war, a
// tournament, a massacre, the strongest top ...): its id, whether it was claimed, up to
// 11 items and the occasion's display data. Claiming sends "claim_reward" and adds the
// items to the base at once. A live object: script handles to the reward, its items'
// modules and its massacre logos are refused once it goes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/LogoInfo.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"

namespace game_logic::rewards {
class PlayerReward;
}

namespace gameAPI {

class BaseContext;

class PlayerReward : public LiveObject {
public:
    // The protocol values of the occasion; the scripts see them as "PlayerReward".
#define QUV_REWARD_EVENT_TYPES(X)      \
    X(COMPENSATION, 0)                 \
    X(WAR_REWARD, 1)                   \
    X(TOURNAMENT_REWARD, 2)            \
    X(LEAGUE_REWARD, 3)                \
    X(PVP_DUEL_REWARD, 4)              \
    X(CHIPS_REMOVE, 5)                 \
    X(RATINGS_SEASON, 6)               \
    X(RAID, 7)                         \
    X(WAR_TUTORIAL, 8)                 \
    X(CORPORATION_WAR_REWARD, 9)       \
    X(MONETIZER_REWARD, 10)            \
    X(LEAGUE_TUTORIAL, 11)             \
    X(RATE_GAME_REWARD, 12)            \
    X(VALUABLE_CARGO, 13)              \
    X(PERIODIC_EVENT, 14)              \
    X(SPLASHSCREEN, 15)                \
    X(HQ_LEVEL, 16)                    \
    X(CORPORATION_MASSACRE_REWARD, 17) \
    X(MASSACRE_REWARD, 18)             \
    X(STRONGEST_TOP, 19)               \
    X(VIP_LEVELUP, 20)                 \
    X(CORPORATION_LEAGUE_REWARD, 21)
    enum RewardEventType : int32_t { QUV_REWARD_EVENT_TYPES(QUV_ENUMERATOR) RewardEventType_END = 22 };
    static constexpr unsigned kMaxItems = 11;
    static constexpr int32_t kNumChipTiers = 3;
    static constexpr unsigned kTextCapacity = 128;  // 127 characters and the terminator

    struct StrongestTopInfo {
        std::string date;
        int32_t position = 0;
    };
    struct MassacreMember {
        simple_string<kTextCapacity> name;
        int32_t rank = 0;
        int32_t damage = 0;
    };
    // A live object of its own: a logo handle names the record it was taken from, so a
    // reload that drops the record refuses the handle.
    struct MassacreCorporation : LiveObject {
        simple_string<kTextCapacity> id;
        simple_string<kTextCapacity> name;
        CorporationLogoInfo logo;
        int32_t damage = 0;
    };

    PlayerReward() = default;
    PlayerReward(const PlayerReward& other);
    PlayerReward& operator=(const PlayerReward& other);
    ~PlayerReward();

    void clear();
    // Fills the record from a server reward; with a base, blue and red credits get the
    // player's VIP bonus. False (and the record left cleared) on a malformed message.
    bool load(const game_logic::rewards::PlayerReward& info, BaseContext* starBase);
    // Claims once: queues "claim_reward" and grants every item.
    void apply(BaseContext* starBase);

    int32_t getId() const { return mId; }
    int32_t getRewardType() const { return mEventType; }
    bool isClaimed() const { return mClaimed; }
    // The claimed flag a later answer reports for the same reward.
    void setClaimed(bool claimed) { mClaimed = claimed; }
    int32_t getAddTimestamp() const { return mAddTimestamp; }

    const std::vector<PlayerRewardItem>& getItems() const { return mItems; }
    int32_t getItemsCount() const { return static_cast<int32_t>(mItems.size()); }
    // Null for an index outside the items.
    const PlayerRewardItem* getItem(int32_t index) const;

    const char* getCompensationTitle() const { return mCompensationTitle.c_str(); }
    const char* getCompensationDescription() const { return mCompensationDescription.c_str(); }
    // Per module tier 0..2; 0 for another tier.
    int32_t getChipsCount(int32_t tier) const;
    int32_t getChipsModulesCount(int32_t tier) const;

    int32_t getSeasonMedals() const { return mSeasonMedals; }
    int32_t getSeasonRank() const { return mSeasonRank; }
    int32_t getSeasonYear() const { return mSeasonYear; }
    int32_t getSeasonMonth() const { return mSeasonMonth; }

    int32_t getLeagueRewardGroup() const { return mLeagueRewardGroup; }
    int32_t getLeaguePlace() const { return mLeaguePlace; }
    int32_t getLeagueLeague() const { return mLeagueLeague; }
    const char* getLeagueGroupId() const { return mLeagueGroupId.c_str(); }

    int32_t getTournamentRewardGroup() const { return mTournamentRewardGroup; }
    int32_t getTournamentPlace() const { return mTournamentPlace; }
    int32_t getTournamentWinCriteria() const { return mTournamentWinCriteria; }
    int32_t getTournamentCriteriaValue() const { return mTournamentCriteriaValue; }
    int32_t getTournamentId() const { return mTournamentId; }
    bool getTournamentForTopPlayer() const { return mTournamentForTopPlayer; }
    const char* getTournamentGroupId() const { return mTournamentGroupId.c_str(); }

    int32_t getWarPlayerPlace() const { return mWarPlayerPlace; }
    int32_t getWarCorporationPlace() const { return mWarCorporationPlace; }
    int32_t getOldWarRewardGroup() const { return mOldWarRewardGroup; }
    int32_t getOldWarPlace() const { return mOldWarPlace; }
    int32_t getOldWarWarId() const { return mOldWarWarId; }
    const char* getOldWarCorporationId() const { return mOldWarCorporationId.c_str(); }

    const std::vector<StrongestTopInfo>& getStrongestTopInfos() const { return mStrongestTopInfos; }
    int32_t getStrongestTopRewardsCount() const { return static_cast<int32_t>(mStrongestTopInfos.size()); }
    // An index outside the checkpoints is reported and gives "" / 0.
    const char* getStrongestTopDate(int32_t index) const;
    int32_t getStrongestTopPosition(int32_t index) const;

    int32_t getPlayerMassacrePlace() const { return mPlayerMassacrePlace; }
    int32_t getPlayerMassacreDamage() const { return mPlayerMassacreDamage; }
    // The bonus part when `bonus`, else the base part.
    int32_t getPlayerMassacreRewardCount(bool bonus) const {
        return bonus ? mPlayerMassacreRewardBonus : mPlayerMassacreRewardBase;
    }
    int32_t getPlayerMassacrePlayersCount() const { return static_cast<int32_t>(mPlayerMassacreMembers.size()); }
    // Null for an index outside the members.
    const MassacreMember* getPlayerMassacreMember(int32_t index) const;
    // "" / 0 for an index outside the members.
    const char* getPlayerMassacrePlayerName(int32_t index) const;
    int32_t getPlayerMassacrePlayerRank(int32_t index) const;
    int32_t getPlayerMassacrePlayerDamage(int32_t index) const;

    int32_t getCorpMassacrePlace() const { return mCorpMassacrePlace; }
    int32_t getCorpMassacrePlayerDamage() const { return mCorpMassacrePlayerDamage; }
    int32_t getCorpMassacreRewardCount(bool bonus) const {
        return bonus ? mCorpMassacreRewardBonus : mCorpMassacreRewardBase;
    }
    int32_t getCorpMassacreCorporationsCount() const { return static_cast<int32_t>(mCorpMassacreCorporations.size()); }
    // Null for an index outside the corporations.
    const MassacreCorporation* getCorpMassacreCorporation(int32_t index) const;
    // "" / 0 for an index outside the corporations.
    const char* getCorpMassacreCorporationId(int32_t index) const;
    const char* getCorpMassacreCorporationName(int32_t index) const;
    int32_t getCorpMassacreCorporationDamage(int32_t index) const;

    int32_t getCorporationLeaguePlace() const { return mCorporationLeaguePlace; }

private:
    int32_t mId = -1;
    int32_t mEventType = RewardEventType_END;
    bool mClaimed = false;
    int32_t mAddTimestamp = 0;
    std::vector<PlayerRewardItem> mItems;

    std::string mCompensationTitle;
    std::string mCompensationDescription;
    int32_t mChipsCount[kNumChipTiers] = {};
    int32_t mChipsModulesCount[kNumChipTiers] = {};

    int32_t mSeasonMedals = 0;
    int32_t mSeasonRank = 0;
    int32_t mSeasonYear = 0;
    int32_t mSeasonMonth = 0;

    int32_t mLeagueRewardGroup = 0;
    int32_t mLeaguePlace = 0;
    int32_t mLeagueLeague = 0;
    std::string mLeagueGroupId;

    int32_t mTournamentRewardGroup = 0;
    int32_t mTournamentPlace = 0;
    int32_t mTournamentWinCriteria = 0;
    int32_t mTournamentCriteriaValue = 0;
    int32_t mTournamentId = 0;
    bool mTournamentForTopPlayer = false;
    std::string mTournamentGroupId;

    int32_t mWarPlayerPlace = 0;
    int32_t mWarCorporationPlace = 0;
    int32_t mOldWarRewardGroup = 0;
    int32_t mOldWarPlace = 0;
    int32_t mOldWarWarId = 0;
    std::string mOldWarCorporationId;

    std::vector<StrongestTopInfo> mStrongestTopInfos;

    int32_t mPlayerMassacrePlace = 0;
    int32_t mPlayerMassacreDamage = 0;
    int32_t mPlayerMassacreRewardBase = 0;
    int32_t mPlayerMassacreRewardBonus = 0;
    std::vector<MassacreMember> mPlayerMassacreMembers;

    int32_t mCorpMassacrePlace = 0;
    int32_t mCorpMassacrePlayerDamage = 0;
    int32_t mCorpMassacreRewardBase = 0;
    int32_t mCorpMassacreRewardBonus = 0;
    std::vector<MassacreCorporation> mCorpMassacreCorporations;

    int32_t mCorporationLeaguePlace = 0;
};

}  // namespace gameAPI
