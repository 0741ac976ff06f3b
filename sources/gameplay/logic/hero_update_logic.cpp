#include "sources/gameplay/logic/hero_update_logic.h"

#include <algorithm>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/map_projection.h"
#include "sources/gameplay/map/path.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

namespace {

std::vector<HeroUpdateLogic*> gHeroes;

void resetHeroes() { gHeroes.clear(); }

void hashHeroes(battle::StepHash& h) {
    h.add(int32_t(gHeroes.size()));
    for (const HeroUpdateLogic* hero : gHeroes) h.add(hero->getUID());
}

}  // namespace

void HeroUpdateLogic::addBattlePart() { battle::addPart({"heroes", &resetHeroes, &hashHeroes}); }

HeroUpdateLogic::HeroUpdateLogic(GamePosition* position, Path* path) : UnitUpdateLogic(position, path, true) {
    const int32_t status = scene::attackStatus();
    mOutsideBattle = !(status == gameAPI::AttackInfo::sBattle || status == gameAPI::AttackInfo::sFinishing ||
                       status == gameAPI::AttackInfo::sFinished);
    gHeroes.push_back(this);
    EventManager::instance()->registerListener(EVENT_ATTACK_STATUS_CHANGED, this);
}

HeroUpdateLogic::~HeroUpdateLogic() {
    mAbilities.clear();
    auto it = std::find(gHeroes.begin(), gHeroes.end(), this);
    if (it != gHeroes.end()) gHeroes.erase(it);
    EventManager::instance()->unregisterListener(EVENT_ATTACK_STATUS_CHANGED, this);
    QUV_ASSERT(_numRegs == 0);
}

int32_t HeroUpdateLogic::getHeroCount() { return int32_t(gHeroes.size()); }

HeroUpdateLogic* HeroUpdateLogic::getHero(int32_t index) {
    if (index < 0 || index >= int32_t(gHeroes.size())) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < msHeroes.size()");
        QUV_LOG_ERROR("HeroUpdateLogic::getUnit - invalid index: %d\n", index);
        return nullptr;
    }
    return gHeroes[size_t(index)];
}

bool HeroUpdateLogic::addAbility(int32_t type, int32_t level) { return HeroAbility::createAbility(*this, type, level); }

HeroAbility* HeroUpdateLogic::getAbility(int32_t index) const {
    return index >= 0 && index < int32_t(mAbilities.size()) ? mAbilities[size_t(index)].get() : nullptr;
}

HeroAbility* HeroUpdateLogic::findAbility(int32_t type) const {
    for (const auto& a : mAbilities)
        if (a->getType() == type) return a.get();
    return nullptr;
}

bool HeroUpdateLogic::appendAbility(HeroAbility* ability) {
    std::unique_ptr<HeroAbility> owned(ability);
    if (!owned) return false;
    if (int32_t(mAbilities.size()) >= kMaxAbilities) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mAbilities.canAdd()");
        return false;
    }
    mAbilities.push_back(std::move(owned));
    return true;
}

bool HeroUpdateLogic::update(float dt) {
    if (isInert()) return true;
    const int32_t state = getState();
    if (mOutsideBattle && state != stateDead) {
        updateSprites(dt);
        return true;
    }
    const bool running = state == stateAlive || state == stateDurability;
    // A script call may remove the hero: nothing of it is touched after that.
    const uint32_t slot = liveSlot(), generation = liveGeneration();
    const auto gone = [&] { return !live_object::isLive(slot, generation); };
    if (!isReplay() && running) {
        if (getEmpTime() > 0.f) {
            setEmpTime(getEmpTime() - dt);
            if (getEmpTime() <= 0.f) {
                callScript("removeEmpBlock");
                if (gone()) return true;
                setEmpTime(0.f);
            }
            if (getState() != stateDead) updateSprites(dt);
            return true;
        }
        if (getHackTime() > 0.f) {
            setHackTime(getHackTime() - dt);
            if (getHackTime() <= 0.f) {
                setHackTime(0.f);
                setHackingPerformance(1.f);
                callScript("removeHacking");
                if (gone()) return true;
            }
        }
    }
    // A hero never ends its map object: a run-out life time (a dead attacker of a defense
    // wave) leaves its removal to the hero's script.
    UnitUpdateLogic::update(dt);
    if (gone()) return true;
    const int32_t now = getState();
    if (!isReplay() && (now == stateAlive || now == stateDurability) && !(getEmpTime() > 0.f)) {
        // An ability's script call may end the attack: the abilities go after the pass.
        mUpdatingAbilities = true;
        for (size_t i = 0; i < mAbilities.size(); ++i) mAbilities[i]->update(dt, getHackingPerformance());
        mUpdatingAbilities = false;
        if (mDropAbilities) mAbilities.clear();
        mDropAbilities = false;
    }
    return true;
}

