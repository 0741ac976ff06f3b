#include "sources/gameplay/logic/unit_update_logic.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>

#include "core/live_object.h"
#include "core/plist/plist.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/unit_script.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

using gameAPI::ScriptArg;

namespace {

constexpr int32_t kUnitTypeProtoplasmEmitter = 7;
constexpr int32_t kUnitTypeRoboMine = 4;

// Uids of units registered outside a battle.
uint32_t gUnitCounter = battle::kFirstUid;
UnitUpdateLogic::EnemyDamageHook gEnemyDamageHook = nullptr;

int32_t gTowerShieldAttackType = 0;
std::map<int32_t, bool> gTowerShieldAttackFor;  // looked up only

}  // namespace

std::vector<UnitUpdateLogic*> UnitUpdateLogic::msUnits;
std::vector<UnitUpdateLogic*> UnitUpdateLogic::msFlying;
uint64_t UnitUpdateLogic::msHealEpoch = 1;


UnitUpdateLogic::UnitUpdateLogic(GamePosition* position, Path* path, bool registerUnit)
    : mPath(path), mPosition(position), mUnitType(gameAPI::units::numUnitTypes) {
    mVisitedPoints.reserve(kMaxVisitedPoints);
    mIsReplay = scene::isMode(gameAPI::StarBase::modeReplay);
    if (!registerUnit) return;
    battle::Battle* running = battle::current();
    const uint32_t next = running ? running->peekUid() : gUnitCounter;
    if (next > uint32_t(kMaxUid)) {
        QUV_LOG_ERROR("UnitUpdateLogic: no uid left (next %u), the unit is not registered\n", next);
        return;
    }
    mUID = int32_t(running ? running->nextUid() : gUnitCounter++);
    msUnits.push_back(this);
    mRegistered = true;
}

UnitUpdateLogic::~UnitUpdateLogic() {
    if (!mRegistered) return;
    if (mIsFlying) std::erase(msFlying, this);
    const auto it = std::find(msUnits.begin(), msUnits.end(), this);
    if (it != msUnits.end()) msUnits.erase(it);
}

UnitUpdateLogic* UnitUpdateLogic::getUnit(int32_t index) {
    if (index < 0 || index >= int32_t(msUnits.size())) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < msUnits.size()");
        QUV_LOG_ERROR("UnitUpdateLogic::getUnit - invalid index: %d\n", index);
        return nullptr;
    }
    return msUnits[size_t(index)];
}

int32_t UnitUpdateLogic::getUnitCount() { return int32_t(msUnits.size()); }

void UnitUpdateLogic::addBattlePart() {
    battle::addPart({"units",
                     [] {
                         msUnits.clear();
                         msFlying.clear();
                     },
                     [](battle::StepHash& h) {
                         h.addWords(msUnits.size(), [](size_t i) {
                             return battle::StepHash::pair(msUnits[i]->mUID, msUnits[i]->mState);
                         });
                     }});
}

void UnitUpdateLogic::setEnemyDamageHook(EnemyDamageHook hook) { gEnemyDamageHook = hook; }

void UnitUpdateLogic::setIsFlying(bool flying) {
    if (flying == mIsFlying) return;
    noteHashed(mIsFlying, flying);
    if (!mRegistered) return;
    // The list is derived from the registry alone, so a unit left from an earlier battle
    // (whose start empties the registry without destroying it) never joins it.
    if (!flying) {
        std::erase(msFlying, this);
    } else if (!msUnits.empty() && msUnits.back() == this) {
        msFlying.push_back(this);  // the newest unit, just made: its place is the end
    } else {
        msFlying.clear();
        for (UnitUpdateLogic* unit : msUnits)
            if (unit->mIsFlying) msFlying.push_back(unit);
    }
}

void UnitUpdateLogic::callScript(const char* method) const { gameplay::callLuaObjProc(getScriptRef(), method); }

