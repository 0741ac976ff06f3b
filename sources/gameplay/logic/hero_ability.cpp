#include "sources/gameplay/logic/hero_ability.h"

#include <algorithm>
#include <vector>

#include "core/live_object.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/building_update_logic.h"
#include "sources/gameplay/logic/hero_update_logic.h"
#include "sources/gameplay/logic/unit_buff.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

using gameAPI::ScriptArg;

namespace {

hero_log::AbilityRecorder gAbilityRecorder = nullptr;

// A countdown this close to 0 has run out: steps of 1/30 s in single precision leave a
// residue that would otherwise cost each phase a whole step.
constexpr float kTimerEpsilon = 1e-4f;

constexpr const char* kAbilityNames[HeroAbility::numHeroAbilities] = {"full_shield", "critical_damage", "healing"};

float squaredDistance(const GamePosition& a, const GamePosition& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

namespace hero_log {
void setAbilityRecorder(AbilityRecorder recorder) { gAbilityRecorder = recorder; }
}  // namespace hero_log

HeroAbility* HeroAbility::make(HeroUpdateLogic& hero, int32_t type) {
    switch (type) {
        case fullShield:
            return new FullShield(hero);
        case criticalDamage:
            return new CriticalDamage(hero);
        case healing:
            return new Healing(hero);
        default:
            return nullptr;
    }
}

bool HeroAbility::createAbility(HeroUpdateLogic& hero, int32_t type, int32_t level) {
    if (hero.getAbilityCount() >= HeroUpdateLogic::kMaxAbilities) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mAbilities.canAdd()");
        return false;
    }
    if (type > 2) QUV_ASSERT_AT(__FILE__, __LINE__, "type < gameAPI::Hero::numAbilityTypes");
    if (hero.findAbility(type)) return false;
    HeroAbility* ability = make(hero, type);
    if (!ability) {
        QUV_LOG_ERROR("Wrong ability type(%d)!\n", type);
        QUV_ASSERT_AT(__FILE__, __LINE__, "Wrong ability type");
        return false;
    }
    if (!hero.appendAbility(ability)) return false;
    ability->setup(level);
    if (scene::isMode(gameAPI::StarBase::modeAttack) && gAbilityRecorder)
        gAbilityRecorder(uint16_t(hero.getUID()), uint8_t(type), ability->mFirstStartCountdown, ability->mDuration,
                         ability->mReloadCountdown);
    return true;
}

bool HeroAbility::setup(int32_t level) {
    const plist::Elem params =
        gameAPI::cfg::get(gameAPI::cfg::docHeroes).get("abilities").get(kAbilityNames[size_t(mType)]);
    if (params.isNull()) return false;
    mFirstStartCountdown = params.get("first_start_countdown").getFloat(0.f);
    mReloadCountdown = params.get("reload_countdown").getFloat(0.f);
    mDuration = params.get("duration").getFloat(0.f);
    mFirstStartTimer = mFirstStartCountdown;
    mReloadTimer = mReloadCountdown;
    mActiveTimeLeft = mDuration;
    mLevel = level;
    setupOwn(params);
    return true;
}

void HeroAbility::setTiming(float firstStartCountdown, float duration, float reloadCountdown) {
    mFirstStartCountdown = mFirstStartTimer = firstStartCountdown;
    mDuration = mActiveTimeLeft = duration;
    mReloadCountdown = mReloadTimer = reloadCountdown;
}

bool HeroAbility::update(float dt, float power) {
    if (mActive) {
        mActiveTimeLeft -= dt;
        if (mActiveTimeLeft <= kTimerEpsilon) {
            mActive = false;
            onEndAbility();
            // Only the part of the step after the end counts toward the reload, so the next
            // start comes a whole reload after the last one, on the step it is due.
            dt = std::max(-mActiveTimeLeft, 0.f);
        }
    }
    if (!mStarted) {
        mFirstStartTimer -= dt;
        if (mFirstStartTimer > kTimerEpsilon) return mActive;
        mStarted = true;
        mReloadTimer = 0.f;
    }
    if (mActive) return true;
    mReloadTimer -= dt;
    if (mReloadTimer > kTimerEpsilon) return false;
    mReloadTimer = mReloadCountdown - mActiveTimeLeft;
    mActive = true;
    mActiveTimeLeft = mDuration;
    onStartAbility(power);
    return true;
}

void HeroAbility::reset() {
    if (mActive) {
        mActive = false;
        onEndAbility();
    }
    mReloadTimer = mReloadCountdown;
    mActiveTimeLeft = mDuration;
}

void HeroAbility::hash(battle::StepHash& h) const {
    h.add(mType);
    if (!h.withLiveOnly()) {
        // A replay never runs an ability: its timing as the record gives it is all there is.
        h.add(mFirstStartCountdown, mDuration);
        h.add(mReloadCountdown);
        return;
    }
    h.add(mActive);
    h.add(mStarted);
    h.add(mFirstStartTimer);
    h.add(mReloadTimer);
    h.add(mActiveTimeLeft);
}

void FullShield::setupOwn(const plist::Elem& params) {
    mShieldPercent = params.get("shield_percent").getFloat(0.f);
    quv_log(elInfo, __FILE__, "FullShield::setup", __LINE__, "setup mShieldPercent: %f\n", double(mShieldPercent));
}

void FullShield::onStartAbility(float power) {
    HeroUpdateLogic& hero = owner();
    const float maxHealth = float(gameplay::callLuaObjNumber(hero.getScriptRef(), "getMaxHealth"));
    const float value = mShieldPercent * 0.01f * maxHealth * power;
    if (hero.addBuff(BuffType::kineticArmorHeroAbility, value, getDuration())) {
        const ScriptArg args[] = {ScriptArg::num(BuffType::kineticArmorHeroAbility), ScriptArg::num(value),
                                  ScriptArg::num(getDuration())};
        gameplay::callLuaObjProc(hero.getScriptRef(), "onAddBuff", args, 3);
    }
    battle::view().playSound("tech_energy_shield_drop");
}

void CriticalDamage::setupOwn(const plist::Elem& params) {
    mDamageCoef = params.get("dps_coef").getFloat(0.f);
    mShots = params.get("shots_count").getInt(0);
}

void CriticalDamage::onStartAbility(float power) {
    const ScriptArg args[] = {ScriptArg::num(getType()), ScriptArg::num(power * mDamageCoef), ScriptArg::num(mShots)};
    gameplay::callLuaObjProc(owner().getScriptRef(), "onStartAbility", args, 3);
}

void Healing::setupOwn(const plist::Elem& params) {
    mRadius = params.get("radius").getFloat(0.f) * 2.f / 10.f;
    mHealthPercent = params.get("hp_recover_percent").getFloat(0.f);
}

void Healing::onStartAbility(float power) {
    HeroUpdateLogic& hero = owner();
    if (!scene::isMode(gameAPI::StarBase::modeReplay)) {
        const GamePosition* centre = hero.getPosition();
        const float radius2 = mRadius * mRadius;
        // The units, then the heroes: a hero, being in both lists, is healed twice by one
        // pulse, as the battle's rules count it.
        std::vector<UnitUpdateLogic*> targets;
        for (int32_t i = 0; i < UnitUpdateLogic::getUnitCount(); ++i) targets.push_back(UnitUpdateLogic::getUnit(i));
        for (int32_t i = 0; i < HeroUpdateLogic::getHeroCount(); ++i) targets.push_back(HeroUpdateLogic::getHero(i));
        // Healing calls scripts, which may destroy units: each is checked before it is read.
        struct Seen {
            UnitUpdateLogic* unit;
            uint32_t slot, generation;
        };
        std::vector<Seen> seen;
        for (UnitUpdateLogic* u : targets) seen.push_back({u, u->liveSlot(), u->liveGeneration()});
        for (const Seen& s : seen) {
            if (!live_object::isLive(s.slot, s.generation) || !centre) continue;
            UnitUpdateLogic* unit = s.unit;
            if (unit == &hero || unit->getState() != UpdateLogic::stateAlive || unit->isEnemy() != hero.isEnemy())
                continue;
            const GamePosition* p = unit->getPosition();
            if (!p || !(squaredDistance(*p, *centre) < radius2)) continue;
            const double maxHealth = gameplay::callLuaObjNumber(unit->getScriptRef(), "getMaxHealth");
            if (!live_object::isLive(s.slot, s.generation)) continue;
            const double amount = double(mHealthPercent) * 0.01 * maxHealth * double(power);
            if (amount > 0.001 && gameplay::callLuaObjBool(unit->getScriptRef(), "heal", ScriptArg::num(amount)) &&
                live_object::isLive(s.slot, s.generation))
                gameplay::callLuaObjProc(unit->getScriptRef(), "onHealEffect");
        }
        if (!hero.isEnemy() && centre) {
            struct SeenBuilding {
                BuildingUpdateLogic* logic;
                uint32_t slot, generation;
            };
            std::vector<SeenBuilding> buildings;
            for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
                BuildingUpdateLogic* b = BuildingUpdateLogic::getBuilding(i);
                buildings.push_back({b, b->liveSlot(), b->liveGeneration()});
            }
            for (const SeenBuilding& s : buildings) {
                if (!live_object::isLive(s.slot, s.generation)) continue;
                BuildingUpdateLogic* b = s.logic;
                const gameAPI::Building* api = b->getBuildingApi();
                if (!api) {
                    QUV_ASSERT_AT(__FILE__, __LINE__, "buildingApi");
                    continue;
                }
                if (api->getHealth() < 0.001 || b->isHacking()) continue;
                const GamePosition* p = b->getPosition();
                if (!p || !(squaredDistance(*p, *centre) < radius2)) continue;
                const double amount = double(mHealthPercent) * 0.01 * api->getMaxHealth() * double(power);
                if (b->heal(amount) && live_object::isLive(s.slot, s.generation))
                    gameplay::callLuaObjProc(b->getScriptRef(), "onHealEffect");
            }
        }
        battle::view().playSound("tech_heal_drop");
    }
    const ScriptArg args[] = {ScriptArg::num(getType()), ScriptArg::num(mRadius), ScriptArg::num(getDuration())};
    gameplay::callLuaObjProc(hero.getScriptRef(), "onStartAbility", args, 3);
}
