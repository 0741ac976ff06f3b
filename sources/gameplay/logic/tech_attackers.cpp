#include "sources/gameplay/logic/tech_attackers.h"

#include <algorithm>
#include <limits>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/tech_battle_state.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/script_calls.h"

namespace techs_logic {
namespace {

using gameAPI::ScriptArg;

// Attack-mode nano heals still living, oldest first; the newest drives the heal ticks.
std::vector<NanoHealUpdateLogic*> gHealers;
float gHealClock = 1.f;

std::vector<TeleportUpdateLogic*> gTeleports;
float gTeleportRadius = 0.f;

constexpr int32_t kFirstUnitUid = static_cast<int32_t>(battle::kFirstUid);

void notifyAddBuff(const UnitUpdateLogic& unit, int32_t type, float value, float time) {
    const ScriptArg args[] = {ScriptArg::num(type), ScriptArg::num(value), ScriptArg::num(time)};
    gameplay::callLuaObjProc(unit.getScriptRef(), "onAddBuff", args, 3);
}

float moduleFactor(const gameAPI::Module* module, int32_t attribute) {
    if (!module || !module->hasAttribute(attribute)) return 1.f;
    return 1.f + static_cast<float>(gameAPI::Module::getStatValue("module_stat", attribute, module->getTier(),
                                                                  static_cast<int32_t>(module->getLevel()))) /
                     100.f;
}

plist::Elem ratesOf(int32_t techType, int32_t level) {
    return gameAPI::techs::getLevelInfo(techType, level).get("rates");
}

bool isFlyingUnitType(int32_t type) { return type == 4 || type == 5 || type == 7 || type == 8; }

}  // namespace

namespace detail {

void resetAttackerState() {
    gHealClock = 1.f;
    gTeleportRadius = 0.f;
}

void hashAttackerState(battle::StepHash& h) {
    // The heal ticks run outside replays only.
    if (h.withLiveOnly()) h.add(gHealClock);
    h.add(gTeleportRadius);
    h.add(static_cast<int32_t>(gHealers.size()));
    for (const NanoHealUpdateLogic* n : gHealers) h.add(n->getUID());
    h.add(static_cast<int32_t>(gTeleports.size()));
    for (const TeleportUpdateLogic* t : gTeleports) h.add(t->getUID());
}

}  // namespace detail

// AffectedUnits

bool AffectedUnits::test(int32_t uid) const {
    const int32_t index = uid - kFirstUnitUid;
    return index >= 0 && index < static_cast<int32_t>(mFlags.size()) && mFlags[static_cast<size_t>(index)] != 0;
}

bool AffectedUnits::set(int32_t uid, bool affected) {
    const int32_t index = uid - kFirstUnitUid;
    if (index < 0 || index > kMaxIndex) {
        QUV_ASSERT_MSG(index >= 0 && index <= kMaxIndex, "unit uid %d", uid);
        QUV_LOG_ERROR("techs_logic: the unit uid %d cannot carry a technology's effect\n", uid);
        return false;
    }
    const size_t i = static_cast<size_t>(index);
    if (i >= mFlags.size()) {
        if (!affected) return true;
        mFlags.resize(i + 1, 0);
    }
    mFlags[i] = affected ? 1 : 0;
    return true;
}

std::vector<int32_t> AffectedUnits::uids() const {
    std::vector<int32_t> out;
    for (size_t i = 0; i < mFlags.size(); ++i)
        if (mFlags[i]) out.push_back(kFirstUnitUid + static_cast<int32_t>(i));
    return out;
}

void AffectedUnits::hash(battle::StepHash& h) const {
    const std::vector<int32_t> marked = uids();
    h.add(static_cast<int32_t>(marked.size()));
    for (int32_t uid : marked) h.add(uid);
}

// TechUpdateLogicForAttackers

void TechUpdateLogicForAttackers::hash(battle::StepHash& h) const {
    TechUpdateLogic::hash(h);
    // The buffs are given and taken outside replays only.
    if (h.withLiveOnly()) mAffected.hash(h);
}

void TechUpdateLogicForAttackers::removeBuffs(int32_t buffType) {
    for (int32_t uid : mAffected.uids()) {
        for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i) {
            UnitUpdateLogic* unit = UnitUpdateLogic::getUnit(i);
            if (!unit || unit->getUID() != uid) continue;
            if (unit->getState() == UnitUpdateLogic::stateAlive) unit->removeBuff(buffType);
            break;
        }
    }
    mAffected.clear();
}

bool TechUpdateLogicForAttackers::isCandidate(const UnitUpdateLogic* unit) {
    return unit && unit->isEnemy() && !unit->isHacked();
}