bool UnitUpdateLogic::update(float dt) {
    if (mLifeTime > 0.f) {
        noteHashed(mLifeTime, mLifeTime - dt);
        if (mLifeTime <= 0.f) return false;
    }
    if (mInert) return true;
    // Any call into the script may destroy this logic (or its map object): nothing of it
    // is touched after that, and the map object finds out for itself.
    const uint32_t slot = liveSlot(), generation = liveGeneration();
    const auto gone = [&] { return !live_object::isLive(slot, generation); };
    if (mState == stateAlive || mState == stateDurability) {
        if (mShieldSetUp && !mUseShield && !mIsReplay) {
            activateShield();
            if (gone()) return true;
        }
        for (int32_t type = 0; type < BuffType::NUM; ++type) {
            UnitBuff& buff = mBuffs[size_t(type)];
            if (!buff.isHeld() || !(buff.getTime() > 0.f)) continue;
            buff.setTime(buff.getTime() - dt);
            if (buff.getTime() <= 0.f) {
                removeBuff(type);
                if (gone()) return true;
            }
        }
        stepPath(dt);
        if (gone()) return true;
        if (mUseShield && !mIsReplay) {
            noteHashed(mShieldTime, mShieldTime - dt);
            if (mShieldTime <= 0.f) {
                endShield(false);
                if (gone()) return true;
            }
        }
        // A script that answers true had nobody to heal: the healer is skipped until the
        // scripts wake the healers, which saves a script call on many of its steps.
        if (mIsEnemy && mHealIdleEpoch != msHealEpoch && getUnitType() == kUnitTypeProtoplasmEmitter) {
            if (gone()) return true;  // the type may be asked of the script
            const bool idle = gameplay::callLuaObjBool(getScriptRef(), "onMakeHeal", ScriptArg::num(dt));
            if (gone()) return true;
            mHealIdleEpoch = idle ? msHealEpoch : 0;
        }
    }
    if (mState != stateDead) updateSprites(dt);
    return true;
}

void UnitUpdateLogic::stepPath(float dt) {
    Path* path = mPath.get();
    if (mEmpTime > 0.f || !path || path->isFinished()) return;
    if (path->getResult() == pathfinder::kDeferred) {
        path->goTo(path->getDestination(), path->getLastTarget(), true);
        if (path->getResult() == pathfinder::kNoWay)
            callScript("onDestinationFailed");
        else if (path->isFinished())
            callScript("onDestinationReached");
        return;
    }
    path->update(dt);
    const uint32_t slot = liveSlot(), generation = liveGeneration();
    onMoved();
    if (!live_object::isLive(slot, generation)) return;
    path = mPath.get();  // the script may have destroyed it
    if (path && path->isFinished()) callScript("onDestinationReached");
}

void UnitUpdateLogic::updateSprites(float dt) {
    if (const Path* path = mPath.get(); path && path->getDir() != mLastDir) {
        noteHashed(mLastDir, path->getDir());
        const uint32_t slot = liveSlot(), generation = liveGeneration();
        gameplay::callLuaObjProc(getScriptRef(), "onRotationIndexChanged",
                                 ScriptArg::num(double(path->getAngle() * 57.295773f)));
        if (!live_object::isLive(slot, generation)) return;
    }
    placeSprites(dt, nullptr);
}

void UnitUpdateLogic::placeSprites(float dt, const int32_t* forcedDepth) {
    if (mPosition) mSprites.place(*mPosition, dt, forcedDepth);
}

bool UnitUpdateLogic::canBeAttackedBy(int32_t targetType) const {
    return targetType == ttAll || (mIsFlying && targetType == ttAir) || (!mIsFlying && targetType == ttGround);
}

void UnitUpdateLogic::setupShield(float time) {
    if (!(time > 0.f)) return;
    noteHashed(mShieldTime, time);
    noteHashed(mShieldSetUp, true);
    noteHashed(mUseShield, false);
}

void UnitUpdateLogic::setShieldActive(bool active) {
    if (active)
        activateShield();
    else
        endShield(false);
}

void UnitUpdateLogic::activateShield() {
    if (!(mShieldTime > 0.f)) QUV_ASSERT_AT(__FILE__, __LINE__, "mShieldTime > 0");
    if (mUseShield) QUV_ASSERT_AT(__FILE__, __LINE__, "mUseShield == false");
    noteHashed(mUseShield, true);
    callScript("onShieldActivated");
}

