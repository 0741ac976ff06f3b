#pragma once
// The event missions of a periodical event's base: at most three active at a time, each
// paying event points when complete; the points buy the event's reward track in order.
// Loaded once with the event base and advanced by the base's building, mining and
// purchase events. Main thread only.

#include <cstdint>
#include <vector>

#include "core/enum_list.h"
#include "core/live_object.h"

namespace game_logic::profile_data {
class ProfileData;
}
namespace game_logic::missions {
class EventMission;
}

namespace gameAPI {

class BaseContext;

// Scripts hold it by checked handle: one kept past its base is refused.
class EventMissions : public LiveObject {
public:
    enum Event : int32_t { emTitanBought = 5, emEnergyBought = 6, emBuildingLevel = 10 };
    enum MissionType : int32_t { dmCollectTitan = 5, dmCollectEnergy = 6, dmAnyBuildingBuildOrUpgrade = 10 };
    enum State : int32_t { msInactive = 0, msActive = 1, msComplete = 2 };
#define QUV_MISSION_NOTIFICATIONS(X) X(NOTIFICATION_NEW, 0) X(NOTIFICATION_DONE, 1)
    enum NotificationType : int32_t { QUV_MISSION_NOTIFICATIONS(QUV_ENUMERATOR) };
    static constexpr int32_t kMaxActive = 3;
    // What the base reports: the building type (57 for none), the amount, and a value the
    // event missions do not read.
    struct Info {
        int32_t buildingType;
        int32_t count;
        int32_t level;
    };
    struct Mission {
        int32_t counter = 0;
        int32_t oldCounter = 0;
        int32_t required = 0;
        int32_t buildingLevel = 0;
        int32_t buildingType = 57;
        int32_t type = 0;
        int32_t state = msInactive;
        int32_t rewardPoints = 0;
        bool isNew = false;
    };
    struct Notification {
        int32_t type = 0;
        int32_t missionId = 0;
    };

    // The event base's missions, notifications and points, then its reward track.
    void load(const game_logic::profile_data::ProfileData& profile, BaseContext* starBase);
    void onBuildingEvent(int32_t event, const Info& info);

    // Script entries.
    void setMissionsSeen();
    void clearNotifications();
    void useSavedPoints();

    const std::vector<Mission>& getMissions() const { return mMissions; }
    const Mission* getMission(uint32_t index) const;
    int32_t missionsCount() const { return static_cast<int32_t>(mMissions.size()); }
    const std::vector<Notification>& getNotifications() const { return mNotifications; }
    int32_t notificationsCount() const { return static_cast<int32_t>(mNotifications.size()); }
    // Outside the list: 2 (neither kind) and -1.
    int32_t getNotificationType(uint32_t index) const;
    int32_t getNotificationMissionId(uint32_t index) const;
    int32_t getPoints() const { return mPoints; }
    int32_t getSavedPoints() const { return mSavedPoints; }

private:
    void loadMission(const game_logic::missions::EventMission& info, Mission& mission);
    // The base's buildings of the mission's type at its level or above, 0..required.
    int32_t qualifyingBuildings(const Mission& mission) const;
    // True when the event completes the mission.
    bool check(Mission& mission, int32_t event, const Info& info);
    void complete(size_t index);
    // The mission types the active missions count, one bit each.
    void noteCountedEvents();
    void activateNext();
    // Buys the track's entries in order while the points cover the next one.
    void collectRewards();

    BaseContext* mStarBase = nullptr;
    std::vector<Mission> mMissions;
    std::vector<Notification> mNotifications;
    int32_t mPoints = 0;
    uint32_t mCountedEvents = 0;
    int32_t mSavedPoints = 0;
};

}  // namespace gameAPI
