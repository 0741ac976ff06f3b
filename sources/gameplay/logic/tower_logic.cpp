#include "sources/gameplay/logic/tower_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/logic/bullet.h"
#include "sources/gameplay/logic/unit_update_logic.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

namespace towers_logic {

namespace {

constexpr float kTwoPi = 6.2831855f;

Environment gEnvironment;

TowerLogicBase* gTowers[TowerLogicBase::kMaxTowers] = {};
int32_t gTowersCount = 0;

void resetTowers() {
    for (TowerLogicBase*& t : gTowers) t = nullptr;
    gTowersCount = 0;
}

void hashTowers(battle::StepHash& h) {
    h.add(gTowersCount);
    for (int32_t i = 0; i < gTowersCount; ++i) h.add(gTowers[i]->getBaseTowerUID());
}

// rand() / 32767 of the running battle; towers made outside one (a base on show) face 0.
float drawUnit() { return battle::current() ? static_cast<float>(battle::rand()) / 32767.f : 0.f; }

bool defaultIsBattle() { return scene::attackStatus() == gameAPI::AttackInfo::sBattle; }

bool isWall(const gameAPI::Building& b) {
    const int32_t type = b.getBuildingType();
    return type == gameAPI::Building::btWall || type == gameAPI::Building::btSpaceWall;
}

glm::vec2 pointOf(const GamePosition* p) { return p ? glm::vec2(p->x, p->y) : glm::vec2(0.f, 0.f); }

float distance2(glm::vec2 a, glm::vec2 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

void analytics(float damage, int32_t protoType) {
    if (gEnvironment.analyticsReceiveDamage) gEnvironment.analyticsReceiveDamage(damage, protoType);
}

void recordTarget(const TowerLogicBase& tower, int32_t uid, bool isUnit) {
    if (gEnvironment.recordTowerTarget) gEnvironment.recordTowerTarget(tower.getBaseTower(), uid, isUnit);
}

}  // namespace

void addBattlePart() { battle::addPart({"towers", &resetTowers, &hashTowers}); }

void setEnvironment(const Environment& environment) { gEnvironment = environment; }
const Environment& environment() { return gEnvironment; }
bool isBattle() { return gEnvironment.isBattle ? gEnvironment.isBattle() : defaultIsBattle(); }
bool isReplayPlaying() { return gEnvironment.isReplayPlaying && gEnvironment.isReplayPlaying(); }
bool isRecordingBattle() { return isBattle() && gEnvironment.isLogRecording && gEnvironment.isLogRecording(); }

bool formatFramePattern(const char* pattern, const int32_t* values, int32_t count, char* out, size_t outSize) {
    if (!out || outSize == 0) return false;
    out[0] = '\0';
    if (!pattern) {
        QUV_LOG_ERROR("sprite pattern is NULL\n");
        return false;
    }
    // Each conversion is checked and printed alone, so the pattern never reaches printf whole.
    std::string result;
    int32_t used = 0;
    for (const char* c = pattern; *c;) {
        if (*c != '%') {
            result += *c++;
            continue;
        }
        if (c[1] == '%') {
            result += '%';
            c += 2;
            continue;
        }
        const char* start = c++;
        while (*c && std::strchr("-+ #0", *c)) ++c;
        while (*c >= '0' && *c <= '9') ++c;
        if (*c == '.') {
            ++c;
            while (*c >= '0' && *c <= '9') ++c;
        }
        if (!*c || !std::strchr("diuxXo", *c) || c - start > 12 || used >= count) {
            QUV_LOG_ERROR("sprite pattern \"%s\" refused: only %d integer conversions are filled in\n", pattern,
                          count);
            return false;
        }
        const std::string conversion(start, static_cast<size_t>(c - start + 1));
        char piece[64];
        std::snprintf(piece, sizeof(piece), conversion.c_str(), values[used++]);
        result += piece;
        ++c;
    }
    if (result.size() >= outSize) {
        QUV_LOG_ERROR("sprite pattern \"%s\" gives a name too long\n", pattern);
        return false;
    }
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}

float wrapToRange(float v, float end) {
    if (end == 0.f) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "end != start");
        return 0.f;
    }
    return v - std::floor(v / end) * end;
}