void UnitUpdateLogic::endShield(bool byBuilding) {
    noteHashed(mShieldSetUp, false);
    noteHashed(mUseShield, false);
    noteHashed(mShieldTime, -1.f);
    if (byBuilding)
        gameplay::callLuaObjProc(getScriptRef(), "onShieldIsOver", ScriptArg::b(true));
    else
        callScript("onShieldIsOver");
}

bool UnitUpdateLogic::receiveDamage(float damage, int32_t attacker) {
    const int32_t self = getScriptRef();
    // A script call may destroy this logic: the hit then ends there.
    const uint32_t slot = liveSlot(), generation = liveGeneration();
    const auto gone = [&] { return !live_object::isLive(slot, generation); };
    float d = damage;
    bool breaker = false;
    if (debug_logic::getTowerShieldAttackType() == 2 && attacker != -1 &&
        gameplay::callLuaObjBool(attacker, "isBuilding")) {
        breaker = debug_logic::canUseTowerShieldAttackFor(unit_script::callInt(attacker, "getBuildingType"));
        if (gone()) return false;
        if (mShieldSetUp && mUseShield && breaker) endShield(false);
        if (gone()) return false;
    }
    if (mShieldSetUp && mUseShield && attacker != -1 && gameplay::callLuaObjBool(attacker, "isBuilding") &&
        gameplay::callLuaObjBool(attacker, "canDeactivateShield")) {
        if (gone()) return false;
        endShield(true);
    }
    if (gone()) return false;
    if (mShieldSetUp && !mUseShield && !mIsReplay && !breaker) {
        activateShield();
        if (gone()) return false;
    }
    if (hasBuff(BuffType::invulnerability) && d > 0.f) return false;

    bool quantum = mHasQuantumArtifact && !mUseShield && attacker != -1 && mState != stateDurability;
    bool reflection = mHasReflectionArtifact && !mUseShield && attacker != -1 && mState != stateDurability;
    auto reflect = [&] {
        const ScriptArg args[2] = {ScriptArg::num(d), ScriptArg::num(attacker)};
        gameplay::callLuaObjProc(self, "tryToUseReflectionArtifact", args, 2);
    };
    for (const int32_t type : {int32_t(BuffType::kineticArmor), int32_t(BuffType::kineticArmorHeroAbility)}) {
        if (!mBuffs[size_t(type)].isHeld()) continue;
        if (quantum && d > 0.f) {
            quantum = false;
            if (gameplay::callLuaObjBool(self, "tryToUseQuantumArtifact") || gone()) return false;
        }
        if (reflection && d > 0.f) {
            reflect();
            if (gone()) return false;
            reflection = false;
        }
        UnitBuff& buff = mBuffs[size_t(type)];
        if (buff.getValue() > d) {
            if (mUseShield) return false;
            buff.setValue(buff.getValue() - d);
            const ScriptArg args[3] = {ScriptArg::num(type), ScriptArg::num(buff.getValue()),
                                       ScriptArg::num(buff.getMaxValue())};
            gameplay::callLuaObjProc(self, "onUpdateBuff", args, 3);
            return false;
        }
        d -= buff.getValue();
        removeBuff(type);
        if (gone()) return false;
    }
    if (quantum && d > 0.f && gameplay::callLuaObjBool(self, "tryToUseQuantumArtifact")) return false;
    if (gone()) return false;
    if (reflection && d > 0.f) {
        reflect();
        if (gone()) return false;
    }
    if (!(double(d) > 0.001)) return false;
    if (mIsEnemy && gEnemyDamageHook) gEnemyDamageHook(d);
    const ScriptArg args[2] = {ScriptArg::num(d), ScriptArg::num(attacker)};
    return gameplay::callLuaObjBool(self, "receiveDamage", args, 2);
}

int32_t UnitUpdateLogic::getUnitType() {
    if (mUnitType > gameAPI::units::numUnitTypes - 1) {
        const uint32_t slot = liveSlot(), generation = liveGeneration();
        const int32_t type = unit_script::callInt(getScriptRef(), "getUnitCType");
        if (!live_object::isLive(slot, generation)) return type;  // the script removed the unit
        noteHashed(mUnitType, type);
    }
    return mUnitType;
}

