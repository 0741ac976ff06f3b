#pragma once
// The player's missions by level with their timers: loaded from the profile, asked anew
// from the server when a timer runs out, and told of what the player builds and collects.

#include <cstdint>
#include <memory>

#include "core/containers/simple_array.h"
#include "missions.pb.h"

struct GSRequest;

namespace gameAPI {

class Missions {
public:
    enum State : int32_t { msInactive = 0, msActive, msComplete };
    enum Event : int32_t { meCollectTitan = 5, meCollectEnergy = 6, meBuildingLevel = 10 };
    struct Entry {
        int32_t state = msInactive;
        int32_t secondsToNew = 0;
    };
    static constexpr unsigned kMaxLevels = 4;

    ~Missions();
    void load(const google::protobuf::RepeatedPtrField<game_logic::missions::MissionLevel>& levels, int64_t now);
    bool isLoaded() const { return mLoaded; }
    simple_array<Entry, kMaxLevels>& getEntries() { return mEntries; }
    // Asks the server for new missions unless a request is already out.
    void requestMissions();
    bool isRequestPending() const { return *mRequest != nullptr; }
    void onMissionEvent(int32_t event, int32_t value);

private:
    bool mLoaded = false;
    simple_array<Entry, kMaxLevels> mEntries;
    // Shared with the request's completion, which may come after the missions are gone.
    std::shared_ptr<GSRequest*> mRequest = std::make_shared<GSRequest*>(nullptr);
};

}  // namespace gameAPI