int32_t directionOf(float rotation) {
    const float v = (rotation + 3.14159f + 0.39269876f) * 0.5f / 3.1415927f;
    const int32_t d = static_cast<int32_t>((v - std::floor(v)) * 8.f);
    return d < 0 ? 0 : (d > 7 ? 7 : d);
}

glm::vec2 screenOf(glm::vec2 cell) {
    return {(cell.x + cell.y) * 35.4717f + 177.8868f, (cell.y - cell.x) * 20.503145f + 1784.0251f};
}

// ---- Target ----

glm::vec2 Target::getPosition() const {
    if (mKind == kUnit) {
        UnitUpdateLogic* u = getUnit();
        return u ? pointOf(u->getPosition()) : glm::vec2(0.f, 0.f);
    }
    BuildingUpdateLogic* b = getBuilding();
    return b ? pointOf(b->getPosition()) : glm::vec2(0.f, 0.f);
}

bool Target::isShotValid(bool durabilityCounts) const {
    if (mKind == kUnit) {
        UnitUpdateLogic* u = getUnit();
        if (!u) return false;
        return u->getState() == UpdateLogic::stateAlive ||
               (durabilityCounts && u->getState() == UnitUpdateLogic::stateDurability);
    }
    BuildingUpdateLogic* b = getBuilding();
    if (!b) return false;
    const gameAPI::Building* api = b->getBuildingApi();
    return !api || api->getHealth() >= 0.001;
}

bool Target::isValidUnit(UnitUpdateLogic& unit, glm::vec2 point, float range, float deadZone, int32_t targetType) {
    // Plain reads first (most units fail the kind of an anti-air or ground-only tower);
    // the dead zone, which may ask the script once, stays last.
    if (targetType == UnitUpdateLogic::ttAir && !unit.isFlying()) return false;
    if (targetType == UnitUpdateLogic::ttGround && unit.isFlying()) return false;
    if (!unit.isEnemy()) return false;
    // Out of range fails whatever comes next: the virtual reads are left out unless the
    // dead zone is still to be read (which a unit out of range gets as well).
    const float d2 = distance2(pointOf(unit.getPosition()), point);
    if (!(range * range >= d2) && unit.hasReadDeadZone()) return false;
    if (unit.getState() != UpdateLogic::stateAlive || unit.isHacked()) return false;
    const float zone = std::max(deadZone, unit.getDeadZone());
    return range * range >= d2 && d2 >= zone * zone;
}

bool Target::isValidBuilding(const BuildingUpdateLogic& building, glm::vec2 point, float range, float deadZone,
                             int32_t kind) {
    const gameAPI::Building* api = building.getBuildingApi();
    if (!api || isWall(*api) || api->getHealth() < 0.001) return false;
    if (kind != kBuilding || building.isHacking() || !building.hasAppeared()) return false;
    const float d2 = distance2(pointOf(building.getPosition()), point);
    return range * range >= d2 && d2 >= deadZone * deadZone;
}

void Target::update(TowerLogicBase& tower, glm::vec2 point, float range, float deadZone) {
    if (mKind == kBuilding) {
        BuildingUpdateLogic* before = mBuilding.get();
        const bool vanished = mBuilding.isSet() && !before;
        if (before && isValidBuilding(*before, point, range, deadZone, mKind)) return;
        BuildingUpdateLogic* best = nullptr;
        float bestD2 = 0.f;
        for (int32_t i = 0; i < BuildingUpdateLogic::getBuildingsCount(); ++i) {
            BuildingUpdateLogic* b = BuildingUpdateLogic::getBuilding(i);
            // A hacked tower never fires at itself.
            if (!b || b == &tower || !b->getBuildingApi() || isWall(*b->getBuildingApi())) continue;
            if (!isValidBuilding(*b, point, range, deadZone, mKind)) continue;
            const float d2 = distance2(pointOf(b->getPosition()), point);
            if (!best || d2 < bestD2) {
                best = b;
                bestD2 = d2;
            }
        }
        mBuilding.reset(best);
        if (best != before || vanished)
            recordTarget(tower, best && best->getBuildingApi() ? best->getBuildingApi()->getUID() : -1, false);
        return;
    }
    UnitUpdateLogic* before = mUnit.get();
    const bool vanished = mUnit.isSet() && !before;
    if (before && isValidUnit(*before, point, range, deadZone, mTargetType)) return;
    UnitUpdateLogic* best = nullptr;
    float bestD2 = 0.f;
    // By index: a unit's first dead-zone read may ask its script, which may change the list.
    // An anti-air tower takes none but flying units: it walks those alone, in the same order.
    const std::vector<UnitUpdateLogic*>& units =
        mTargetType == UnitUpdateLogic::ttAir ? UnitUpdateLogic::flyingUnits() : UnitUpdateLogic::units();
    for (size_t i = 0; i < units.size(); ++i) {
        UnitUpdateLogic* u = units[i];
        if (!u || !isValidUnit(*u, point, range, deadZone, mTargetType)) continue;
        const float d2 = distance2(pointOf(u->getPosition()), point);
        if (!best || d2 < bestD2) {
            best = u;
            bestD2 = d2;
        }
    }
    mUnit.reset(best);
    if (best != before || vanished) recordTarget(tower, best ? best->getUID() : -1, true);
}

