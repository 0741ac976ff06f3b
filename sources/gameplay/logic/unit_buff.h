#pragma once
// A temporary effect on a unit: armour that absorbs damage, invulnerability, or a bonus the
// unit's script applies. Plain data with a reference count, so several holders (a
// technology, a hero ability) can hold the same type on one unit; slot i of a unit only
// ever holds type i.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sources/gameplay/battle/step_hash.h"

namespace BuffType {
enum Type : int32_t {
    kineticArmor = 0,
    moveSpeed = 1,
    attackDPS = 2,
    attackRange = 3,
    invulnerability = 4,
    healthRecover = 5,
    kineticArmorHeroAbility = 6,
    NUM = 7,  // also an empty slot
};
}  // namespace BuffType

using UnitBuffType = BuffType::Type;

class UnitBuff {
public:
    // Takes one more reference with `value` and `time` (they replace the earlier holder's);
    // true when this is the first reference. Nothing (false) when both are below 0.001.
    bool add(int32_t type, float value, float time);
    // Drops one reference; true when it was the last and the slot is empty now. False,
    // logged, when the slot holds none.
    bool destroy();

    bool isHeld() const { return mRefs > 0; }
    float getTime() const { return mTime; }
    void setTime(float time) { mTime = time; }
    float getValue() const { return mValue; }
    void setValue(float value) { mValue = value; }
    float getMaxValue() const { return mMaxValue; }
    int32_t getType() const { return mTypeID; }
    int32_t getRefs() const { return mRefs; }

    // Whether the slot holds exactly what an unused one does, to the bit.
    bool isBlank() const {
        static constexpr UnitBuff kBlank{};
        return std::memcmp(this, &kBlank, sizeof(UnitBuff)) == 0;
    }
    void hash(battle::StepHash& h) const {
        const uint64_t words[] = {battle::StepHash::pair(mTime, mValue), battle::StepHash::pair(mMaxValue, mTypeID),
                                  static_cast<uint32_t>(mRefs)};
        h.add(words, 3);
    }

private:
    float mTime = 0.f;
    float mValue = 0.f;
    float mMaxValue = 0.f;
    int32_t mTypeID = BuffType::NUM;
    int32_t mRefs = 0;
};
// isBlank() compares the bytes: the five fields fill them, with no padding.
static_assert(sizeof(UnitBuff) == 5 * 4 && std::is_trivially_copyable_v<UnitBuff>);
