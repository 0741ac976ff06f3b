#include "sources/gameplay/logic/building_update_logic.h"

#include <algorithm>
#include <vector>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameplay/battle/battle.h"
#include "sources/gameplay/map/GameLuaObject.h"
#include "sources/gameplay/map/GamePosition.h"
#include "sources/gameplay/map/map_grid.h"
#include "sources/gameplay/map/scene.h"
#include "sources/gameplay/map/script_calls.h"

BuildingUpdateLogic* BuildingUpdateLogic::msBuildings[kMaxBuildings] = {};
int32_t BuildingUpdateLogic::msCount = 0;

namespace {

building_log::Recorder gRecorder;

// Whether the building's base is in its attack's battle: only then is anything recorded.
bool isAttackInBattle(const gameAPI::Building& building) {
    gameAPI::BaseContext* base = building.getStarBase();
    return base && base->getAttackStatus() == gameAPI::AttackStatus::sBattle;
}

}  // namespace

void BuildingUpdateLogic::addBattlePart() { battle::addPart({"buildings", nullptr, &BuildingUpdateLogic::hashRegistry}); }

namespace building_log {
void setRecorder(const Recorder& recorder) { gRecorder = recorder; }
}  // namespace building_log

BuildingUpdateLogic::BuildingUpdateLogic(GamePosition* position)
    : mPosition(position),
      mPositionSlot(position ? position->liveSlot() : live_object::kNoSlot),
      mPositionGeneration(position ? position->liveGeneration() : 0) {
    if (msCount >= kMaxBuildings) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "canAdd()");
        return;
    }
    msBuildings[msCount++] = this;
}

BuildingUpdateLogic::~BuildingUpdateLogic() {
    for (int32_t i = 0; i < msCount; ++i) {
        if (msBuildings[i] != this) continue;
        msBuildings[i] = msBuildings[msCount - 1];
        msBuildings[--msCount] = nullptr;
        return;
    }
}

BuildingUpdateLogic* BuildingUpdateLogic::getBuilding(int32_t index) {
    if (index < 0 || index >= msCount) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "index >= 0 && index < (int)mBuildings.size()");
        return nullptr;
    }
    return msBuildings[index];
}

BuildingUpdateLogic* BuildingUpdateLogic::getBuildingByUID(int32_t uid) {
    for (int32_t i = 0; i < msCount; ++i)
        if (msBuildings[i]->mBuildingUID == uid) return msBuildings[i];
    return nullptr;
}

void BuildingUpdateLogic::hashRegistry(battle::StepHash& h) {
    h.add(msCount);
    for (int32_t i = 0; i < msCount; ++i) h.add(msBuildings[i]->mBuildingUID);
}

GamePosition* BuildingUpdateLogic::getPosition() const {
    return live_object::isLive(mPositionSlot, mPositionGeneration) ? mPosition : nullptr;
}

gameAPI::Building* BuildingUpdateLogic::getBuildingApi() const {
    return live_object::isLive(mBuildingSlot, mBuildingGeneration) ? mBuilding : nullptr;
}

void BuildingUpdateLogic::setBuildingUID(gameAPI::StarBase* base, int32_t uid) {
    mBuildingUID = uid;
    gameAPI::Building* found = nullptr;
    if (base) {
        for (int32_t type = 0; type < gameAPI::Building::numBuildingTypes && !found; ++type)
            for (gameAPI::Building* b : base->getBuildings(type))
                if (b && b->getUID() == uid) {
                    found = b;
                    break;
                }
    } else {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase != nullptr");
    }
    mBuilding = found;
    mBuildingSlot = found ? found->liveSlot() : live_object::kNoSlot;
    mBuildingGeneration = found ? found->liveGeneration() : 0;
    onBuildingSet();
}

bool BuildingUpdateLogic::isStateDestroyed() const {
    const gameAPI::Building* b = getBuildingApi();
    return b && b->getHealth() < 0.001;
}

bool BuildingUpdateLogic::update(float dt) {
    mTimeSinceHealthRecord += dt;
    if (mNeedExternalUpdate) gameplay::callLuaObjProc(getScriptRef(), "externalUpdate", gameAPI::ScriptArg::num(dt));
    // The script's call may have dropped the position with its map object.
    if (const GamePosition* p = getPosition()) mSprites.place(*p, dt);
    return true;
}

bool BuildingUpdateLogic::receiveDamage(double damage, int32_t /*attacker*/) {
    if (!(damage > 0.001)) return false;
    return gameplay::callLuaObjBool(getScriptRef(), "receiveDamage", gameAPI::ScriptArg::num(damage));
}