void Target::clear(TowerLogicBase& tower) {
    if (mUnit.isSet()) {
        mUnit.reset(nullptr);
        recordTarget(tower, -1, true);
    }
    if (mBuilding.isSet()) {
        mBuilding.reset(nullptr);
        recordTarget(tower, -1, false);
    }
}

void Target::setUnit(UnitUpdateLogic* unit) { mUnit.reset(unit); }

void Target::setBuilding(BuildingUpdateLogic* building) { mBuilding.reset(building); }

void Target::applyDamage(float damage, TowerLogicBase& tower) {
    if (!hasTarget()) return;
    const float factor = tower.drawCriticalFactor();
    const bool critical = factor != 1.f;
    analytics(damage, tower.getProtoBuildingType());
    if (mKind == kBuilding) {
        BuildingUpdateLogic* b = getBuilding();
        const int32_t ref = b->getScriptRef();
        b->receiveDamage(damage * factor, tower.getScriptRef());
        if (critical) gameplay::callLuaObjProc(ref, "onCritDamage");
        return;
    }
    UnitUpdateLogic* u = getUnit();
    const int32_t ref = u->getScriptRef();
    const int32_t uid = u->getUID();
    u->receiveDamage(damage * factor, tower.getScriptRef());
    if (!critical) return;
    gameplay::callLuaObjProc(ref, "onCritDamage");
    if (isRecordingBattle() && gEnvironment.recordTowerCrit)
        gEnvironment.recordTowerCrit(static_cast<uint16_t>(tower.getBaseTowerUID()), static_cast<uint16_t>(uid));
}

void Target::hash(battle::StepHash& h) const {
    h.add(mKind);
    h.add(mTargetType);
    const UnitUpdateLogic* u = getUnit();
    h.add(u ? u->getUID() : -1);
    const BuildingUpdateLogic* b = getBuilding();
    h.add(b ? b->getBuildingUID() : -1);
}

// ---- TowerLogicBase ----

TowerLogicBase::TowerLogicBase(GamePosition* position) : BuildingUpdateLogic(position) {
    registerTower();
    mRotation = wrapToRange(drawUnit() * kTwoPi, kTwoPi);
}

TowerLogicBase::~TowerLogicBase() {
    for (int32_t i = 0; i < gTowersCount; ++i) {
        if (gTowers[i] != this) continue;
        gTowers[i] = gTowers[gTowersCount - 1];
        gTowers[--gTowersCount] = nullptr;
        break;
    }
    stopAttackSound();
    deleteBullets();
    // Whatever the script left behind goes with the tower.
    battle::View& v = battle::view();
    if (mBodySprite) v.deleteSprite(mBodySprite);
    if (mHeadSprite) v.deleteSprite(mHeadSprite);
    for (int32_t& id : mSpriteFrameStorageIds) {
        if (id >= 0) v.releaseAnimFrames(id);
        id = -1;
    }
}

void TowerLogicBase::registerTower() {
    if (gTowersCount >= kMaxTowers) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        return;
    }
    gTowers[gTowersCount++] = this;
}

int32_t TowerLogicBase::getTowersCount() { return gTowersCount; }

TowerLogicBase* TowerLogicBase::getTower(int32_t index) {
    return index >= 0 && index < gTowersCount ? gTowers[index] : nullptr;
}