bool TechUpdateLogicForAttackers::isInArea(const UnitUpdateLogic& unit) const {
    const GamePosition* p = unit.getPosition();
    if (!p) return false;
    return distanceSquaredTo(glm::vec2(p->x, p->y)) < mRange * mRange;
}

float unitRate(plist::Elem rates, UnitUpdateLogic& unit) {
    const char* key = nullptr;
    if (unit.isHero()) {
        const int32_t heroType = static_cast<const HeroUpdateLogic&>(unit).getHeroType();
        if (heroType == 0 || heroType == 1) {
            key = "ground_heroes_rate";
        } else if (heroType == 2) {
            key = "fly_heroes_rate";
        } else {
            QUV_ASSERT_AT(__FILE__, __LINE__, "Unknown hero :(");
            QUV_ASSERT_AT(__FILE__, __LINE__, "objectsGroup < numObjectsGroups");
            return 1.f;
        }
    } else {
        const int32_t type = unit.getUnitType();
        if (type < 0 || type > 9) {
            QUV_ASSERT_AT(__FILE__, __LINE__, "objectsGroup < numObjectsGroups");
            return 1.f;
        }
        key = isFlyingUnitType(type) ? "fly_units_rate" : "groud_units_rate";
    }
    return rates.get(key).getFloat(1.f);
}

// KineticArmorUpdateLogic

void KineticArmorUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    mEffectValue = gameAPI::techs::getShield(getTechType(), level);
}

void KineticArmorUpdateLogic::start() {
    if (isReplay()) return;
    const plist::Elem rates = ratesOf(getTechType(), mLevel);
    const float bonus = moduleFactor(getModule(), gameAPI::Module::aShieldCapacity);
    const float rangeSq = mRange * mRange;
    TechUpdateLogicForAttackers::forEachUnitAndHero([&](UnitUpdateLogic& unit) {
        if (unit.getState() != UnitUpdateLogic::stateAlive || !unit.isEnemy() || unit.isHacked()) return;
        const GamePosition* p = unit.getPosition();
        if (!p || !(distanceSquaredTo(glm::vec2(p->x, p->y)) < rangeSq)) return;
        const float value = unitRate(rates, unit) * bonus * mEffectValue;
        // A new armour replaces an older one.
        if (unit.hasBuff(BuffType::kineticArmor)) unit.removeBuff(BuffType::kineticArmor);
        unit.addBuff(BuffType::kineticArmor, value, mLiveTime);
        notifyAddBuff(unit, BuffType::kineticArmor, value, mLiveTime);
    });
}

// FuryUpdateLogic

FuryUpdateLogic::~FuryUpdateLogic() { removeBuffs(BuffType::attackDPS); }

void FuryUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    mDps = gameAPI::techs::getDps(getTechType(), level);
}

void FuryUpdateLogic::start() { battle::view().playSound("tech_area_loop"); }

bool FuryUpdateLogic::onUpdate(float) {
    if (isReplay()) return true;
    const plist::Elem rates = ratesOf(getTechType(), mLevel);
    const float bonus = moduleFactor(getModule(), gameAPI::Module::aDamage);
    updateAreaBuff(BuffType::attackDPS, [&](UnitUpdateLogic& unit, int32_t uid) {
        if (mAffected.test(uid) || !mAffected.set(uid, true)) return;
        const float value = unitRate(rates, unit) * bonus * mDps;
        const bool held = unit.hasBuff(BuffType::attackDPS);
        unit.addBuff(BuffType::attackDPS, value, 0.f);
        if (!held) notifyAddBuff(unit, BuffType::attackDPS, value, 0.f);
    });
    return true;
}

void FuryUpdateLogic::end() { removeBuffs(BuffType::attackDPS); }

void FuryUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForAttackers::hash(h);
    h.add(mDps);
}

// EnergyShieldUpdateLogic

EnergyShieldUpdateLogic::~EnergyShieldUpdateLogic() { removeBuffs(BuffType::invulnerability); }

void EnergyShieldUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    const float capacity = static_cast<float>(gameAPI::techs::getCapacity(getTechType(), level)) *
                           moduleFactor(getModule(), gameAPI::Module::aCapacity);
    mCapacity = static_cast<int32_t>(capacity);
    mLiveTime = mFullLiveTime = mLiveTime + moduleStat(gameAPI::Module::aShieldDuration) * 0.001f;
}

void EnergyShieldUpdateLogic::start() { battle::view().playSound("tech_area_loop"); }

