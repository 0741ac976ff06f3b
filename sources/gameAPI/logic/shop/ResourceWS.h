#pragma once
// Resources kept outside the storages: cards, credits, VIP experience, duel tickets and
// hearts (types 0..54), with the card of each building, unit and technology.

#include <cstdint>
#include <vector>

#include "resources.pb.h"

namespace gameAPI {

class StarBase;

class ResourceWS {
public:
    static constexpr int32_t numResourceWSTypes = 55;
    static constexpr int32_t rwsVipExp = 51;
    static constexpr int32_t rwsDuelTicket = 52;

    explicit ResourceWS(StarBase* starBase) : mStarBase(starBase) {}

    void load(const google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage>& list);
    // Creates the item when missing; tells the base's script object.
    void add(int32_t type, uint32_t count);
    // False when the item is missing or holds less (nothing changes then).
    bool spend(int32_t type, uint32_t count);
    // 0 when absent.
    uint32_t getCount(int32_t type) const;

    // numResourceWSTypes when the type has no card.
    static int32_t getCardTypeForBuilding(int32_t buildingType);
    static int32_t getCardTypeForUnit(int32_t unitType);
    static int32_t getCardTypeForTech(int32_t techType);
    // The item's name in the game's texts ("" for a type out of range) and back
    // (numResourceWSTypes for an unknown name); both assert on a wrong argument.
    static const char* getResourceTypeNameWS(int32_t type);
    static int32_t getResourceTypeByNameWS(const char* name);

private:
    struct Item {
        int32_t type;
        uint32_t count;
    };
    Item* find(int32_t type);

    StarBase* mStarBase;
    std::vector<Item> mItems;
};

}  // namespace gameAPI
