#pragma once
// The logic of a star-base building on the battle map: it binds the map object to its
// gameAPI::Building, keeps every building logic in the registry mBuildings, places the
// building's sprites, forwards damage and healing to the building's script object, applies
// battle damage to the building and records its health changes in the attack log. Hero pads
// and towers derive from it. And TimedEventsUpdater, a logic that hands each step to its
// script object.

#include <cstdint>

#include <glm/vec2.hpp>

#include "core/live_object.h"
#include "sources/gameplay/battle/step_hash.h"
#include "sources/gameplay/battle/view.h"
#include "sources/gameplay/logic/unit_sprite_list.h"
#include "sources/gameplay/update_logic/UpdateLogic.h"

class GamePosition;

namespace gameAPI {
class Building;
class StarBase;
}

class BuildingUpdateLogic : public UpdateLogic {
public:
    static constexpr int32_t kMaxBuildings = 1024;

    // `position` is the map object's position record (null allowed: nothing is placed).
    // The logic joins mBuildings; a full registry asserts "canAdd()" and leaves it out.
    explicit BuildingUpdateLogic(GamePosition* position);
    ~BuildingUpdateLogic() override;

    bool update(float dt) override;
    LogicType getType() const override { return LogicType::ltBuilding; }
    void hash(battle::StepHash& h) const override;

    virtual bool IsAttackUnitShieldDeactivated() const { return false; }
    // The script's receiveDamage(damage) when damage exceeds 0.001; else false. The
    // attacker (a script reference, -1 for none) is not passed on.
    virtual bool receiveDamage(double damage, int32_t attacker);
    // The script's receiveDamage(-amount) when amount exceeds 0.001; else false.
    virtual bool heal(double amount);
    virtual bool canUseDurabilityArtifact() const { return false; }
    virtual bool isUsingArtifact(int32_t /*artifactType*/) const { return false; }
    virtual int32_t getDurabilityDuration() const { return 0; }
    virtual bool canDeactivateUnitShield() const { return false; }
    // Battle damage to the bound building, recorded in the attack log; whether the
    // building took it.
    virtual bool makeDamage(double damage);
    virtual bool isEmpBlocking() const { return false; }
    virtual bool isHacking() const { return false; }
    virtual bool hasAppeared() const { return true; }
    // After setBuildingUID bound a building (hero pads and towers read it).
    virtual void onBuildingSet() {}

    // The registry, in its order (a removal moves the last entry into the gap).
    static int32_t getBuildingsCount() { return msCount; }
    // Null (assertion) outside 0..count-1.
    static BuildingUpdateLogic* getBuilding(int32_t index);
    // The first registered logic bound to the building uid; null when none.
    static BuildingUpdateLogic* getBuildingByUID(int32_t uid);

    // Binds `base`'s building of that uid (null when none, or without a base) and calls
    // onBuildingSet.
    void setBuildingUID(gameAPI::StarBase* base, int32_t uid);
    int32_t getBuildingUID() const { return mBuildingUID; }
    // The bound building; null when none, or once the base removed it.
    gameAPI::Building* getBuildingApi() const;
    // A building is bound and its health is below 0.001.
    bool isStateDestroyed() const;
    // Whether every building standing on this space platform fits inside its footprint.
    bool canSpacePlatformMove() const;

    void setNeedExternalUpdate(bool value) { mNeedExternalUpdate = value; }
    bool getNeedExternalUpdate() const { return mNeedExternalUpdate; }
    void setEnabledArtifacts(bool value) { mArtifactsEnabled = value; }
    bool isEnabledArtifacts() const { return mArtifactsEnabled; }
    float getTimeSinceHealthRecord() const { return mTimeSinceHealthRecord; }

    // The position record; null when none or gone.
    GamePosition* getPosition() const;

    void addSpriteToUpdateList(battle::ViewSprite* sprite, glm::vec2 offset, int16_t depthOffset, bool keepDepth,
                               bool animate);
    void removeSpriteFromUpdateList(battle::ViewSprite* sprite);
    void removeAllSpritesFromUpdateList() { mSprites.clear(); }
    const UnitSpriteList& getSprites() const { return mSprites; }

    // The registry's part of the step hash (its order, by building uid); joins the battle's
    // parts at the first building logic.
    static void hashRegistry(battle::StepHash& h);
    // The registry's part of the battle's step hash.
    static void addBattlePart();

private:
    gameAPI::Building* mBuilding = nullptr;
    uint32_t mBuildingSlot = live_object::kNoSlot;
    uint32_t mBuildingGeneration = 0;
    int32_t mBuildingUID = 0;
    UnitSpriteList mSprites;
    GamePosition* mPosition = nullptr;
    uint32_t mPositionSlot = live_object::kNoSlot;
    uint32_t mPositionGeneration = 0;
    bool mNeedExternalUpdate = false;
    bool mArtifactsEnabled = false;
    float mTimeSinceHealthRecord = 0.f;

    static BuildingUpdateLogic* msBuildings[kMaxBuildings];
    static int32_t msCount;
};

// Hands every step to its script object's update(dt); a false answer (or a failed call)
// ends the map object.
class TimedEventsUpdater : public UpdateLogic {
public:
    TimedEventsUpdater() = default;
    ~TimedEventsUpdater() override = default;
    bool update(float dt) override;
    LogicType getType() const override { return LogicType::ltOther; }
};

namespace building_log {

// The attack log's records of building health during a live attack, installed by the attack
// log; a null hook records nothing. Each answers whether the log took the record.
struct Recorder {
    // Action 9: the building's uid and the health percent it lost (-100..100).
    bool (*buildingDamage)(uint16_t uid, int8_t percent) = nullptr;
    // Action 38: the durability artifact saved the building.
    bool (*durabilityUsed)(uint16_t uid) = nullptr;
};
void setRecorder(const Recorder& recorder);

}  // namespace building_log
