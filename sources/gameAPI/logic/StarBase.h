#pragma once
// The game model of the one base the client shows: the player's own base, a visited,
// attacked or replayed base, or a base of the developer and editor tools. Built from a
// star-base answer of the server; it owns every building, process, garbage object and
// decoration of that base, the base's resources and the player's members it needs.
// Its update advances every clock the base owns. Main thread only.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/Vary.h"
#include "core/containers/simple_array.h"
#include "core/containers/simple_string.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/StarBaseArmy.h"
#include "sources/gameAPI/logic/StarBaseBattles.h"
#include "sources/gameAPI/logic/StarBaseCosts.h"
#include "sources/gameAPI/logic/StarBaseFlags.h"
#include "sources/gameAPI/logic/StarBasePower.h"
#include "sources/gameAPI/logic/StarBaseProgress.h"
#include "sources/gameAPI/logic/StarBaseShops.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/Settings.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace game_logic::builds {
class Build;
}
namespace game_logic::profile_data {
class ProfileData;
class StarBase;
}  // namespace game_logic::profile_data
namespace game_logic::space_tile {
class SpaceTile;
}

namespace gameAPI {

class BaseStorage;
class Decoration;
class Garbage;
class Headquarters;
class Process;
class StarBaseDeveloper;
class StarBaseEditor;

// A LiveObject (through BaseContext), so that a script handle kept across a base
// replacement is refused even when the next base is built at the same address.
class StarBase : public Vary, public BaseContext {
public:
    enum AccessRole : int32_t { arManageOwn = 0, arManageOther = 1, arManageMission = 2, numAccessRoles = 3 };
    static constexpr unsigned kMaxStorages = 16;

    // Builds the base from a star-base answer (sorting its builds in place). The session
    // keeps the answer alive only for the construction.
    explicit StarBase(game_logic::profile_data::ProfileData& profile, StarBaseView* view = nullptr);
    ~StarBase() override;

    // The session's revenge-attack flag, which the next base takes over.
    static void setSessionRevengeAttack(bool revenge);

    // Joins update queue 10; stop leaves it.
    void start();
    void stop();
    bool isStarted() const override { return mStarted; }
    bool update(float x) override;

    // The view: its script object gets every callback of the base.
    void setView(StarBaseView* view) { mView = view ? view : &nullStarBaseView(); }
    StarBaseView& getView() const override { return *mView; }
    bool hasScriptObject() const override { return mView->hasScriptObject(); }
    void callScript(const char* method, std::initializer_list<ScriptArg> args = {}) override;
    // A declared function's first result; false when nothing was called.
    bool callScriptFunction(const char* method, ScriptResult& result,
                            std::initializer_list<ScriptArg> args = {}) override;

    // Mode queries.
    int32_t getMode() const override { return mMode; }
    int32_t getState() const override { return mState; }
    bool canChange() const override { return mMode == modeOwn; }
    bool canAddCrystals() const { return mMode == modeOwn; }
    bool isDeveloper() const override { return mMode == modeDeveloper; }
    bool isEventOwnMode() const override { return mIsEventOwnMode; }
    bool isDefenseMode() const override { return mIsDefenseMode; }
    bool getIsEpicBase() const override { return mIsEpicBase; }
    bool isRevengeMode() const override { return mIsRevengeMode; }
    bool hasSpaceStarBase() const { return mHasSpaceStarBase; }
    bool canManageOwnStarBase() const { return mAccessRoles[arManageOwn]; }
    bool canManageOtherStarBase() const { return mAccessRoles[arManageOther]; }
    bool canManageMission() const { return mAccessRoles[arManageMission]; }
    int32_t getReplayType() const override { return mReplayType; }

    // Creation of objects, own mode only.
    Building* createBuilding(int32_t buildingType, const vec2& position, bool withDiscount);
    Garbage* createGarbage(int32_t garbageType, const vec2& position);
    Decoration* createDecoration(int32_t decorationType, const vec2& position);
    Decoration* tutor_createDecoration(int32_t decorationType, const vec2& position);
    Process* createProcess(int32_t processType, BaseObjectUID* owner) override;
    void removeBuilding(Building* building) override;