bool EnergyShieldUpdateLogic::onUpdate(float) {
    if (isReplay()) return true;
    int32_t counted = 0;
    updateAreaBuff(BuffType::invulnerability, [&](UnitUpdateLogic& unit, int32_t uid) {
        if (!mAffected.test(uid) && counted < mCapacity && mAffected.set(uid, true)) {
            unit.addBuff(BuffType::invulnerability, 1.f, 0.f);
            notifyAddBuff(unit, BuffType::invulnerability, 1.f, 0.f);
        }
        ++counted;
    });
    return true;
}

void EnergyShieldUpdateLogic::end() { removeBuffs(BuffType::invulnerability); }

void EnergyShieldUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForAttackers::hash(h);
    h.add(mCapacity);
}

// NanoHealUpdateLogic

NanoHealUpdateLogic::NanoHealUpdateLogic(GamePosition* position)
    : TechUpdateLogicForAttackers(position), mDefenseMode(techs_logic::isDefenseMode()) {
    if (!mDefenseMode) gHealers.push_back(this);
}

NanoHealUpdateLogic::~NanoHealUpdateLogic() {
    leaveHealers();
    removeBuffs(BuffType::healthRecover);
}

void NanoHealUpdateLogic::leaveHealers() {
    auto it = std::find(gHealers.begin(), gHealers.end(), this);
    if (it != gHealers.end()) gHealers.erase(it);
}

NanoHealUpdateLogic* NanoHealUpdateLogic::getCurrent() { return gHealers.empty() ? nullptr : gHealers.back(); }

float NanoHealUpdateLogic::getHealClock() { return gHealClock; }

void NanoHealUpdateLogic::setLevel(int32_t level) {
    if (!mDefenseMode) {
        if (!applyLevel(level)) return;
        mHps = gameAPI::techs::getHps(getTechType(), level);
        return;
    }
    const Environment& env = detail::environment();
    const auto param = [&](const char* name, float def) {
        return env.defenseParam ? env.defenseParam(dttRepair, name, def) : def;
    };
    mRange = param("radius", 0.f);
    const float healTime = param("healTime", 3.1f);
    setLiveTime(healTime);
    mRepairPercentPerSecond = healTime > 0.f ? param("healPercent", 0.f) / healTime : 10.f;
}

void NanoHealUpdateLogic::start() { battle::view().playSound("tech_area_loop"); }

bool NanoHealUpdateLogic::onUpdate(float dt) {
    if (isReplay()) return true;
    if (mDefenseMode) {
        repair(dt);
        return true;
    }
    updateBuffs();
    // The newest living nano heal drives the ticks: one that ended or was removed hands
    // them to the next, whatever uids the scripts gave.
    if (getCurrent() == this) healTick(dt);
    return true;
}

void NanoHealUpdateLogic::updateBuffs() {
    updateAreaBuff(BuffType::healthRecover, [&](UnitUpdateLogic& unit, int32_t uid) {
        if (mAffected.test(uid) || !mAffected.set(uid, true)) return;
        const float forever = std::numeric_limits<float>::infinity();
        unit.addBuff(BuffType::healthRecover, 0.f, forever);
        notifyAddBuff(unit, BuffType::healthRecover, 0.f, forever);
    });
}

void NanoHealUpdateLogic::healTick(float dt) {
    gHealClock -= dt;
    if (gHealClock > 0.f) return;
    gHealClock += 1.f;
    const plist::Elem rates = ratesOf(getTechType(), mLevel);
    const float bonus = moduleFactor(getModule(), gameAPI::Module::aHealth);
    forEachUnitAndHero([&](UnitUpdateLogic& unit) {
        if (unit.getState() != UnitUpdateLogic::stateAlive || !unit.isEnemy()) return;
        if (!unit.hasBuff(BuffType::healthRecover)) return;
        const float amount = unitRate(rates, unit) * bonus * mHps;
        if (amount > 0.001f) gameplay::callLuaObjBool(unit.getScriptRef(), "heal", ScriptArg::num(amount));
    });
}

void NanoHealUpdateLogic::repair(float dt) {
    const float rangeSq = mRange * mRange;
    for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
        BuildingUpdateLogic* logic = BuildingUpdateLogic::getBuilding(i);
        if (!logic || logic->isStateDestroyed()) continue;
        const GamePosition* p = logic->getPosition();
        if (!p || !(distanceSquaredTo(glm::vec2(p->x, p->y)) < rangeSq)) continue;
        const gameAPI::Building* building = logic->getBuildingApi();
        const float maxHealth = building ? static_cast<float>(building->getMaxHealth()) : 0.f;
        if (logic->heal(maxHealth * 0.01f * mRepairPercentPerSecond * dt))
            gameplay::callLuaObjProc(logic->getScriptRef(), "onHealEffect");
    }
}