float UnitUpdateLogic::readDeadZone() {
    float zone = 0.f;
    if (getUnitType() == kUnitTypeRoboMine) {
        const plist::Elem battleInfo = gameAPI::cfg::get(gameAPI::cfg::docAttack).get("battle");
        zone = float(std::max(0, battleInfo.get("robomine_dead_zone").getInt(25)));
    }
    noteHashed(mDeadZone, zone);
    return mDeadZone;
}

void UnitUpdateLogic::addSpriteToUpdateList(battle::ViewSprite* sprite, glm::vec2 offset, int16_t depthOffset,
                                            bool keepDepth, bool animate) {
    mSprites.add(sprite, offset, depthOffset, keepDepth, animate);
}

void UnitUpdateLogic::removeSpriteFromUpdateList(battle::ViewSprite* sprite) { mSprites.remove(sprite); }

void UnitUpdateLogic::removeAllSpritesFromUpdateList() {
    noteHashed(mInert, true);
    mSprites.clear();
}

UnitBuff* UnitUpdateLogic::getBuff(int32_t type) {
    return type >= 0 && type < BuffType::NUM ? &mBuffs[size_t(type)] : nullptr;
}

const UnitBuff* UnitUpdateLogic::getBuff(int32_t type) const {
    return type >= 0 && type < BuffType::NUM ? &mBuffs[size_t(type)] : nullptr;
}

bool UnitUpdateLogic::hasBuff(int32_t type) const {
    const UnitBuff* buff = getBuff(type);
    return buff && buff->isHeld();
}

bool UnitUpdateLogic::addBuff(int32_t type, float value, float time) {
    UnitBuff* buff = getBuff(type);
    if (!buff) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "type < BuffType::NUM");
        return false;
    }
    return buff->add(type, value, time);
}

bool UnitUpdateLogic::removeBuff(int32_t type) {
    if (type < 0 || type >= BuffType::NUM) {
        QUV_LOG_ERROR("Wrong Buff type(%d)!\n", type);
        return false;
    }
    if (!mBuffs[size_t(type)].destroy()) return false;
    gameplay::callLuaObjProc(getScriptRef(), "onRemoveBuff", ScriptArg::num(type));
    return true;
}

uint32_t UnitUpdateLogic::blankBuffMask() const {
    // Mostly all slots are blank, which one compare of the slots tells: by 4-byte words read
    // in place, which the compiler compares in vectors instead of calling memcmp. (Copies on
    // the stack first cost more than the rest of the hash: the compiler wrote them in
    // overlapping pieces that the loads then waited for.)
    static constexpr decltype(mBuffs) kBlankBuffs{};
    static_assert(sizeof mBuffs % sizeof(uint32_t) == 0 && std::is_trivially_copyable_v<UnitBuff>);
    const auto* slots = reinterpret_cast<const unsigned char*>(mBuffs.data());
    const auto* blanks = reinterpret_cast<const unsigned char*>(kBlankBuffs.data());
    uint32_t differs = 0;
    for (size_t i = 0; i < sizeof mBuffs; i += sizeof(uint32_t)) {
        uint32_t slot, blankSlot;
        std::memcpy(&slot, slots + i, sizeof slot);
        std::memcpy(&blankSlot, blanks + i, sizeof blankSlot);
        differs |= slot ^ blankSlot;
    }
    if (differs == 0) return kAllBlankBuffs;
    uint32_t blank = 0;
    for (size_t i = 0; i < mBuffs.size(); ++i)
        if (mBuffs[i].isBlank()) blank |= 1u << i;
    return blank;
}