    // Lookups.
    Building* getBuildingOfType(int32_t buildingType, int32_t index) const override;
    int32_t getBuildingsCount(int32_t buildingType) const override;
    const std::vector<Building*>& getBuildings(int32_t buildingType) const override;
    int32_t getSpaceTowersCount() const override;
    int32_t getGarbageCount() const { return static_cast<int32_t>(mGarbages.size()); }
    Garbage* getGarbageByIndex(int32_t index) const;
    int32_t getDecorationsCount(int32_t decorationType) const override;
    int32_t getNumDecorations() const { return static_cast<int32_t>(mDecorations.size()); }
    Decoration* getDecoration(int32_t index) const;
    int32_t getStarportsCount() const;
    Building* getStarportAtIndex(int32_t index) const;
    int32_t getHeadquartersLevel() const override;
    Building* findBuilding(int32_t uid) const override;
    int32_t getNumProcesses() const { return static_cast<int32_t>(mProcesses.size()); }
    Process* getProcess(int32_t index) const;
    int32_t getNumSpacePlatforms() const override { return mNumSpacePlatforms; }
    void setNumSpacePlatforms(int32_t count) override { mNumSpacePlatforms = count; }

    // Resources, crystals and experience.
    int32_t getResource(int32_t resourceType) const override;
    bool hasResource(int32_t resourceType, int32_t count) const override;
    int32_t getResourceCapacity(int32_t resourceType) const override;
    int32_t getResourceFreeSpace(int32_t resourceType) const override;
    bool addResource(int32_t resourceType, int32_t delta, bool force) override;
    bool addResourceToStorages(int32_t resourceType, int32_t count, bool force) override;
    bool takeResourceFromStorages(int32_t resourceType, int32_t count) override;
    int32_t getAntimatter() const { return getResource(resources::rtAntimatter); }
    bool addAntimatter(int32_t delta) { return addResource(resources::rtAntimatter, delta, false); }
    int32_t getShopItemResourceCount(const char* packName) const override;
    int32_t getCrystals() const override { return mPlayerInfo.getCrystals(); }
    bool hasCrystals(int32_t count) const override;
    bool addCrystals(int32_t delta, const char* reason) override;
    int32_t getCrystalCost(int32_t resourceType, int32_t count) const;
    bool canBuyResource(int32_t resourceType, int32_t count) const;
    bool buyResource(int32_t resourceType, int32_t count) override;
    int32_t getExp() const { return mPlayerInfo.getExp(); }
    int32_t getRank() const override { return mPlayerInfo.getRank(); }
    int32_t getExpForRankUp() const;
    bool addExp(int32_t exp) override;

    // Prices, durations and level caps.
    const StarBaseCosts& getCosts() const override { return mCosts; }
    // Mercenary buildings and the star ports' cooldowns after mercenaries were used.
    bool hasMercenaryBuildings() const override;
    void finishMercenariesCooldowns() override;

    // Developer mode: direct edits and the debug attack groups.
    StarBaseDeveloper& getDeveloper() const { return *mDeveloper; }

    // Editor mode: the layout's buildings and decorations placed by cell.
    StarBaseEditor* getEditor() const { return mEditor.get(); }

    const char* getPlayerId() const override { return mPlayerId.c_str(); }
    // The player's plain values of the answer and the notices that answer them.
    ProfileFlags& getFlags() override { return mFlags; }
    const ProfileFlags& getFlags() const override { return mFlags; }
    // An attacked base that is only watched.
    bool isViewOnly() const { return mIsViewOnly; }
    void setViewOnly(bool viewOnly) { mIsViewOnly = viewOnly; }
    // The side the base shows: the planet base or the space base.
    void setSpaceState(bool space) { mState = space ? stateSpace : stateOwn; }
    // Units taken back out of a star port's store; queues "remove_reinforcements_from_starport".
    bool removeReinforcementsFromStarport(int32_t starPortUID, int32_t unitType, int32_t count);
    // Match logs, revenge, galaxy maps, war games, the defence mode, massacres and wars.
    BaseBattles& getBattles() { return mBattles; }
    // The attack's battle speed (0 pauses); only an attack base has one.
    void setAttackSpeed(int32_t speed);
    int32_t getAttackSpeed() const { return mAttackSpeed; }

