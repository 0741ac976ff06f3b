#pragma once
// What the parts of a base see of the base that holds them: its mode and side, its
// script object, its objects and resources, and its other parts. The base implements it;
// a part takes a BaseContext, so it needs none of the base's headers and the base can
// hold the parts by value.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace game_logic::builds {
class Build;
}

namespace gameAPI {

class AttackInfo;
class BaseBattles;
class Building;
class CorporationInfo;
class Decoration;
class Drones;
class Garbage;
class PlayerArmy;
class PlayerInfo;
class PlayerProgress;
class PlayerRank;
class Process;
class ProfileFlags;
class Shops;
class StarBaseCosts;
class StarBaseEditor;
class StarBasePower;
class StarBaseView;

// A LiveObject, so that a callback that keeps a base can tell whether it still exists.
class BaseContext : public StarBaseModes, public LiveObject {
public:
    enum State : int32_t { stateOwn = 0, stateSpace = 1, numStates = 2 };
    static constexpr unsigned kMaxGarbage = 64;
    static constexpr unsigned kMaxDecorations = 64;
    static constexpr unsigned kMaxProcesses = 128;

    virtual ~BaseContext() = default;

    // The script object of the base.
    virtual bool hasScriptObject() const = 0;
    virtual void callScript(const char* method, std::initializer_list<ScriptArg> args = {}) = 0;
    virtual bool callScriptFunction(const char* method, ScriptResult& result,
                                    std::initializer_list<ScriptArg> args = {}) = 0;
    virtual StarBaseView& getView() const = 0;

    // Mode and side.
    virtual int32_t getMode() const = 0;
    virtual int32_t getState() const = 0;
    virtual bool canChange() const = 0;
    virtual bool isDeveloper() const = 0;
    virtual bool isEventOwnMode() const = 0;
    virtual bool isDefenseMode() const = 0;
    virtual bool getIsEpicBase() const = 0;
    virtual bool isRevengeMode() const = 0;
    virtual bool isStarted() const = 0;
    virtual int32_t getReplayType() const = 0;
    virtual const char* getPlayerId() const = 0;

    // Buildings, garbage, decorations and processes.
    virtual Process* createProcess(int32_t processType, BaseObjectUID* owner) = 0;
    virtual void addBuilding(Building* building) = 0;
    virtual void removeBuilding(Building* building) = 0;
    virtual Building* addBuildingFromRecord(const game_logic::builds::Build& build) = 0;
    virtual Building* findBuilding(int32_t uid) const = 0;
    virtual Building* getBuildingOfType(int32_t buildingType, int32_t index) const = 0;
    virtual int32_t getBuildingsCount(int32_t buildingType) const = 0;
    virtual const std::vector<Building*>& getBuildings(int32_t buildingType) const = 0;
    virtual int32_t getSpaceTowersCount() const = 0;
    virtual int32_t getHeadquartersLevel() const = 0;
    virtual int32_t getNumSpacePlatforms() const = 0;
    virtual void setNumSpacePlatforms(int32_t count) = 0;
    virtual bool hasMercenaryBuildings() const = 0;
    virtual void finishMercenariesCooldowns() = 0;
    virtual int32_t getDecorationsCount(int32_t decorationType) const = 0;
    // Lists the objects own themselves through (their constructors and destructors).
    virtual simple_array<Garbage*, kMaxGarbage>& garbageList() = 0;
    virtual simple_array<Decoration*, kMaxDecorations>& decorationList() = 0;
    virtual simple_array<Process*, kMaxProcesses>& processList() = 0;
    virtual StarBaseEditor* getEditor() const = 0;

    // Resources, crystals and experience.
    virtual int32_t getResource(int32_t resourceType) const = 0;
    virtual bool hasResource(int32_t resourceType, int32_t count) const = 0;
    virtual int32_t getResourceCapacity(int32_t resourceType) const = 0;
    virtual int32_t getResourceFreeSpace(int32_t resourceType) const = 0;
    virtual bool addResource(int32_t resourceType, int32_t delta, bool force) = 0;
    virtual bool addResourceToStorages(int32_t resourceType, int32_t count, bool force) = 0;
    virtual bool takeResourceFromStorages(int32_t resourceType, int32_t count) = 0;
    virtual int32_t getShopItemResourceCount(const char* packName) const = 0;
    virtual int32_t getCrystals() const = 0;
    virtual bool hasCrystals(int32_t count) const = 0;
    virtual bool addCrystals(int32_t delta, const char* reason) = 0;
    virtual bool buyResource(int32_t resourceType, int32_t count) = 0;
    virtual int32_t getRank() const = 0;
    virtual bool addExp(int32_t exp) = 0;
    virtual const StarBaseCosts& getCosts() const = 0;

    // The base's other parts.
    virtual PlayerInfo* getPlayerInfoPtr() = 0;
    virtual const PlayerInfo& getPlayerInfo() const = 0;
    virtual PlayerInfo* getGuestInfoPtr() = 0;
    virtual PlayerRank* getPlayerRankHelper() = 0;
    virtual AttackInfo* getAttackInfoPtr() = 0;
    virtual CorporationInfo* getCorporationInfo() = 0;
    virtual const CorporationInfo& getCorporationInfo() const = 0;
    virtual PlayerArmy& getArmy() = 0;
    virtual const PlayerArmy& getArmy() const = 0;
    virtual BaseBattles& getBattles() = 0;
    virtual Shops& getShops() = 0;
    virtual PlayerProgress& getProgress() = 0;
    virtual ProfileFlags& getFlags() = 0;
    virtual const ProfileFlags& getFlags() const = 0;
    virtual StarBasePower& getPower() = 0;
    virtual Drones& getDrones(bool space) = 0;
    virtual Drones& getCurrentDrones() = 0;
    virtual const Drones& getCurrentDrones() const = 0;
};

// The current star base (the session's); null without one.
BaseContext* currentBase();

}  // namespace gameAPI
