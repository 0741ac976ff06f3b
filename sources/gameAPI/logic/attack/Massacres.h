#pragma once
// The two massacres of a star base: a timed row of ten enemy bases attacked one by one
// for blue credits. The corporation massacre ranks corporations and allows only an
// announced army; the player massacre ranks players. Both keep the state the server
// last sent, take the per-base table from the attack-mode data of the profile and tell
// the base's script object when an answer arrived.

#include <array>
#include <cstdint>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/live_object.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/LogoInfo.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;

// Starts a request of the war modes: on the default queue, the pending actions left where
// they are; a refused start is asserted as `handleName` and logged from `function`.
bool startWarRequest(protocol::Request& request, const char* url, const gs_protocol::KeyValues& params,
                     const char* handleName, const char* function, protocol::Request::Answer onAnswer);

class BaseMassacre : public LiveObject {
public:
#define QUV_MASSACRE_STATUSES(X) X(NO_ACTIVE, 0) X(ACTIVE, 1) X(WAITING_RESULTS, 2)
    enum Status : int32_t { QUV_MASSACRE_STATUSES(QUV_ENUMERATOR) STATUS_NUM = 3 };
    static constexpr int32_t MASSACRE_BASE_COUNT = 10;
    static constexpr uint32_t kLastResults = 3;
    static constexpr unsigned kTextCapacity = 128;  // 127 characters and the terminator
    using Text = simple_string<kTextCapacity>;

    struct BaseInfo {
        uint32_t destroyPercent = 0;
        uint32_t prevReward = 0;
        uint32_t maxReward = 0;
        uint32_t baseNumber = 0;
    };

    BaseMassacre(BaseContext* starBase, const char* startUrl, const char* stateUrl);
    virtual ~BaseMassacre() = default;
    BaseMassacre(const BaseMassacre&) = delete;
    BaseMassacre& operator=(const BaseMassacre&) = delete;

    // Requests; each is dropped while its own request is in flight.
    void requestStartWar();
    void requestWarStatus(bool resetProgress);

    int32_t getStatus() const { return mStatus; }
    bool canJoinWar() const { return mCanJoin; }
    int32_t getCantJoinTimer() const;
    int32_t getLastWarResultsCount() const { return static_cast<int32_t>(mLastResultsCount); }
    // 0 for an index outside the list (a negative one is asserted).
    int32_t getLastWarResult(int32_t index) const;
    void selectBaseForAttack(int32_t index);
    int32_t selectedBase() const { return mSelectedBase; }
    int32_t getDestroyPercent(int32_t index) const;
    int32_t getTotalDestroyPercent() const;
    int32_t getFinishTime() const { return static_cast<int32_t>(mFinishTime); }
    // The rewards with the VIP bonus of the star base's level.
    uint32_t getPrevReward(int32_t index) const;
    uint32_t getMaxReward(int32_t index) const;
    int32_t getBaseNumber(int32_t index) const;
    int32_t getCurrentDestroyPercent() const { return mCurrentDestroyPercent; }
    int32_t getCurrentBlueCredits() const { return mBlueCredits; }
    int32_t getResetProgressRemainedTime() const;

    bool isRequesting() const {
        return mStartWarRequest.isPending() || mStateRequest.isPending() || mRatingRequest.isPending();
    }

    // Reads a state answer; false (state unchanged) when it does not parse.
    virtual bool applyStateAnswer(const void* data, uint32_t size) = 0;

protected:
    // The base's bonus on blue credits, as the VIP level gives it.
    uint32_t withVipBonus(uint32_t value) const;
    void setLastResults(const uint32_t* values, int count);
    // Fills the per-base table from the attack-mode data's bases.
    template <class Bases>
    void loadBases(const Bases& bases);
    // Start and state answers, each kind telling the base's script by its own handler; the
    // rating answer is the corporation massacre's.
    virtual void onStateAnswered(const GSResponseInfo& info) = 0;
    void handleStateEvent(const GSResponseInfo& info, const char* loadedHandler);
    static int32_t configInt(uint32_t document, const char* key, int32_t def);
    bool isBelowHQ(uint32_t document) const;