    // Members.
    PlayerInfo* getPlayerInfoPtr() override { return &mPlayerInfo; }
    const PlayerInfo& getPlayerInfo() const override { return mPlayerInfo; }
    PlayerInfo* getGuestInfoPtr() override { return &mGuestInfo; }
    AttackInfo* getAttackInfoPtr() override { return &mAttackInfo; }
    CorporationInfo* getCorporationInfo() override { return &mCorporationInfo; }
    const CorporationInfo& getCorporationInfo() const override { return mCorporationInfo; }
    // A building an applied offer added (a server record); null when it does not load.
    Building* addBuildingFromRecord(const game_logic::builds::Build& build) override { return loadBuilding(build); }
    // The player's tutorial, missions, events, rewards, quests, achievements and offers.
    PlayerProgress& getProgress() { return mProgress; }
    Settings& getSettings() { return mSettings; }
    // The owner's rank record, which scripts read and change through PlayerRank.
    PlayerRank* getPlayerRankHelper() override { return mPlayerInfo.getRankRecord(); }
    StarBasePower& getPower() override { return mPower; }
    void recalculatePower(const char* group) override { mPower.recalculate(mState == stateSpace, group); }
    // The drones of a side; the current side's without argument.
    Drones& getDrones(bool space) override { return mDrones[space ? 1 : 0]; }
    const Drones& getDrones(bool space) const override { return mDrones[space ? 1 : 0]; }
    Drones& getCurrentDrones() override { return mDrones[mState == stateSpace ? 1 : 0]; }
    const Drones& getCurrentDrones() const override { return mDrones[mState == stateSpace ? 1 : 0]; }

    // Lists the objects own themselves through (their constructors and destructors).
    simple_array<Garbage*, kMaxGarbage>& garbageList() override { return mGarbages; }
    simple_array<Decoration*, kMaxDecorations>& decorationList() override { return mDecorations; }
    simple_array<Process*, kMaxProcesses>& processList() override { return mProcesses; }
    // The factory enters a new building in its type's list.
    void addBuilding(Building* building) override;
    // A new space platform from a tile of the profile.
    Building* createFromTile(const game_logic::space_tile::SpaceTile& tile);

    // Storages that can hold a type, by the filling or the spending rule.
    using StorageList = simple_array<BaseStorage*, kMaxStorages>;
    void collectStorages(int32_t resourceType, bool forFilling, bool force, StorageList& out) const;

private:
    // What the buildings, the tutorial and the match logs ask of the attack, the
    // corporation, the shops and the progress.
    AttackStatus::Status getAttackStatus() const override;
    void recordBuildingHit(Building& building, float damage) override;
    float getBuildsDefenseCoef() const override;
    int32_t getBuildingCards(int32_t buildingType) const override;
    void spendBuildingCards(int32_t buildingType, int32_t count) override;
    void returnBuildingCards(int32_t buildingType, int32_t count) override;
    void onBuildingFinished(int32_t newLevel) override;
    void onBuildingLevel(int32_t buildingType, int32_t newLevel, bool byProcess) override;
    // What duels and rewards change in the missions and the player's record.
    void onMissionEvent(int32_t event, int32_t value) override;
    void setGoldNick() override;
    void addForceUnits(int32_t count) override;
    void raiseLeagueByReward(int32_t leagueId) override;