bool BuildingUpdateLogic::heal(double amount) {
    if (!(amount > 0.001)) return false;
    return gameplay::callLuaObjBool(getScriptRef(), "receiveDamage", gameAPI::ScriptArg::num(-amount));
}

bool BuildingUpdateLogic::makeDamage(double damage) {
    gameAPI::Building* b = getBuildingApi();
    if (!b) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "building");
        return false;
    }
    const bool applied = b->makeDamage(damage);
    const bool inBattle = isAttackInBattle(*b);
    bool saved = false;
    if (b->getHealth() <= 0.1 && canUseDurabilityArtifact()) {
        if (inBattle && gRecorder.durabilityUsed) gRecorder.durabilityUsed(uint16_t(b->getUID()));
        saved = true;
    }
    const int32_t percent = b->getLastDamagePercent() - (saved ? 1 : 0);
    if (applied && inBattle && (percent != 0 || mTimeSinceHealthRecord >= 1.0f)) {
        if (gRecorder.buildingDamage)
            gRecorder.buildingDamage(uint16_t(b->getUID()), int8_t(std::clamp(percent, -100, 100)));
        mTimeSinceHealthRecord = 0.f;
    }
    if (saved)
        gameplay::callLuaObjProc(getScriptRef(), "startDurability", gameAPI::ScriptArg::num(getDurabilityDuration()));
    return applied;
}

bool BuildingUpdateLogic::canSpacePlatformMove() const {
    const gameAPI::Building* b = getBuildingApi();
    if (!b || b->getBuildingType() != gameAPI::Building::btSpacePlatform) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "Invalid building type for check moving!");
        return false;
    }
    const GamePosition* p = getPosition();
    if (!p) return false;
    const float half = float(p->size - 1) * 0.5f;
    const float cornerX = p->x - half, cornerY = p->y - half;
    const float size = float(p->size);
    // Buildings stand on whole cells of 2 or more: every second cell finds each of them.
    std::vector<const BuildingUpdateLogic*> found;
    for (int32_t dy = 0; dy < p->size; dy += 2)
        for (int32_t dx = 0; dx < p->size; dx += 2) {
            const GameLuaObject* o = map::getObjectAt({cornerX + float(dx), cornerY + float(dy)});
            const UpdateLogic* logic = o ? o->getUpdateLogic() : nullptr;
            if (!logic || logic->getType() != LogicType::ltBuilding) continue;
            const auto* building = dynamic_cast<const BuildingUpdateLogic*>(logic);
            if (!building || building == this) continue;
            if (std::find(found.begin(), found.end(), building) == found.end()) found.push_back(building);
        }
    for (const BuildingUpdateLogic* other : found) {
        const GamePosition* q = other->getPosition();
        if (!q) continue;
        const float otherHalf = float(q->size - 1) * 0.5f;
        const float x = q->x - otherHalf, y = q->y - otherHalf;
        const float far = float(q->size - 1);
        if (x < cornerX || y < cornerY || x + far >= cornerX + size || y + far >= cornerY + size) return false;
    }
    return true;
}

void BuildingUpdateLogic::addSpriteToUpdateList(battle::ViewSprite* sprite, glm::vec2 offset, int16_t depthOffset,
                                                bool keepDepth, bool animate) {
    mSprites.add(sprite, offset, depthOffset, keepDepth, animate);
}

void BuildingUpdateLogic::removeSpriteFromUpdateList(battle::ViewSprite* sprite) { mSprites.remove(sprite); }

void BuildingUpdateLogic::hash(battle::StepHash& h) const {
    h.add(mBuildingUID);
    h.add(mNeedExternalUpdate);
    h.add(mArtifactsEnabled);
    h.add(mTimeSinceHealthRecord);
    const gameAPI::Building* b = getBuildingApi();
    h.add(b ? b->getHealth() : -1.0);
}

bool TimedEventsUpdater::update(float dt) {
    const gameAPI::ScriptArg arg = gameAPI::ScriptArg::num(dt);
    gameAPI::ScriptResult result;
    if (!gameplay::callLuaObj(getScriptRef(), "update", &arg, 1, &result)) return false;
    if (result.kind == gameAPI::ScriptResult::kBool) return result.boolean;
    // Read as a boolean: another value is warned about and counts by its truth (nil, also
    // after a failed call or a missing method, ends the object).
    const bool number = result.kind == gameAPI::ScriptResult::kNumber;
    const bool text = result.kind == gameAPI::ScriptResult::kString;
    quv_log(elWarning, __FILE__, "fromLua", __LINE__, "function must return a boolean, actual return type is [%s]\n",
            number ? "number" : text ? "string" : "nil");
    return number || text;
}
