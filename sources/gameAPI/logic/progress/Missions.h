#pragma once
// The player's daily missions: up to four, one per slot, sorted by level. The server hands
// them down; the client counts their progress from what happens on the base, pays their
// rewards and, once a slot's pause is over, asks the server for the next list.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "core/enum_list.h"
#include "missions.pb.h"
#include "sources/gameAPI/logic/progress/WholeSeconds.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI {

class BaseContext;

class Missions {
public:
#define QUV_MISSION_STATES(X) X(msInactive, 0) X(msActive, 1) X(msComplete, 2)
    enum State : int32_t { QUV_MISSION_STATES(QUV_ENUMERATOR) };
#define QUV_MISSION_TYPES(X)             \
    X(dmAttackAlienBase, 1)              \
    X(dmDestroyAlienBase, 2)             \
    X(dmStealTitan, 3)                   \
    X(dmStealEnergy, 4)                  \
    X(dmCollectTitan, 5)                 \
    X(dmCollectEnergy, 6)                \
    X(dmWarGamesPositionUpperOrEqual, 7) \
    X(dmDuelVictory, 8)                  \
    X(dmDuelParticipate, 9)              \
    X(dmAnyBuildingBuildOrUpgrade, 10)
    enum Type : int32_t { QUV_MISSION_TYPES(QUV_ENUMERATOR) dmTypes };
    // The names the base's callers use.
    enum Event : int32_t {
        meCollectTitan = dmCollectTitan,
        meCollectEnergy = dmCollectEnergy,
        meBuildingLevel = dmAnyBuildingBuildOrUpgrade
    };
    static constexpr int32_t kNoHeroCards = 3;
    static constexpr unsigned kMaxMissions = 4;
    static constexpr const char* kPath = "/proto_gs_api/star_base/owner/update_missions";

    struct Mission {
        int32_t level = 0;
        int32_t timeLeft = 0;
        int32_t counter = 0;
        int32_t oldCounter = 0;
        int32_t required = 0;
        int32_t optionalTarget = 0;
        int32_t type = 0;
        int32_t state = msInactive;
        bool isNew = false;
        int32_t rewardCrystals = 0;
        int32_t rewardHeroCardsType = kNoHeroCards;
        int32_t rewardHeroCardsCount = 0;
    };

    explicit Missions(BaseContext* starBase = nullptr);
    ~Missions();
    Missions(const Missions&) = delete;
    Missions& operator=(const Missions&) = delete;
    void setStarBase(BaseContext* starBase) { mStarBase = starBase; }

    // The profile's list or an answer's: the first four, sorted by level. Pauses count
    // from `now` (server seconds).
    void load(const google::protobuf::RepeatedPtrField<game_logic::missions::MissionLevel>& levels, int64_t now);
    // A completed answer's body; false (nothing changed) when it does not parse.
    bool applyAnswer(const void* data, uint32_t size);

    bool isValid() const { return mValid; }
    bool isLoaded() const { return mValid; }
    uint32_t getCount() const { return mMissions.size(); }
    // Null outside the list.
    const Mission* getMission(uint32_t index) const { return index < mMissions.size() ? &mMissions[index] : nullptr; }

    void onMissionEvent(int32_t type, int32_t value);
    void claimReward(uint32_t index);
    void abortMission(uint32_t index);
    void setMissionsSeen();
    // The per-second countdown of the pauses; asks for new missions when one is over.
    void update(float elapsed);
    // Asks the server for new missions unless a request is already out.
    void requestMissions();
    bool isRequestPending() const { return mRequest.isPending(); }

    // The pause after a mission of that level ("update_time" of its level, 24 h without).
    static int32_t updateTimeSeconds(int32_t level);

private:
    void reset(Mission& mission);
    void requestFailed();
    void retryOver();
    template <class List>
    friend void requestList(List& list, protocol::Request& request, const char* path, const char* failedText,
                            const char* startCheck, const char* caller);
    // Rebuilt whenever a state changes: the base reports many events no mission counts.
    void refreshCounting();

    BaseContext* mStarBase = nullptr;
    simple_array<Mission, kMaxMissions> mMissions;
    bool mValid = false;
    // Bit t set: an active mission of type t counts events.
    uint32_t mCounting = 0;
    protocol::Request mRequest{nullptr};
    // After a failed request: the wait before the next one, and what is left of it.
    int32_t mRetryDelay = 0;
    int32_t mRetryIn = 0;
    WholeSeconds mSeconds;
};

}  // namespace gameAPI