    SpecialOffers* getSpecialOffers(int32_t type) const override { return mShops.getSpecialOffers(type); }
    void corporationIdChanged(const char* id) override;
    void corporationRoleChanged(const char* role) override;
    void updateStarPortsCapacity() override;
    int32_t countStarPortsWithCapacity(int32_t capacity) const override;
    const PlayerInfo& getAttackerInfo() const override { return mAttackInfo.getAttackerInfo(); }
    int32_t getDefenseWave() override { return getDefenseInfo().getWaveNumber(); }
    int32_t getDefenseBattleTimeLeft() override { return getDefenseInfo().getBattleRemainedTime(); }
    bool isDefenseFinished() override { return getDefenseInfo().isFinished(); }
    // Lists the parts in the context, before anything reads them.
    void listParts();
    // The mode and side the answer enters, and the session a battle, visit or replay
    // brings.
    void loadMode(game_logic::profile_data::ProfileData& profile);
    // The owner's id, rank record, country and duel state.
    void loadPlayer(const game_logic::profile_data::ProfileData& profile);
    // Space tiles and buildings of the main record, the space base's beside the own
    // planet base, then the storages' totals.
    void loadObjects(game_logic::profile_data::ProfileData& profile);
    void loadBuildings(game_logic::profile_data::StarBase& record, bool markDestroyed);
    Building* loadBuilding(const game_logic::builds::Build& build);
    void computeResourceTotals();
    // A battle base's module health bonus; the own base's antimatter in its storages.
    void applyLoadedResources();
    // Garbage, phantoms and decorations.
    void loadGarbageAndDecorations(const game_logic::profile_data::ProfileData& profile);
    // The player's progress, in the order its parts report to the script.
    void loadProgress(const game_logic::profile_data::ProfileData& profile);
    // The own base's drones, bound to their processes; beaten defenders cleared.
    void loadDrones(const game_logic::profile_data::ProfileData& profile);
    Headquarters* firstHeadquarters() const;
    // What the army asks of the parts above it.
    int32_t getResourceWSCount(int32_t type) const override;
    void addResourceWithoutStorage(int32_t type, uint32_t count) override;
    void spendResourceWithoutStorage(int32_t type, uint32_t count) override;
    Unlocks& getCurrentUnlocks() override;
    // What the research, production and special parts read of the answer: the debug
    // attack groups, the editor's layout, the corporation's reinforcements and the star
    // ports' production.
    void loadSpecialParts(const game_logic::profile_data::ProfileData& profile);

    simple_string<64> mPlayerId;
    int32_t mMode = modeOwn;
    int32_t mState = stateOwn;
    bool mIsRevengeMode = false;
    std::vector<Building*> mBuildings[Building::numBuildingTypes];
    simple_array<Garbage*, kMaxGarbage> mGarbages;
    simple_array<Process*, kMaxProcesses> mProcesses;
    simple_array<Decoration*, kMaxDecorations> mDecorations;
    int32_t mResources[resources::numResourceTypes] = {};
    PlayerInfo mPlayerInfo;
    AttackInfo mAttackInfo;
    PlayerInfo mGuestInfo;
    CorporationInfo mCorporationInfo{this};
    // The parts, in the order they listen to the server's answers.
    PlayerArmy mArmy{this};
    BaseBattles mBattles{this};
    Shops mShops{this};
    PlayerProgress mProgress{this};
    ProfileFlags mFlags;
    StarBaseCosts mCosts{*this};
    StarBaseView* mView;
    int32_t mNumSpacePlatforms = 0;
    bool mAccessRoles[numAccessRoles] = {};
    int64_t mLastUpdateTicks = 0;
    bool mStarted = false;
    Settings mSettings{this};
    int32_t mReplayType = 0;
    bool mIsEpicBase = false;
    bool mIsViewOnly = false;
    bool mIsEventOwnMode = false;
    bool mIsDefenseMode = false;
    bool mHasSpaceStarBase = false;
    Drones mDrones[numStates];
    StarBasePower mPower;
    std::unique_ptr<StarBaseDeveloper> mDeveloper;
    std::unique_ptr<StarBaseEditor> mEditor;
    int32_t mAttackSpeed = 0;
};

// The current star base; the session constructs a base, assigns it here and destroys
// the previous one.
extern StarBase* gStarBase;

}  // namespace gameAPI