TowerLogicBase* TowerLogicBase::findTowerByBaseObjectUID(int32_t uid) {
    for (int32_t i = 0; i < gTowersCount; ++i)
        if (gTowers[i]->getBaseTowerUID() == uid) return gTowers[i];
    return nullptr;
}

bool TowerLogicBase::update(float dt) {
    if (mEmpTime > 0.f) {
        mEmpTime -= dt;
        if (mEmpTime <= 0.f) callScript("removeEmpBlock");
    }
    if (mHackTime > 0.f) {
        mHackTime -= dt;
        if (mHackTime <= 0.f) {
            clearTarget();
            mTarget.setKind(Target::kUnit);
            callScript("removeHacking");
        }
    }
    BuildingUpdateLogic::update(dt);
    return true;
}

void TowerLogicBase::hash(battle::StepHash& h) const {
    BuildingUpdateLogic::hash(h);
    h.add(mPauseCount);
    h.add(mDestroyed);
    h.add(mAttackRange);
    h.add(mDeadZone);
    h.add(mRotation);
    h.add(mDPS);
    h.add(mIdleTime);
    mTarget.hash(h);
    h.add(mFavoriteUnit);
    h.add(mFavoriteDamageCoef);
    h.add(mAttackCooldown);
    h.add(mAttackCycleTime);
    h.add(mBulletsCount);
    for (int32_t i = 0; i < mBulletsCount; ++i) mBullets[i]->hash(h);
    h.add(mRampageCoef);
    h.add(mTargetsHit);
    h.add(mAttacksCount);
    h.add(mEmpTime);
    h.add(mHackTime);
    h.add(mHackDamageCoef);
}

gameAPI::Artifact* TowerLogicBase::findArtifact(int32_t type) const {
    auto it = mArtifacts.find(type);
    return it == mArtifacts.end() ? nullptr : it->second.get();
}

bool TowerLogicBase::drawArtifact(int32_t type) const {
    gameAPI::Artifact* a = findArtifact(type);
    if (!a) return false;
    const bool result = a->getRandom().getRandomValue();
    a->setUsing(result);
    return result;
}

bool TowerLogicBase::receiveDamage(double damage, int32_t attacker) {
    if (isEnabledArtifacts()) {
        if (gameAPI::Artifact* a = findArtifact(gameAPI::Artifact::tTowersAbsorption); a && drawArtifact(a->getType())) {
            const float amount = static_cast<float>(a->getTowerLevelParam("restore_coef")) * 0.01f * mDPS * 0.01f;
            const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::scriptObject(attacker),
                                                gameAPI::ScriptArg::num(amount)};
            gameplay::callLuaObjProc(getScriptRef(), "absorbDamageFromTarget", args, 2);
        }
        if (gameAPI::Artifact* a = findArtifact(gameAPI::Artifact::tTowersReflection); a && drawArtifact(a->getType())) {
            const float amount = static_cast<float>(a->getTowerLevelParam("damage_coef")) * 0.01f * static_cast<float>(damage);
            const gameAPI::ScriptArg args[] = {gameAPI::ScriptArg::scriptObject(attacker),
                                                gameAPI::ScriptArg::num(amount)};
            gameplay::callLuaObjProc(getScriptRef(), "tryToUseReflectionArtifact", args, 2);
        }
        if (mQuantumEnabled && damage > 0.0 && drawArtifact(gameAPI::Artifact::tTowersQuantum)) {
            callScript("startQuantumFX");
            if (isRecordingBattle() && gEnvironment.recordTowerQuantum)
                gEnvironment.recordTowerQuantum(static_cast<uint16_t>(getBaseTowerUID()));
            return false;
        }
    }
    return BuildingUpdateLogic::receiveDamage(damage, attacker);
}

bool TowerLogicBase::canUseDurabilityArtifact() const { return drawArtifact(gameAPI::Artifact::tTowersDurability); }

bool TowerLogicBase::isUsingArtifact(int32_t artifactType) const {
    if (artifactType == gameAPI::Artifact::tTowersRampage) return mRampageCoef > 1.f;
    const gameAPI::Artifact* a = findArtifact(artifactType);
    return a && a->isUsing();
}

