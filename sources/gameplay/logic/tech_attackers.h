#pragma once
// Technologies that help the attacking units: the kinetic armor, the fury, the energy
// shield and the nano heal give units in their area a buff; the teleport opens a spot
// where the attacker may land units. In defense mode the nano heal repairs buildings.
//
// A unit is in the area when its squared distance to the technology is below the squared
// range. A pass visits the units, then the heroes (so each hero twice).

#include <cstdint>
#include <vector>

#include "core/plist/plist.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_update_logic.h"
#include "sources/gameplay/logic/unit_update_logic.h"

namespace techs_logic {

// The units a technology holds a buff on, by uid. Every uid a battle gives fits (uids run
// from 10000 and fit 16 bits), so no unit is left out for want of room.
class AffectedUnits {
public:
    // The highest index a unit uid gives.
    static constexpr int32_t kMaxIndex = 65535 - 10000;

    bool test(int32_t uid) const;
    // False, asserted and logged, for a uid that names no registered unit.
    bool set(int32_t uid, bool affected);
    void clear() { mFlags.clear(); }
    // The marked uids, in order.
    std::vector<int32_t> uids() const;
    void hash(battle::StepHash& h) const;

private:
    std::vector<uint8_t> mFlags;
};

// The technologies that change the attacking units through a buff.
class TechUpdateLogicForAttackers : public TechUpdateLogic {
public:
    explicit TechUpdateLogicForAttackers(GamePosition* position) : TechUpdateLogic(position) {}
    void hash(battle::StepHash& h) const override;

    // Takes `buffType` off every marked unit that is still alive, then clears the marks.
    void removeBuffs(int32_t buffType);
    // Calls fn(unit) for every registered unit in registry order, then for every hero in
    // the heroes' order. Heroes are registered units too, so each hero comes twice in one
    // pass: healed twice a tick, two places of a shield, as the rules of the battle have it
    // (a replay shown elsewhere and the server's account of a battle count so).
    template <class Fn>
    static void forEachUnitAndHero(Fn&& fn) {
        // The counts are read anew: a script call may remove a unit.
        for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i)
            if (UnitUpdateLogic* unit = UnitUpdateLogic::getUnit(i)) fn(*unit);
        for (int32_t i = 0; i < HeroUpdateLogic::getHeroCount(); ++i)
            if (UnitUpdateLogic* hero = HeroUpdateLogic::getHero(i)) fn(*hero);
    }
    const AffectedUnits& affected() const { return mAffected; }

protected:
    // Whether the attacking unit may take an attacker technology's buff now: null, a
    // defending unit and a hacked hero are passed over.
    static bool isCandidate(const UnitUpdateLogic* unit);
    bool isInArea(const UnitUpdateLogic& unit) const;
    // One pass of an area buff over the candidates: an alive one in the area goes to
    // enter(unit, uid), an alive one marked outside it loses `buffType` and its mark, a
    // rising one loses its mark.
    template <class Enter>
    void updateAreaBuff(int32_t buffType, Enter&& enter) {
        forEachUnitAndHero([&](UnitUpdateLogic& unit) {
            if (!isCandidate(&unit)) return;
            const int32_t uid = unit.getUID();
            if (unit.getState() == UnitUpdateLogic::stateAlive) {
                if (isInArea(unit)) {
                    enter(unit, uid);
                } else if (mAffected.test(uid)) {
                    unit.removeBuff(buffType);
                    mAffected.set(uid, false);
                }
            } else if (unit.getState() == UnitUpdateLogic::stateRising) {
                mAffected.set(uid, false);
            }
        });
    }

    AffectedUnits mAffected;
};

// The unit's share of a technology's effect from the level's "rates": flying unit types
// "fly_units_rate", the others "groud_units_rate", tanks and killers
// "ground_heroes_rate", healers "fly_heroes_rate"; 1 when missing.
float unitRate(plist::Elem rates, UnitUpdateLogic& unit);

class KineticArmorUpdateLogic : public TechUpdateLogic {
public:
    explicit KineticArmorUpdateLogic(GamePosition* position) : TechUpdateLogic(position) {}
    void setLevel(int32_t level) override;
    void start() override;
    int32_t getTechType() const override { return ttKineticArmor; }
};

