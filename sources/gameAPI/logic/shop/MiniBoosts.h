#pragma once
// The active mini boosts of a base (at most 32): each with its key, value and end time;
// the base's update removes the expired ones.

#include <cstdint>

#include "core/containers/simple_array.h"
#include "mini_boosts.pb.h"

namespace gameAPI {

class BaseContext;

class MiniBoosts {
public:
    struct Key {
        int32_t paramType;
        int32_t subType;
        bool operator==(const Key& o) const { return paramType == o.paramType && subType == o.subType; }
    };
    struct Entry {
        Key key{-1, -1};
        int32_t count = 0;
        int32_t value = 0;  // percent
        int32_t priceBase = 0;
        uint32_t endTime = 0;
    };
    static constexpr unsigned kCapacity = 32;

    // In attack and replay the defender's boosts come from the profile and the attacker's
    // from the attack data; otherwise all of the profile's.
    void load(const google::protobuf::RepeatedPtrField<game_logic::mini_boosts::MiniBoost>& boosts,
              const google::protobuf::RepeatedPtrField<game_logic::mini_boosts::MiniBoost>* attackerBoosts = nullptr);
    // Buys (paid) or grants a boost: a new entry, or more time for the active one. A new
    // boost that the full list cannot hold is refused before anything is paid.
    bool buy(BaseContext& starBase, const Key& key, bool paid);
    const Entry* find(const Key& key) const;
    // The active boost's value or end time; 0 when none is active.
    int32_t getActiveValue(const Key& key) const;
    int32_t getActiveEndTime(const Key& key) const;
    // A capacity boost (`paramType` 0) that starts or ends: the star ports recount their places.
    static void refreshCapacity(BaseContext& starBase, int32_t paramType);

    // The "mini_boosts" document's values of a boost.
    // The configured duration in seconds; 0 without one.
    static int32_t getDuration(const Key& key);
    // Whole hours of the duration.
    static int32_t getDurationHours(const Key& key) { return getDuration(key) / 3600; }
    // The first level's value; 0 (asserted) without one.
    static int32_t getValue(const Key& key);
    // The crystal price of a level; 0 without one.
    static int32_t getPrice(const Key& key, int32_t level);
    static int32_t getPriceOfFirstLevel(const Key& key) { return getPrice(key, 0); }
    static int32_t getMinHQLevel();
    bool add(const Entry& entry);
    simple_array<Entry, kCapacity>& getEntries() { return mEntries; }
    // The parameter key of a mini boost type of the wire; (7, -1), asserted, for none.
    static Key keyOfType(int32_t protoType);

private:
    simple_array<Entry, kCapacity> mEntries;
};

// A boost's wire type (1..23), its key and its name in the "mini_boosts" document.
struct MiniBoost {
    // Writes the key of `protoType`; a type without a target leaves the key's target as it
    // is. False (asserted) for a type outside 1..23, with `key` unchanged.
    static bool fromProtoType(int32_t protoType, MiniBoosts::Key& key);
    // -1 (asserted) for a key outside the table.
    static int32_t toProtoType(const MiniBoosts::Key& key);
    // "" (asserted) for a type outside 1..23.
    static const char* getName(int32_t protoType);
};

}  // namespace gameAPI