void TowerLogicBase::onBuildingSet() {
    mArtifacts.clear();
    mDurabilityDuration = 0.f;
    mQuantumEnabled = false;
    mRampageActive = false;
    gameAPI::Building* building = getBuildingApi();
    if (!building || !building->getStarBase()) return;
    for (gameAPI::Artifact* a :
         building->getStarBase()->getArtifactList().getArtifactsForOwnerType(building->getBuildingType()))
        if (a) mArtifacts[a->getType()] = LiveRef<gameAPI::Artifact>(a);
    if (gameAPI::Artifact* a = findArtifact(gameAPI::Artifact::tTowersDurability))
        mDurabilityDuration = static_cast<float>(a->getTowerLevelParam("duration"));
    const gameAPI::Artifact* quantum = findArtifact(gameAPI::Artifact::tTowersQuantum);
    mQuantumEnabled = quantum && quantum->hasProbability();
    gameAPI::Artifact* rampage = findArtifact(gameAPI::Artifact::tTowersRampage);
    if (!rampage || !rampage->hasProbability()) return;
    mRampageActive = true;
    if (!drawArtifact(gameAPI::Artifact::tTowersRampage)) return;
    mRampageCoef = 1.f + static_cast<float>(rampage->getTowerLevelParam("coef")) * 0.01f;
    const double health = building->getHealth() * mRampageCoef;
    const int32_t maxHealth = static_cast<int32_t>(health);
    building->setMaxHealth(maxHealth);
    building->setHealth(static_cast<float>(std::clamp(health, 0.0, static_cast<double>(maxHealth))));
}

void TowerLogicBase::pause() {
    ++mPauseCount;
    if (mAttackSoundInstance) battle::view().pauseSoundInstance(mAttackSoundInstance);
}

bool TowerLogicBase::isActive() const {
    const gameAPI::BaseTower* tower = getBaseTower();
    const gameAPI::UpgradeProcess* process = tower ? tower->getUpgradeProcess() : nullptr;
    if (process && !process->isFinished()) return false;
    return mPauseCount <= 0;
}

bool TowerLogicBase::isIdleState() const { return !isActive() || mDestroyed; }

void TowerLogicBase::setDestroyed() {
    mDestroyed = true;
    stopAttackSound();
    battle::view().setVisible(mBodySprite, false);
    battle::view().setVisible(mHeadSprite, false);
}

void TowerLogicBase::setAttackCycleTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) {
        QUV_LOG_ERROR("attack cycle of %f s refused: it must be above 0\n", static_cast<double>(seconds));
        return;
    }
    mAttackCycleTime = seconds;
}

void TowerLogicBase::setRotation(float rotation) { mRotation = wrapToRange(rotation, kTwoPi); }

void TowerLogicBase::setVisible(bool visible) {
    battle::view().setVisible(mBodySprite, visible);
    battle::view().setVisible(mHeadSprite, visible);
}

void TowerLogicBase::setGameAPIBaseObjectUniqueID(gameAPI::StarBase* base, int32_t uid) {
    mBaseTower.reset(nullptr);
    mFavoriteUnit = kNoFavoriteUnit;
    mFavoriteDamageCoef = 1.f;
    if (!base) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
        return;
    }
    gameAPI::Building* found = nullptr;
    for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes && !found; ++type)
        for (gameAPI::Building* b : base->getBuildings(type))
            if (b && b->getUID() == uid) {
                found = b;
                break;
            }
    auto* tower = dynamic_cast<gameAPI::BaseTower*>(found);
    mBaseTower.reset(tower);
    if (!tower) return;
    mFavoriteUnit = gameAPI::BaseTower::getInfo_favoriteUnit(tower->getBuildingType(), tower->getLevel());
    const plist::Elem attr = gameAPI::cfg::get(gameAPI::cfg::docTowers)
                                 .get(gameAPI::Building::getTypeName(tower->getBuildingType()))
                                 .getAt(tower->getLevel());
    if (attr.isNull()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "attr.isValid()");
        return;
    }
    mFavoriteDamageCoef = attr.get("favorite_dmg_coef").getFloat(1.f);
}

gameAPI::BaseTower* TowerLogicBase::getBaseTower() const {
    return static_cast<gameAPI::BaseTower*>(mBaseTower.get());
}

int32_t TowerLogicBase::getBaseTowerUID() const {
    const gameAPI::BaseTower* tower = getBaseTower();
    return tower ? tower->getUID() : 0;
}