void UnitUpdateLogic::hash(battle::StepHash& h) const {
    using battle::StepHash;
    const GameLuaObject* target = mLastTarget.get();
    const Path* path = mPath.get();
    // Most buff slots are unused: the mask of the blank ones stands for them, the others are
    // hashed whole.
    const uint32_t blank = blankBuffMask();
    // The place, size and state are left to the battle, which hashes them with the map
    // object's. The last target by its place (objects have no uid of their own).
    const glm::vec2 targetAt = target ? glm::vec2(target->getGamePosition().x, target->getGamePosition().y)
                                      : glm::vec2(0.f, 0.f);
    const bool hasTarget = target != nullptr, hasPath = path != nullptr;
    StepHash::Block block(kHashedWords);
    uint32_t hashed = blank;
    if (h.withLiveOnly()) {
        const uint32_t key = blank << 2 | StepHash::flags(hasTarget, hasPath);
        if (mHashHeadStale || key != mHashHeadKey) {
            mHashHead = hashHead(blank, hasTarget, hasPath, true);
            mHashHeadKey = key;
            mHashHeadStale = false;
        }
        block = mHashHead;
    } else {
        // A replay runs no hero ability: the full shield's armour is live only.
        hashed |= 1u << BuffType::kineticArmorHeroAbility;
        block = hashHead(hashed, hasTarget, hasPath, false);
    }
    block.push(StepHash::pair(targetAt.x, targetAt.y));
    h.add(block);
    if (hashed != kAllBlankBuffs)
        for (size_t i = 0; i < mBuffs.size(); ++i)
            if (!(hashed >> i & 1u)) mBuffs[i].hash(h);
    // Each point as add(x, y), read straight from the list.
    static_assert(sizeof(glm::vec2) == 2 * sizeof(float));
    h.addPairs(mVisitedPoints.data(), mVisitedPoints.size());
    if (path) path->hash(h);
}

battle::StepHash::Block UnitUpdateLogic::hashHead(uint32_t blank, bool hasTarget, bool hasPath,
                                                  bool withLiveOnly) const {
    using battle::StepHash;
    // A replay holds an EMP block or a hacking until its record ends it, without counting
    // it down or weakening the hero: only whether one holds is reproduced.
    const uint64_t blocks = withLiveOnly ? StepHash::pair(mEmpTime, mHackTime)
                                         : StepHash::pair(mEmpTime > 0.f, mHackTime > 0.f);
    const float performance = withLiveOnly ? mHackingPerformance : 1.f;
    const uint64_t words[] = {
        StepHash::pair(StepHash::flags(mPosition != nullptr, mIsEnemy, mShieldSetUp, mUseShield, mInert, mIsFlying,
                                       mHasQuantumArtifact, mHasReflectionArtifact, hasTarget, hasPath),
                       static_cast<uint32_t>(mVisitedPoints.size())),
        StepHash::pair(mDeadZone, blank),
        StepHash::pair(mUID, mPriorityBuildingGroup),
        StepHash::pair(mTargetType, mUnitType),
        StepHash::pair(mLastDir, mShieldTime),
        blocks,
        StepHash::pair(performance, mLifeTime),
    };
    static_assert(std::size(words) + 1 == kHashedWords);
    StepHash::Block block(kHashedWords);
    for (const uint64_t word : words) block.push(word);
    return block;
}

bool UnitUpdateLogic::hashHeadIsCurrent() const {
    if (mHashHeadStale) return true;
    const uint32_t blank = blankBuffMask();
    const bool hasTarget = mLastTarget.get() != nullptr, hasPath = mPath.get() != nullptr;
    if (mHashHeadKey != (blank << 2 | battle::StepHash::flags(hasTarget, hasPath)))
        return true;  // redone at the next hash
    return hashHead(blank, hasTarget, hasPath, true).value() == mHashHead.value();
}

namespace debug_logic {

void setTowerShieldAttackType(int32_t type) { gTowerShieldAttackType = type; }
int32_t getTowerShieldAttackType() { return gTowerShieldAttackType; }
void setTowerShieldAttackFor(int32_t buildingType, bool enabled) { gTowerShieldAttackFor[buildingType] = enabled; }
bool canUseTowerShieldAttackFor(int32_t buildingType) {
    const auto it = gTowerShieldAttackFor.find(buildingType);
    return it != gTowerShieldAttackFor.end() && it->second;
}

}  // namespace debug_logic
