#pragma once
// The player's view of a corporate war: its stage and timers, the corporations at war
// with their logos and damage, the chests, the last results, the ten bases of a war
// attack and the switches of the war screens. Every star base owns one. It sends the
// start, state and rating requests of the war mode and reads their answers; the scripts
// hear of them through the current base's handlers. Main thread only.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/live_object.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/LogoInfo.h"
#include "sources/gameAPI/protocol/request.h"

namespace game_logic::corporation_war {
class CorporationWarState;
}
namespace game_logic::profile_data {
class ProfileData;
}

namespace gameAPI {

class BaseContext;

// Scripts hold it by checked handle, so that one kept past its base is refused.
class CorporateWars : public LiveObject {
public:
#define QUV_CORPORATE_WAR_STATUSES(X) \
    X(FAIL_RESULTS, -1)               \
    X(NO_ACTIVE, 0)                   \
    X(QUALIFICATION, 1)               \
    X(WAITING, 2)                     \
    X(WAR, 3)                         \
    X(WAITING_RESULTS, 4)
    enum Status : int32_t { QUV_CORPORATE_WAR_STATUSES(QUV_ENUMERATOR) STATUS_NUM = 5 };
    static constexpr int32_t BASE_COUNT = 10;
    static constexpr unsigned kMaxCorporations = 4;
    static constexpr unsigned kMaxChests = 10;
    static constexpr unsigned kMaxLastResults = 3;
    static constexpr unsigned kTextCapacity = 128;  // 127 characters and the terminator

    using Text = simple_string<kTextCapacity>;

    struct Corporation {
        Text id;
        Text name;
        CorporationLogoInfo logo;
        uint32_t totalDamage = 0;
        uint32_t membersCount = 0;
    };
    struct WarBaseInfo {
        uint32_t destroyPercent = 0;
        bool selected = false;
    };
    struct WarChestInfo {
        int32_t chestType = 0;
        int32_t chestCount = 0;
    };

    static constexpr const char* kStartWarUrl = "proto_gs_api/corporation_war_v2/start_war";
    static constexpr const char* kWarStateUrl = "proto_gs_api/corporation_war_v2/war_state";
    static constexpr const char* kWarRatingUrl = "proto_gs_api/corporation_war_v2/war_rating";

    explicit CorporateWars(BaseContext* starBase);
    ~CorporateWars();
    CorporateWars(const CorporateWars&) = delete;
    CorporateWars& operator=(const CorporateWars&) = delete;

    // The star base calls it once its profile answer is applied.
    void loadAttackModeData(const game_logic::profile_data::ProfileData& profile);

    // Each is dropped while a request of its kind is in flight.
    void requestStartWar();
    void requestWarStatus();
    void requestWarRating(const char* corporationId);
    bool isStartWarPending() const { return mStartWarRequest.isPending(); }
    bool isStatusPending() const { return mStateRequest.isPending(); }
    bool isRatingPending() const { return mRatingRequest.isPending(); }

    // Applies a state answer; false (state kept) when the bytes do not parse.
    bool applyStateAnswer(const void* data, uint32_t size);
    void applyState(const game_logic::corporation_war::CorporationWarState& state);

    int32_t getStatus() const { return mStatus; }
    int32_t getLastWarResultsCount() const { return static_cast<int32_t>(mLastResults.size()); }
    int32_t getLastWarResult(int32_t index) const;
    uint32_t getDestroyPercent(int32_t index) const;
    void selectBaseForAttack(int32_t index);
    int32_t selectedBase() const { return mSelectedBase; }
    int32_t corporationsCount() const { return static_cast<int32_t>(mCorporations.size()); }
    // -1 gives the failed-qualification corporation; null for any index outside the list
    // (below -1 also a logged error).
    const Corporation* getCorporation(int32_t index) const;
    static const Corporation& failedQualification() { return sFailedQualification; }
    const char* playerCorporationId() const { return mPlayerCorporationId.c_str(); }
    const char* getPlayerRole() const;
    // The own corporation record's id and role as the scripts change them.
    void setPlayerCorporationId(const char* id) { mPlayerCorporationId = id; }
    void setPlayerRole(const char* role) { mPlayerRole = role; }
    uint32_t getMembersCount() const;
    int32_t rewardsCount() const { return static_cast<int32_t>(mChests.size()); }
    int32_t chestType(int32_t index) const;
    int32_t chestCount(int32_t index) const;
    uint32_t getFinishTime() const { return mFinishTime; }
    uint32_t getWaitingTime() const { return mWaitingTime; }
    bool canJoinWar() const { return mCanJoin; }
    int32_t getCantJoinTimer() const;
    bool isWar_2_Disabled() const { return mWar2Disabled; }

    // Process-wide switches of the war screens.
    static bool needTutorial() { return !sTutorialDone; }
    static void showInHUD() { sShowInHUD = true; }
    static bool needShowInHUD();
    static void qualificationFail(plist::Elem data);
    static bool isQualificationFail() { return sQualificationFailed; }
    static void resetQualificationFail() { sQualificationFailed = false; }
    static void warFinish() {}
    // Back to the program's start (tests).
    static void resetProcessState();

private:
    BaseContext* mStarBase;
    Text mPlayerCorporationId;
    Text mPlayerRole;
    simple_array<Corporation, kMaxCorporations> mCorporations;
    int32_t mStatus = STATUS_NUM;
    simple_array<int32_t, kMaxLastResults> mLastResults;
    protocol::Request mStartWarRequest{nullptr, false};
    protocol::Request mRatingRequest{nullptr, false};
    protocol::Request mStateRequest{nullptr, false};
    WarBaseInfo mBases[BASE_COUNT] = {};
    int32_t mSelectedBase = -1;
    uint32_t mFinishTime = 0;
    uint32_t mWaitingTime = 0;
    simple_array<WarChestInfo, kMaxChests> mChests;
    bool mWar2Disabled = false;
    bool mCanJoin = true;
    uint32_t mCantJoinTime = 0;

    static bool sQualificationFailed;
    static Corporation sFailedQualification;
    static bool sShowInHUD;
    static bool sTutorialDone;
};

}  // namespace gameAPI