int32_t TowerLogicBase::getProtoBuildingType() const {
    const gameAPI::BaseTower* tower = getBaseTower();
    return tower ? gameAPI::Building::getProtoBuildingTypeByBuildingType(tower->getBuildingType()) : 0;
}

glm::vec2 TowerLogicBase::getMapPosition() const { return pointOf(getPosition()); }

glm::vec2 TowerLogicBase::screenPosition() const { return screenOf(getMapPosition()); }

float TowerLogicBase::getTargetsAvg() const {
    return mAttacksCount > 0 ? static_cast<float>(mTargetsHit) / static_cast<float>(mAttacksCount) : 0.f;
}

void TowerLogicBase::startHacking(float time, float damageCoef) {
    // Only a hacking that runs out turns the tower back on the attackers.
    if (!(time > 0.f) || !std::isfinite(time)) {
        QUV_LOG_WARNING("A hacking of %g s is no hacking: the tower keeps its targets\n", double(time));
        return;
    }
    mHackTime = time;
    mHackDamageCoef = damageCoef;
    clearTarget();
    mTarget.setKind(Target::kBuilding);
}

float TowerLogicBase::getBuildingShotDamage() const {
    float damage = mAttackCycleTime * mDPS * mRampageCoef;
    if (isHacking()) damage *= mHackDamageCoef;
    return damage;
}

float TowerLogicBase::getShotDamage(int32_t unitType) const {
    float damage = getBuildingShotDamage();
    if (mFavoriteUnit < kNoFavoriteUnit && unitType == mFavoriteUnit) damage *= mFavoriteDamageCoef;
    return damage;
}

float TowerLogicBase::drawCriticalFactor() {
    gameAPI::Artifact* a = findArtifact(gameAPI::Artifact::tTowersDestruction);
    if (!a || !drawArtifact(a->getType())) return 1.f;
    return 1.f + static_cast<float>(a->getTowerLevelParam("critCoef")) * 0.01f;
}

void TowerLogicBase::addBullet(LogicalBullet* bullet) {
    if (!bullet) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "bullet");
        quv_log(elError, __FILE__, "towers_logic::TowerLogicBase::addBullet", __LINE__,
                "tried to add bullet == NULL!\n");
        return;
    }
    if (mBulletsCount >= kMaxBullets) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "mBullets.canAdd()");
        quv_log(elError, __FILE__, "towers_logic::TowerLogicBase::addBullet", __LINE__,
                "trying to add bullet, but no space left in bullet array!\n");
        delete bullet;
        return;
    }
    mBullets[mBulletsCount++] = bullet;
}

LogicalBullet* TowerLogicBase::getBullet(int32_t index) const {
    return index >= 0 && index < mBulletsCount ? mBullets[index] : nullptr;
}

void TowerLogicBase::updateBullets(float dt) {
    const uint32_t slot = liveSlot();
    const uint32_t generation = liveGeneration();
    for (int32_t i = 0; i < mBulletsCount;) {
        const bool flies = mBullets[i]->update(dt);
        // A script called on landing may have deleted this tower.
        if (!live_object::isLive(slot, generation)) return;
        if (flies) {
            ++i;
            continue;
        }
        delete mBullets[i];
        mBullets[i] = mBullets[--mBulletsCount];
        mBullets[mBulletsCount] = nullptr;
    }
}

void TowerLogicBase::deleteBullets() {
    for (int32_t i = 0; i < mBulletsCount; ++i) {
        delete mBullets[i];
        mBullets[i] = nullptr;
    }
    mBulletsCount = 0;
}

void TowerLogicBase::faceTarget() {
    const glm::vec2 t = mTarget.getPosition();
    const glm::vec2 p = getMapPosition();
    mRotation = wrapToRange(std::atan2(t.y - p.y, t.x - p.x), kTwoPi);
}

void TowerLogicBase::updateAttack(float dt) { updateAttackCycle(dt, true); }

