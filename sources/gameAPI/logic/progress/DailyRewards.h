#pragma once
// The daily rewards: a calendar of up to 30 days from the server, one day current at a
// time. The player claims the current day; after "update_time" the next one comes; past
// the last day a new calendar is asked for. A building day is paid only once the player
// builds that building, and its time running out does not move it on.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/enum_list.h"
#include "daily_rewards.pb.h"
#include "sources/gameAPI/logic/progress/WholeSeconds.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI {

class Module;
class BaseContext;

class DailyRewards {
public:
#define QUV_DAILY_REWARD_KINDS(X)    \
    X(drResources, 1)                \
    X(drModule, 2)                   \
    X(drUnits, 3)                    \
    X(drBuilding, 4)                 \
    X(drUnitProductionAccelerate, 5) \
    X(drBoost, 6)
    enum Kind : int32_t { QUV_DAILY_REWARD_KINDS(QUV_ENUMERATOR) drTypes };
#define QUV_DAILY_REWARD_DAY_STATES(X) X(dsCanTake, 0) X(dsTaken, 1) X(dsProcessing, 2) X(dsNotAvailable, 3)
    enum DayState : int32_t { QUV_DAILY_REWARD_DAY_STATES(QUV_ENUMERATOR) };
    static constexpr unsigned kMaxDays = 30;
    static constexpr unsigned kMaxItems = 3;
    static constexpr const char* kPath = "/proto_gs_api/star_base/owner/update_daily_rewards";

    struct Item {
        Item();
        ~Item();
        Item(Item&&) noexcept;
        Item& operator=(Item&&) noexcept;
        int32_t kind = 0;
        int32_t subType = 0;
        std::unique_ptr<Module> module;
        int32_t boostType = 7;
        int32_t boostTarget = -1;
        int32_t moduleTier = 0;
        int32_t count = 0;
        int32_t percent = 0;
    };
    struct AdvisorResource {
        int32_t type = 0;
        int32_t count = 0;
    };
    struct Day {
        std::vector<Item> items;
        int32_t state = dsNotAvailable;
        int32_t crystals = 0;
        int32_t antimatter = 0;
        int32_t advisorCrystals = 0;
        std::vector<AdvisorResource> advisorResources;
        bool isCurrent = false;
        bool hasBuilding() const;
    };

    explicit DailyRewards(BaseContext* starBase = nullptr);
    ~DailyRewards();
    DailyRewards(const DailyRewards&) = delete;
    DailyRewards& operator=(const DailyRewards&) = delete;
    void setStarBase(BaseContext* starBase) { mStarBase = starBase; }

    // The calendar from the profile's fields or from an answer: the same rules.
    void load(const game_logic::daily_rewards::DailyRewards& calendar);
    void load(uint32_t resetTime, uint32_t currentDay,
              const google::protobuf::RepeatedPtrField<game_logic::daily_rewards::DailyReward>& days);
    // A completed answer's body; false (nothing changed) when it does not parse.
    bool applyAnswer(const void* data, uint32_t size);

    bool isValid() const { return mValid; }
    // Kept for the star base's per-second update: runs only while a calendar is loaded.
    bool isActive() const { return mValid; }
    int32_t getDaysCount() const { return static_cast<int32_t>(mDays.size()); }
    // Null (asserted) outside the calendar.
    const Day* getDay(uint32_t day) const;
    const Item* getRewardItem(uint32_t day, uint32_t item) const;
    int32_t getAdvisorResourceWSCount(uint32_t day, int32_t type) const;
    int32_t getCurrentDay() const { return mCurrentDay; }
    int32_t getUpdateTableRemainingTime() const { return mTimeToUpdate; }
    int32_t getResetRewardsTime() const { return mResetRewardsTime; }
    bool checkCanTakeCurrentDay() const;

    void claimReward(uint32_t day);
    void onBuildBuilding(int32_t buildingType);
    void update(float elapsed);
    void requestDailyRewards();
    bool isRequestPending() const { return mRequest.isPending(); }

    // Protocol building type to the game's: one less below 38, the same from 38 on.
    static int32_t buildingTypeOfProto(int32_t value);

private:
    void clear();
    void loadDay(const game_logic::daily_rewards::DailyReward& message, Day& day);
    void collectDay(uint32_t day);
    void advance();
    void requestFailed();
    void retryOver();
    template <class List>
    friend void requestList(List& list, protocol::Request& request, const char* path, const char* failedText,
                            const char* startCheck, const char* caller);
    static int32_t updateTimeSeconds();

    BaseContext* mStarBase = nullptr;
    std::vector<Day> mDays;
    int32_t mResetRewardsTime = 0;
    int32_t mTimeToUpdate = 0;
    WholeSeconds mSeconds;
    int32_t mCurrentDay = 0;
    bool mValid = false;
    bool mDayReached = false;
    protocol::Request mRequest{nullptr};
    // Wait before retrying a failed calendar request; doubles up to "update_time".
    int32_t mRetryDelay = 0;
    // Module prizes whose inventory refresh could not start yet (one already ran).
    int32_t mPendingModules = 0;
};

}  // namespace gameAPI