void NanoHealUpdateLogic::end() {
    // Every end hands the heal ticks on: an ended nano heal steps no more.
    leaveHealers();
    removeBuffs(BuffType::healthRecover);
}

void NanoHealUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogicForAttackers::hash(h);
    h.add(mHps);
    h.add(mDefenseMode);
    h.add(mRepairPercentPerSecond);
}

// TeleportUpdateLogic

TeleportUpdateLogic::~TeleportUpdateLogic() { TeleportUpdateLogic::end(); }

void TeleportUpdateLogic::setLevel(int32_t level) {
    if (!applyLevel(level)) return;
    const float capacity = static_cast<float>(gameAPI::techs::getCapacity(getTechType(), level)) *
                           moduleFactor(getModule(), gameAPI::Module::aCapacity);
    mCapacityLeft = mCapacity = static_cast<int32_t>(capacity);
}

void TeleportUpdateLogic::start() {
    mRemoved = false;
    gTeleportRadius = mRange * mRange;
    if (std::find(gTeleports.begin(), gTeleports.end(), this) == gTeleports.end()) gTeleports.push_back(this);
    const ScriptArg args[] = {ScriptArg::num(mCapacityLeft), ScriptArg::num(mCapacity)};
    gameplay::callLuaObjProc(getScriptRef(), "setCapacity", args, 2);
}

int32_t placesForSpawnChoice(int32_t choice) {
    if (choice >= 0 && choice <= 99) return gameAPI::units::getPlacesCount(choice, 1);
    if (choice == 101) {
        const Environment& env = detail::environment();
        return env.mercenaryPlaces ? env.mercenaryPlaces() : 0;
    }
    return choice >= 1000 ? 1 : 0;
}

bool TeleportUpdateLogic::onUpdate(float) {
    const Environment& env = detail::environment();
    const int32_t needed = placesForSpawnChoice(env.spawnChoice ? env.spawnChoice() : -1);
    const bool active = needed <= mCapacityLeft;
    if (active != mActive) gameplay::callLuaObjProc(getScriptRef(), "setActive", ScriptArg::b(active));
    mActive = active;
    return true;
}

void TeleportUpdateLogic::end() {
    if (mRemoved) return;
    auto it = std::find(gTeleports.begin(), gTeleports.end(), this);
    if (it != gTeleports.end()) gTeleports.erase(it);
    mRemoved = true;
}

void TeleportUpdateLogic::forceEnd() {
    gameplay::callLuaObjProc(getScriptRef(), "forceEnd");
    TechUpdateLogic::forceEnd();
}

void TeleportUpdateLogic::hash(battle::StepHash& h) const {
    TechUpdateLogic::hash(h);
    h.add(mCapacityLeft);
    h.add(mCapacity);
    h.add(mRemoved);
    h.add(mActive);
}

bool TeleportUpdateLogic::isCanPlaceTeleportHere(glm::vec2 cell, float radius) {
    return map::isCanPlaceTeleportHere(cell, radius);
}

int32_t TeleportUpdateLogic::getTeleportCount() { return static_cast<int32_t>(gTeleports.size()); }

TeleportUpdateLogic* TeleportUpdateLogic::getTeleport(int32_t index) {
    return index >= 0 && index < getTeleportCount() ? gTeleports[static_cast<size_t>(index)] : nullptr;
}

float TeleportUpdateLogic::getTeleportRadius() { return gTeleportRadius; }

TeleportUpdateLogic* TeleportUpdateLogic::findFor(glm::vec2 cell, int32_t places, bool* hasRoom) {
    if (hasRoom) *hasRoom = false;
    TeleportUpdateLogic* found = nullptr;
    const double r2 = gTeleportRadius;
    for (TeleportUpdateLogic* t : gTeleports) {
        const glm::vec2 p = t->getCenterPosition();
        const double dx = double(p.x) - cell.x, dy = double(p.y) - cell.y;
        if (!(r2 > dy * dy + dx * dx)) continue;
        found = t;
        if (t->getCapacityLeft() >= places) {
            if (hasRoom) *hasRoom = true;
            break;
        }
    }
    return found;
}

void TeleportUpdateLogic::takePlaces(int32_t places, bool endWhenFull) {
    setCapacityLeft(getCapacityLeft() - places);
    const ScriptArg args[] = {ScriptArg::num(getCapacityLeft()), ScriptArg::num(getCapacity())};
    gameplay::callLuaObjProc(getScriptRef(), "setCapacity", args, 2);
    if (endWhenFull && getCapacityLeft() <= 0) forceEnd();
}

}  // namespace techs_logic