void TowerLogicBase::updateAttackCycle(float dt, bool mayFire) {
    if (isIdleState()) return;
    const bool replay = isReplayPlaying();
    if (!replay) {
        mTarget.update(*this, getMapPosition(), mAttackRange, mDeadZone);
        if (mAttackCooldown >= 0.f) mAttackCooldown -= dt;
    }
    if (mEmpTime > 0.f) clearTarget();
    if (!mTarget.hasTarget()) {
        stopAttackSound();
        return;
    }
    faceTarget();
    if (replay || !mayFire) return;
    const uint32_t slot = liveSlot();
    const uint32_t generation = liveGeneration();
    while (mAttackCooldown < 0.f && mTarget.isShotValid(false)) {
        mAttackCooldown += mAttackCycleTime;
        if (isRecordingBattle() && gEnvironment.recordTowerAttack)
            gEnvironment.recordTowerAttack(static_cast<uint16_t>(getBaseTowerUID()));
        startAttackSound();
        attack();
        if (!live_object::isLive(slot, generation)) return;
    }
}

void TowerLogicBase::updateIdleRotation(float dt) {
    if (mPauseCount > 0 || mDestroyed || mTarget.hasTarget() || mAttackCooldown > 0.f) return;
    mIdleTime += dt;
    if (mIdleTime <= 10.f) return;
    mIdleTime = drawUnit() * 7.f;
    const float turn = drawUnit() * 1.256636f;
    mRotation = wrapToRange(mRotation + 0.628318f - turn, kTwoPi);
}

void TowerLogicBase::updateDirectionFrames(int32_t& direction) {
    const int32_t index = getDirection();
    if (index == direction) return;
    direction = index;
    const int32_t storage = mSpriteFrameStorageIds[index];
    battle::View& v = battle::view();
    if (mBodySprite && storage >= 0 && storage < 2048 && storage != v.getAnimStorage(mBodySprite)) {
        v.setAnimStorage(mBodySprite, storage);
        v.setFrame(mBodySprite, 0);
    }
}

void TowerLogicBase::updateHeadPosition() {
    const glm::vec2 at = screenPosition() + mSpriteOffset;
    if (mHeadSprite) battle::view().setPosition(mHeadSprite, at);
    placePlate(at);
}

void TowerLogicBase::placePlate(glm::vec2 at) {
    // Towers stand still: the plate's script is told again only once the head has moved,
    // which spares a script call per tower and step.
    if (mPlatePlaced && at == mPlateAt) return;
    mPlatePlaced = true;
    mPlateAt = at;
    callScript("updatePlatePosition");
}

void TowerLogicBase::callScript(const char* method) const { gameplay::callLuaObjProc(getScriptRef(), method); }

// ---- sound ----

void TowerLogicBase::configureAttackSound(const char* templateName, bool looping) {
    if (!templateName) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "soundTemplName");
        quv_log(elError, __FILE__, "towers_logic::TowerLogicBase::configureAttackSound", __LINE__,
                "NULL passed as soundTemplName!\n");
    }
    // No name is a name no template has: the tower fires silently.
    stopAttackSound();
    mAttackSound = templateName ? templateName : "";
    mHasAttackSound = templateName && battle::view().hasSoundTemplate(templateName);
    // The tower's own: a second tower of the template never changes this one's.
    mAttackSoundLooping = looping;
}

void TowerLogicBase::startAttackSound() {
    if (!mHasAttackSound) return;
    if (!mAttackSoundLooping) {
        battle::view().playSoundAt(mAttackSound.c_str(), screenPosition());
        return;
    }
    if (!mAttackSoundInstance)
        mAttackSoundInstance = battle::view().startSoundInstance(mAttackSound.c_str(), screenPosition());
}

void TowerLogicBase::stopAttackSound() {
    if (!mAttackSoundInstance) return;
    battle::view().stopSoundInstance(mAttackSoundInstance);
    mAttackSoundInstance = nullptr;
}

// ---- sprites ----

void TowerLogicBase::configureAnimation(const char* bodyPattern, const char* headPattern, glm::vec2 offset,
                                        float frameRate, int32_t lastFrame, float headAlpha) {
    setSpriteNames(bodyPattern, headPattern);
    mSpriteOffset = offset;
    mBodyFrameRate = frameRate;
    mBodyLastFrame = lastFrame;
    mHeadAlpha = headAlpha;
}

void TowerLogicBase::setSpriteNames(const char* bodyPattern, const char* headPattern) {
    mBodyAnimName = bodyPattern ? bodyPattern : "";
    mHeadSpriteName = headPattern ? headPattern : "";
}