void HeroUpdateLogic::setState(int32_t state) {
    UnitUpdateLogic::setState(state);
    if (state != stateRising) return;
    if (getEmpTime() > 0.f) endEmpBlock();
    if (getHackTime() > 0.f) endHacking();
}

void HeroUpdateLogic::endEmpBlock() {
    callScript("removeEmpBlock");
    setEmpTime(0.f);
}

void HeroUpdateLogic::endHacking() {
    setHackTime(0.f);
    setHackingPerformance(1.f);
    callScript("removeHacking");
}

void HeroUpdateLogic::updateSprites(float dt) {
    // The unit's rotation report; the hero places its sprites itself for the moving depth.
    if (const Path* path = getPath(); path && path->getDir() != mLastReportedDir) {
        mLastReportedDir = path->getDir();
        gameplay::callLuaObjProc(getScriptRef(), "onRotationIndexChanged",
                                 gameAPI::ScriptArg::num(double(path->getAngle() * 57.295773f)));
    }
    placeSprites(dt, mMoving ? &mMovingDepth : nullptr);
}

void HeroUpdateLogic::onMoved() {
    const Path* path = getPath();
    if (!path) return;
    const glm::vec2 p = path->getPosition();
    const int32_t column = int32_t(p.x), row = int32_t(p.y);
    const map::Grid* grid = pathfinder::getGrid();
    const float weight = grid && grid->contains(column, row) ? grid->getWeight(column, row) : 1.f;
    const bool wall = weight > 1.f;
    if (path->getWalkerType() == 4) {
        if (wall && !mInWall) callScript("onSpawnWallPortalFX");
        if (!wall && mInWall) callScript("onFinishWallPortalFX");
    }
    mInWall = wall;
}

void HeroUpdateLogic::startEmpBlock(float duration) {
    const GamePosition* position = getPosition();
    const glm::vec2 screen = position ? map::toScreen(*position) : glm::vec2(0.f, 0.f);
    const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::vec2(screen),
                                        gameAPI::ScriptArg::b(getEmpTime() > 0.f)};
    gameplay::callLuaObjProc(getScriptRef(), "addEmpBlock", args, 2);
    if (getState() == stateAlive && !isInert())
        for (const auto& a : mAbilities) a->reset();
    setEmpTime(duration);
}

void HeroUpdateLogic::onEvent(uint8_t id, void*) {
    if (id != EVENT_ATTACK_STATUS_CHANGED) return;
    const int32_t status = scene::attackStatus();
    if (status > gameAPI::AttackInfo::sGoingToBattle) mOutsideBattle = false;
    if (status <= gameAPI::AttackInfo::sBattle) return;
    if (mUpdatingAbilities)
        mDropAbilities = true;
    else
        mAbilities.clear();
}

void HeroUpdateLogic::hash(battle::StepHash& h) const {
    UnitUpdateLogic::hash(h);
    h.add(mHeroType);
    h.add(mInWall);
    h.add(mMoving);
    h.add(mMovingDepth);
    h.add(mOutsideBattle);
    h.add(int32_t(mAbilities.size()));
    for (const auto& a : mAbilities) a->hash(h);
}
