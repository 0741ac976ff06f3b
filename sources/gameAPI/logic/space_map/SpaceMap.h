#pragma once
// The galaxy map of the space bases the player has found: one point per player in one
// of eight sectors. The server sends the players with the profile; their places are the
// client's own, kept in "sm.plist" in the documents storage so that a point stays where
// it was between sessions. An attack on a space base keeps its own map, unplaced.
// A LiveObject, so that a script handle kept past its base is refused. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/live_object.h"

namespace google::protobuf {
template <typename T>
class RepeatedPtrField;
}
namespace game_logic::profile_data {
class SpaceMap;
}

namespace gameAPI {

class BaseContext;

class SpaceMap : public LiveObject {
public:
    static constexpr const char* kFileName = "sm.plist";
    static constexpr int32_t kNumSectors = 8;

    struct Item {
        std::string playerName;
        simple_string<64> playerId;
        int64_t expiredTimeStamp = 0;
        uint32_t antimatterCount = 0;
        simple_string<64> matchId;
        int32_t sectorId = 0;
        float posInSector[2] = {0.0f, 0.0f};
    };
    using Records = google::protobuf::RepeatedPtrField<game_logic::profile_data::SpaceMap>;

    explicit SpaceMap(BaseContext* starBase);
    virtual ~SpaceMap();
    SpaceMap(const SpaceMap&) = delete;
    SpaceMap& operator=(const SpaceMap&) = delete;

    // Appends the records' players; the own base also places them.
    bool load(const Records& records);

    // Null (asserted) outside the items.
    const Item* getItem(uint32_t index) const;
    int32_t getItemsCount() const { return static_cast<int32_t>(mItems.size()); }
    bool hasNewMapPointNotif() const { return mHasNewMapPointNotif; }
    // Clears the new-point flag and tells the server ("see_space_map") once.
    void sendGalaxyMapHaveSeen();
    // The id after the first item with this id, the last wrapping to the first; empty
    // (asserted) when no item has it.
    const char* getNextPlayerId(const char* playerId) const;

    // The name of a player's child in the file: the CRC-32 of the id, "%08x".
    static simple_string<9> pointKey(const char* playerId);

private:
    void placePoints();

    BaseContext* mStarBase;
    std::vector<Item> mItems;
    bool mHasNewMapPointNotif = false;
};

}  // namespace gameAPI