bool TowerLogicBase::fillPattern(const std::string& pattern, int32_t a, int32_t b, bool two, char* out,
                                 size_t size) const {
    const int32_t values[] = {a, b};
    return formatFramePattern(pattern.c_str(), values, two ? 2 : 1, out, size);
}

bool TowerLogicBase::fillFramePattern(int32_t a, int32_t b, bool two, char* out, size_t size) const {
    if (!fillPattern(mBodyAnimName, a, b, two, out, size)) return false;
    // What is left is filled with each frame number: one integer conversion at most.
    char probe[256];
    const int32_t frame = 0;
    return formatFramePattern(out, &frame, 1, probe, sizeof(probe));
}

void TowerLogicBase::createSprites() {
    battle::View& v = battle::view();
    // The plate goes only with sprites that stood; frames loaded without them go quietly.
    if (mBodySprite || mHeadSprite) {
        destroySprites();
    } else {
        for (int32_t& id : mSpriteFrameStorageIds) {
            if (id >= 0) v.releaseAnimFrames(id);
            id = -1;
        }
    }
    mVisualLevel = std::max(1, static_cast<int32_t>(gameplay::callLuaObjNumber(getScriptRef(), "getVisualLevel")));
    const int32_t direction = getDirection();
    char name[128];
    if (mCanRotate) {
        for (int32_t i = 0; i < kNumDirections; ++i) {
            if (fillFramePattern(mVisualLevel, i + 1, true, name, sizeof(name)))
                mSpriteFrameStorageIds[i] = v.loadAnimFrames(name, mBodyLastFrame);
            if (mSpriteFrameStorageIds[i] <= 0) QUV_ASSERT_AT(__FILE__, __LINE__, "mSpriteFrameStorageIds[i]>0");
        }
    } else {
        if (fillFramePattern(mVisualLevel, 0, false, name, sizeof(name)))
            mSpriteFrameStorageIds[0] = v.loadAnimFrames(name, mBodyLastFrame);
        if (mSpriteFrameStorageIds[0] <= 0) QUV_ASSERT_AT(__FILE__, __LINE__, "mSpriteFrameStorageIds[0]>0");
    }
    const glm::vec2 screen = screenPosition();
    mBodySprite = v.createAnimSprite(mSpriteFrameStorageIds[mCanRotate ? direction : 0], 1);
    if (mBodySprite) {
        v.setPosition(mBodySprite, screen);
        v.setFrameRate(mBodySprite, mBodyFrameRate);
        v.setFrame(mBodySprite, 0);
    } else {
        QUV_ASSERT_AT(__FILE__, __LINE__, "sprite || ignoreAssert");
    }
    if (fillPattern(mHeadSpriteName, mVisualLevel, direction + 1, mCanRotate, name, sizeof(name))) {
        mHeadSprite = v.createSprite(name, 1010);
        if (mHeadSprite) {
            v.setPosition(mHeadSprite, screen);
            v.setAlpha(mHeadSprite, mHeadAlpha);
        }
    }
    const GamePosition* p = getPosition();
    if (p) {
        const float h = static_cast<float>(p->size - 1) * 0.5f;
        const int32_t depth =
            static_cast<int16_t>(static_cast<int32_t>((p->y - h) * 20.503145f + 1784.0251f - (p->x - h) * 20.503145f + 1000.f));
        updateSpritePosition(depth);
    }
    callScript("createPlateIfEmpty");
    mPlatePlaced = false;
    placePlate(screenPosition() + mSpriteOffset);
}

void TowerLogicBase::destroySprites() {
    battle::View& v = battle::view();
    if (mBodySprite) v.deleteSprite(mBodySprite);
    if (mHeadSprite) v.deleteSprite(mHeadSprite);
    mBodySprite = nullptr;
    mHeadSprite = nullptr;
    for (int32_t& id : mSpriteFrameStorageIds) {
        if (id >= 0) v.releaseAnimFrames(id);
        id = -1;
    }
    callScript("destroyPlate");
    mPlatePlaced = false;
}

void TowerLogicBase::updateSpritePosition(int32_t depth) {
    if (!mBodySprite) return;
    battle::View& v = battle::view();
    const glm::vec2 p = screenPosition() + mSpriteOffset;
    v.setPosition(mBodySprite, p);
    if (mHeadSprite) v.setPosition(mHeadSprite, p);
    v.setDepth(mBodySprite, depth);
}

}  // namespace towers_logic