class FuryUpdateLogic : public TechUpdateLogicForAttackers {
public:
    explicit FuryUpdateLogic(GamePosition* position) : TechUpdateLogicForAttackers(position) {}
    ~FuryUpdateLogic() override;
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    int32_t getTechType() const override { return ttFury; }
    void hash(battle::StepHash& h) const override;
    float getDamagePerSecond() const { return mDps; }

private:
    float mDps = 0.f;
};

class EnergyShieldUpdateLogic : public TechUpdateLogicForAttackers {
public:
    explicit EnergyShieldUpdateLogic(GamePosition* position) : TechUpdateLogicForAttackers(position) {}
    ~EnergyShieldUpdateLogic() override;
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    int32_t getTechType() const override { return ttEnergyShield; }
    void hash(battle::StepHash& h) const override;
    int32_t getCapacity() const { return mCapacity; }

private:
    int32_t mCapacity = 0;
};

// In an attack every nano heal gives the units in its area the heal buff, and one of them,
// the newest still living, heals every unit holding it once a second with its own numbers.
// In defense mode it repairs the buildings in its area every step.
class NanoHealUpdateLogic : public TechUpdateLogicForAttackers {
public:
    // Copies the current star base's defense-mode flag for its whole life.
    explicit NanoHealUpdateLogic(GamePosition* position);
    ~NanoHealUpdateLogic() override;
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    int32_t getTechType() const override { return ttNanoHeal; }
    void hash(battle::StepHash& h) const override;

    float getHealthPerSecond() const { return mHps; }
    bool isDefenseMode() const { return mDefenseMode; }
    float getRepairPercentPerSecond() const { return mRepairPercentPerSecond; }
    // The nano heal whose ticks heal now; null when none lives.
    static NanoHealUpdateLogic* getCurrent();
    // Seconds to the next heal tick.
    static float getHealClock();

private:
    void updateBuffs();
    void healTick(float dt);
    void repair(float dt);
    void leaveHealers();

    float mHps = 0.f;
    bool mDefenseMode;
    float mRepairPercentPerSecond = 0.f;
};

// A spot where the attacker may land units while its capacity lasts. Started teleports
// form the teleport list that the battle input reads.
class TeleportUpdateLogic : public TechUpdateLogic {
public:
    explicit TeleportUpdateLogic(GamePosition* position) : TechUpdateLogic(position) {}
    ~TeleportUpdateLogic() override;
    void setLevel(int32_t level) override;
    bool onUpdate(float dt) override;
    void start() override;
    void end() override;
    void forceEnd() override;
    int32_t getTechType() const override { return ttTeleport; }
    void hash(battle::StepHash& h) const override;

    int32_t getCapacityLeft() const { return mCapacityLeft; }
    void setCapacityLeft(int32_t capacity) { mCapacityLeft = capacity; }
    int32_t getCapacity() const { return mCapacity; }
    bool isActive() const { return mActive; }
    bool isRemoved() const { return mRemoved; }
    // The map's placement test for a teleport of `radius` at `cell`.
    static bool isCanPlaceTeleportHere(glm::vec2 cell, float radius);

    // The started teleports, in order of start.
    static int32_t getTeleportCount();
    static TeleportUpdateLogic* getTeleport(int32_t index);
    // The square of the range of the teleport started last; it holds for every teleport.
    static float getTeleportRadius();

    // The teleport a spawn of `places` at `cell` goes through: the first whose reach covers
    // the cell and that has room for them, else the last that covers it (`hasRoom` false);
    // null when none covers it. The battle input and the replay of its spawns ask alike.
    static TeleportUpdateLogic* findFor(glm::vec2 cell, int32_t places, bool* hasRoom);
    // A spawn through the teleport takes `places` of its capacity, which its script shows;
    // with `endWhenFull` it is forced to end once none is left (a replay has that end in its
    // record).
    void takePlaces(int32_t places, bool endWhenFull);

private:
    int32_t mCapacityLeft = 0;
    int32_t mCapacity = 1;
    bool mRemoved = false;
    bool mActive = true;
};

// Places the battle input's current spawn choice needs: a unit type 0..99 its places at
// level 1, 101 the mercenary army's, 1000 and above 1, anything else 0.
int32_t placesForSpawnChoice(int32_t choice);

}  // namespace techs_logic
