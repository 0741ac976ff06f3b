#include "sources/gameplay/logic/tech_update_logic.h"

#include <array>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/tech_battle_state.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/scene.h"

namespace techs_logic {
namespace {

Environment gEnvironment;

std::array<TechUpdateLogic*, kMaxTechs> gTechs{};
int32_t gTechCount = 0;

// Technology uids of the running battle, from 0 in order of creation.
int32_t gNextTechUid = 0;

void resetBattleState() {
    gNextTechUid = 0;
    detail::resetAttackerState();
    detail::resetDefenderState();
}

void hashBattleState(battle::StepHash& h) {
    h.add(gNextTechUid);
    h.add(gTechCount);
    detail::hashAttackerState(h);
    detail::hashDefenderState(h);
}

}  // namespace

void setEnvironment(const Environment& environment) { gEnvironment = environment; }
const Environment& getEnvironment() { return gEnvironment; }

bool isReplay() {
    if (gEnvironment.isReplay) return gEnvironment.isReplay();
    return scene::isMode(gameAPI::StarBase::modeReplay);
}

bool isDefenseMode() {
    if (gEnvironment.isDefenseMode) return gEnvironment.isDefenseMode();
    return scene::isDefenseMode();
}

namespace detail {
const Environment& environment() { return gEnvironment; }
}  // namespace detail

void registerBattlePart() { battle::addPart({"technologies", &resetBattleState, &hashBattleState}); }

TechUpdateLogic::TechUpdateLogic(GamePosition* position) : mUID(gNextTechUid++), mPosition(position) {
    // A full registry leaves the logic out: it still works, hasAliveTech does not see it.
    if (gTechCount < kMaxTechs) gTechs[gTechCount++] = this;
    else QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
}

TechUpdateLogic::~TechUpdateLogic() {
    for (int32_t i = 0; i < gTechCount; ++i) {
        if (gTechs[i] != this) continue;
        gTechs[i] = gTechs[--gTechCount];
        gTechs[gTechCount] = nullptr;
        break;
    }
}

bool TechUpdateLogic::update(float dt) {
    if (mLiveTime >= 0.f) {
        mLiveTime -= dt;
        // A forced end is the end: no effect after it, and no second end.
        if (!mEnded) onUpdate(dt);
        if (mLiveTime < 0.f) {
            if (!mEnded) {
                mEnded = true;
                end();
            }
            mLingerTime = kLingerTime;
        }
        return true;
    }
    if (mLingerTime > 0.f) {
        mLingerTime -= dt;
        // Steps that divide the linger land on 0 exactly: that step is its last too.
        return mLingerTime > 0.f;
    }
    return true;
}

void TechUpdateLogic::hash(battle::StepHash& h) const {
    h.add(getTechType());
    h.add(mUID);
    const glm::vec2 c = getCenterPosition();
    h.add(c.x);
    h.add(c.y);
    h.add(mRange);
    h.add(mLiveTime);
    h.add(mFullLiveTime);
    h.add(mEffectValue);
    h.add(mLevel);
    h.add(mLingerTime);
    h.add(mEnded);
}

void TechUpdateLogic::setType(int32_t type) {
    QUV_LOG_ERROR("TechUpdateLogic::setType: Wrong Tech Type(%d)!\n", type);
}

void TechUpdateLogic::setState(float range, float liveTime, float value) {
    mRange = range;
    setLiveTime(liveTime);
    mEffectValue = value;
}

glm::vec2 TechUpdateLogic::getCenterPosition() const {
    const GamePosition* p = mPosition.get();
    return p ? glm::vec2(p->x, p->y) : glm::vec2(-1.f, -1.f);
}

void TechUpdateLogic::setPosition(glm::vec2 cell) {
    GamePosition* p = mPosition.get();
    if (!p) {
        QUV_LOG_ERROR("TechUpdateLogic::setPosition: the technology %d has no position\n", mUID);
        return;
    }
    const float half = static_cast<float>(p->size - 1) * 0.5f;
    p->x = cell.x + half;
    p->y = cell.y + half;
}

float TechUpdateLogic::distanceSquaredTo(glm::vec2 p) const {
    const glm::vec2 c = getCenterPosition();
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    return dx * dx + dy * dy;
}

void TechUpdateLogic::setLevel(int32_t level) { applyLevel(level); }

bool TechUpdateLogic::applyLevel(int32_t level) {
    if (level < 0) {
        QUV_LOG_ERROR("TechUpdateLogic::setLevel: Wrong Tech level(%d)!\n", level);
        return false;
    }
    mLevel = level;
    const int32_t type = getTechType();
    const int32_t moduleType = gameAPI::Module::getTypeForTech(type);
    const gameAPI::Module* module = nullptr;
    if (moduleType < gameAPI::Module::numTypes && gEnvironment.findModule)
        module = gEnvironment.findModule(moduleType);
    mModule.reset(module);

    const float duration = gameAPI::techs::getDuration(type, level);
    setLiveTime(duration + moduleStat(gameAPI::Module::aDuration) * duration * 0.01f);
    const float radius = gameAPI::techs::getRadius(type, level);
    mRange = radius + moduleStat(gameAPI::Module::aRange) * radius * 0.01f;
    return true;
}

float TechUpdateLogic::moduleStat(int32_t attribute) const {
    const gameAPI::Module* module = mModule.get();
    if (!module || !module->hasAttribute(attribute)) return 0.f;
    return static_cast<float>(gameAPI::Module::getStatValue("module_stat", attribute, module->getTier(),
                                                            static_cast<int32_t>(module->getLevel())));
}

void TechUpdateLogic::forceEnd() {
    if (scene::isMode(gameAPI::StarBase::modeAttack) && scene::attackStatus() == gameAPI::AttackInfo::sBattle &&
        gEnvironment.recordForcedEnd) {
        // The log keeps the uid in 16 bits; battle uids start at 0 each battle.
        if (QUV_CHECK(mUID >= 0 && mUID <= 0xFFFF)) gEnvironment.recordForcedEnd(mUID);
    }
    // An air strike that struck at its forced end does not strike again at its live
    // time's end, nor at a second forced end.
    if (mEnded) return;
    mEnded = true;
    end();
}

int32_t TechUpdateLogic::getTechCount() { return gTechCount; }

TechUpdateLogic* TechUpdateLogic::getTech(int32_t index) {
    return index >= 0 && index < gTechCount ? gTechs[index] : nullptr;
}

bool TechUpdateLogic::hasAliveTech(int32_t type) {
    for (int32_t i = 0; i < gTechCount; ++i)
        if (gTechs[i]->getTechType() == type && gTechs[i]->getLiveTime() > 0.f) return true;
    return false;
}

const char* buildingRateKey(int32_t buildingType) {
    using B = gameAPI::Building;
    switch (buildingType) {
        case B::btHeadquarters:
        case B::btSpaceHeadquarters: return "hq_rate";
        case B::btTitanMine:
        case B::btEnergyGenerator:
        case B::btTitanMine_am:
        case B::btEnergyGenerator_am:
        case B::btGenerator_TT_am:
        case B::btGenerator_TE_am: return "minings_rate";
        case B::btTitanStorage:
        case B::btEnergyStorage:
        case B::btAntimatterStorage: return "storages_rate";
        case B::btGattlingTower:
        case B::btRocketLauncher:
        case B::btMultiRocket:
        case B::btAntiAircraftTower:
        case B::btTeslaTower:
        case B::btPlasmaTower:
        case B::btGattlingTower_am:
        case B::btRocketLauncher_am:
        case B::btMultiRocket_am:
        case B::btAntiAircraftTower_am:
        case B::btTeslaTower_am:
        case B::btPlasmaTower_am:
        case B::btAmplifyingTower:
        case B::btSpaceAntiAircraftTower:
        case B::btSpaceGattlingTower:
        case B::btSpaceMultiRocket:
        case B::btSpacePlasmaTower:
        case B::btSpaceRocketLauncher:
        case B::btSpaceTeslaTower:
        case B::btSpaceAmplifyingTower: return "towers_rate";
        case B::btWall:
        case B::btSpaceWall: return "walls_rate";
        case B::btDronPod:
        case B::btAtomicCavalry:
        case B::btShellSquadron:
        case B::btCommandCenter:
        case B::btStarPort:
        case B::btAcademy:
        case B::btMachineShop:
        case B::btHeavyVehicleFactory:
        case B::btCorporateHQ:
        case B::btTechForceZeta:
        case B::btHelicopterPlatform:
        case B::btTechCenter:
        case B::btHeroPad:
        case B::btSpaceShuttle:
        case B::btSpaceAcademy:
        case B::btSpaceCommandCenter:
        case B::btSpaceDronPod:
        case B::btSpaceHeavyVehicleFactory:
        case B::btSpaceMachineShop:
        case B::btSpaceTechCenter:
        case B::btSpaceHeroPad: return "buildings_rate";
        default: return nullptr;
    }
}

void loadBuildingsDamageRates(float (&rates)[kNumDamageRates], int32_t techType, int32_t level,
                              const gameAPI::Module* module) {
    float scale = 1.f;
    if (module && module->hasAttribute(gameAPI::Module::aDamage)) {
        scale += static_cast<float>(gameAPI::Module::getStatValue("module_stat", gameAPI::Module::aDamage,
                                                                 module->getTier(),
                                                                 static_cast<int32_t>(module->getLevel()))) /
                 100.f;
    }
    // The reader asserts a wrong type or a missing level entry; every rate then reads as 1.
    const plist::Elem rateTable = gameAPI::techs::getLevelInfo(techType, level).get("rates");
    const auto rateOf = [&](const char* key) { return rateTable.get(key).getFloat(1.f) * scale; };
    for (int32_t type = 0; type < kNumBuildingRates; ++type) {
        const char* key = buildingRateKey(type);
        rates[type] = key ? rateOf(key) : 0.f;
    }
    rates[kHeroRatesBase + 0] = rateOf("ground_heroes_rate");
    rates[kHeroRatesBase + 1] = rateOf("ground_heroes_rate");
    rates[kHeroRatesBase + 2] = rateOf("fly_heroes_rate");
}

}  // namespace techs_logic