    BaseContext* mStarBase;
    int32_t mStatus = STATUS_NUM;
    std::array<int32_t, kLastResults> mLastResults{};
    uint32_t mLastResultsCount = 0;
    protocol::Request mStartWarRequest{nullptr, false};
    protocol::Request mRatingRequest{nullptr, false};
    protocol::Request mStateRequest{nullptr, false};
    std::array<BaseInfo, MASSACRE_BASE_COUNT> mBases{};
    int32_t mSelectedBase = -1;
    uint32_t mFinishTime = 0;
    bool mCanJoin = true;
    uint32_t mCantJoinTime = 0;
    Text mStartUrl;
    Text mStateUrl;
    int32_t mCurrentDestroyPercent = 0;
    int32_t mBlueCredits = 0;
    uint32_t mResetProgressTime = 0;
};

class CorpMassacre final : public BaseMassacre {
public:
    static constexpr uint32_t kMaxCorporations = 6;

    struct Corporation {
        Text id;
        Text name;
        LogoInfo logo;
        uint32_t totalDamage = 0;
        uint32_t membersCount = 0;
    };

    explicit CorpMassacre(BaseContext* starBase);

    void loadAttackModeData(const game_logic::profile_data::ProfileData& profile);
    void requestMassacreRating(const char* corporationId);
    bool applyStateAnswer(const void* data, uint32_t size) override;

    const char* playerCorporationId() const { return mPlayerCorporationId.c_str(); }
    const char* getPlayerRole() const;
    // The own corporation record's id and role as the scripts change them.
    void setPlayerCorporationId(const char* id) { mPlayerCorporationId = id; }
    void setPlayerRole(const char* role) { mPlayerRole = role; }
    int32_t getMembersCount() const;
    int32_t corporationsCount() const { return static_cast<int32_t>(mCorporationsCount); }
    // Index -1 is an empty corporation; null for any other index outside the list.
    const Corporation* getCorporation(int32_t index) const;
    bool isUnitAvailable(int32_t type) const;
    bool isTechAvailable(int32_t type) const;
    bool isHeroAvailable(int32_t type) const;
    bool isNeedCorp() const { return mPlayerCorporationId.empty(); }
    bool isNeedUpgradeHQ() const;
    bool isDisabled() const { return isNeedCorp() || isNeedUpgradeHQ(); }

    // The "corp_massacre" document.
    static float configRewardBonus(int32_t place);
    static int32_t getInfo_minHQLevel();

private:
    void onStateAnswered(const GSResponseInfo& info) override;
    template <class Army>
    void loadArmy(const Army& army);

    std::array<Corporation, kMaxCorporations> mCorporations{};
    uint32_t mCorporationsCount = 0;
    Text mPlayerCorporationId;
    Text mPlayerRole;
    std::vector<int32_t> mAvailableUnits;
    std::vector<int32_t> mAvailableTechs;
    std::vector<int32_t> mAvailableHeroes;
};

class PlayerMassacre final : public BaseMassacre {
public:
    static constexpr uint32_t kMaxPlayers = 6;
    static constexpr int32_t kRankCount = 20;

    struct Player {
        Text id;
        Text name;
        uint32_t totalDamage = 0;
        int32_t rank = 0;
        bool isGold = false;
        uint32_t medals = 0;
        int32_t strongestTopPlace = 0;
        int32_t strongestTopCountryPlace = 0;
        bool isTutor = false;
        bool isTutorComplete = false;
    };

    explicit PlayerMassacre(BaseContext* starBase);

    void loadAttackModeData(const game_logic::profile_data::ProfileData& profile);
    bool applyStateAnswer(const void* data, uint32_t size) override;

    int32_t playersCount() const { return static_cast<int32_t>(mPlayersCount); }
    // Index -1 is an empty player; null for any other index outside the list.
    const Player* getPlayer(int32_t index) const;
    bool isNeedUpgradeHQ() const;
    bool isDisabled() const { return isNeedUpgradeHQ(); }

    // The "massacre" document.
    static float configRewardBonus(int32_t place);
    static int32_t getInfo_minHQLevel();

private:
    void onStateAnswered(const GSResponseInfo& info) override;

    std::array<Player, kMaxPlayers> mPlayers{};
    uint32_t mPlayersCount = 0;
};

// The reward bonus in percent of a coefficient: round(c x 100) - 100, half away from zero.
int32_t massacreRewardBonusPercent(float coefficient);

}  // namespace gameAPI
