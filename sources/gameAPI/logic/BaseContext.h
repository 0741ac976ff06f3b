#pragma once
// What the parts of a base see of the base that holds them: its mode and side, its
// script object, its objects and resources, and its other parts. The base implements it;
// a part takes a BaseContext, so it needs none of the base's headers and the base can
// hold the parts by value.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/containers/simple_array.h"
#include "core/enum_list.h"
#include "core/live_object.h"
#include "sources/gameAPI/logic/AttackStatus.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace game_logic::builds {
class Build;
}

namespace gameAPI {

class Achievements;
class ArtifactList;
class ArtifactProtections;
class AttackInfo;
class Authorization;
class Build;
class Building;
class CardsShop;
class CorpMassacre;
class CorporateWars;
class CorporationInfo;
class CreditsShop;
class DailyRewards;
class Decoration;
class DefenseInfo;
class Drones;
class EventMissions;
class EventRewards;
class Garbage;
class HeroesInventory;
class Inventory;
class MatchLogList;
class MiniBoosts;
class Missions;
class PeriodicalEvent;
class PlayerInfo;
class PlayerMassacre;
class PlayerRank;
class PlayerRewards;
class PremiumAdvisor;
class Process;
class ProfileFlags;
class QuestList;
class ResearchedUnlocks;
class ResourceWS;
class Revenge;
class RewardForChooseOffer;
class Shield;
class ShopOffers;
class SinglePlayer;
class SpecialOffers;
class SpaceMap;
class BaseCosts;
class StarBasePower;
class StarBaseView;
class Surfaces;
class Tutorial;
class Unlocks;
class VideoAds;
class Vip;
class WarGames;

// The parts the base holds, one pointer each, set by the base as it builds them. A part
// that works with a sibling reaches it here, not through the holder that groups them, and
// so includes the sibling's header alone.
struct BaseParts {
    Inventory* inventory = nullptr;
    ArtifactList* artifactList = nullptr;
    ArtifactProtections* artifactProtections = nullptr;
    HeroesInventory* heroesInventory = nullptr;
    ResearchedUnlocks* researchedUnlocks = nullptr;
    Vip* vip = nullptr;
    Shield* shield = nullptr;
    PremiumAdvisor* premiumAdvisor = nullptr;
    PremiumAdvisor* specialAdvisor = nullptr;
    MiniBoosts* miniBoosts = nullptr;
    ResourceWS* resourceWS = nullptr;
    CardsShop* cardsShop = nullptr;
    CreditsShop* creditsShop = nullptr;
    Surfaces* surfaces = nullptr;
    VideoAds* videoAds = nullptr;
    Authorization* authorization = nullptr;
    Tutorial* tutorial = nullptr;
    Missions* missions = nullptr;
    DailyRewards* dailyRewards = nullptr;
    EventMissions* eventMissions = nullptr;
    QuestList* questList = nullptr;
    SinglePlayer* singlePlayer = nullptr;
    RewardForChooseOffer* rewardForChooseOffer = nullptr;
    ShopOffers* shopOffers = nullptr;
    PlayerRewards* playerRewards = nullptr;
    Achievements* achievements = nullptr;
    PeriodicalEvent* periodicalEvent = nullptr;
    EventRewards* eventRewards = nullptr;
    MatchLogList* matchLogList = nullptr;
    Revenge* revenge = nullptr;
    SpaceMap* spaceMap = nullptr;
    SpaceMap* attackerSpaceMap = nullptr;
    WarGames* warGames = nullptr;
    DefenseInfo* defenseInfo = nullptr;
    CorporateWars* corporateWars = nullptr;
    CorpMassacre* corpMassacre = nullptr;
    PlayerMassacre* playerMassacre = nullptr;
};

// A LiveObject, so that a callback that keeps a base can tell whether it still exists.
class BaseContext : public StarBaseModes, public LiveObject {
public:
#define QUV_BASE_STATES(X) X(stateOwn, 0) X(stateSpace, 1)
    enum State : int32_t { QUV_BASE_STATES(QUV_ENUMERATOR) numStates = 2 };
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
    virtual const BaseCosts& getCosts() const = 0;
    // The resources kept outside the storages (cards, credits, VIP experience...): 0 when absent.
    virtual int32_t getResourceWSCount(int32_t type) const = 0;
    virtual void addResourceWithoutStorage(int32_t type, uint32_t count) = 0;
    virtual void spendResourceWithoutStorage(int32_t type, uint32_t count) = 0;

    // The base's other parts.
    virtual PlayerInfo* getPlayerInfoPtr() = 0;
    virtual const PlayerInfo& getPlayerInfo() const = 0;
    virtual PlayerInfo* getGuestInfoPtr() = 0;
    virtual PlayerRank* getPlayerRankHelper() = 0;
    virtual AttackInfo* getAttackInfoPtr() = 0;
    virtual CorporationInfo* getCorporationInfo() = 0;
    virtual const CorporationInfo& getCorporationInfo() const = 0;
    // The unlocks of the player the base is shown for: the guest's on a visit, the
    // attacker's in an attack or replay, else the player's own.
    virtual Unlocks& getCurrentUnlocks() = 0;
    // The special-offer manager of an offer kind (0-6); null outside them or before the
    // offers load.
    virtual SpecialOffers* getSpecialOffers(int32_t type) const = 0;
    virtual ProfileFlags& getFlags() = 0;
    virtual const ProfileFlags& getFlags() const = 0;
    virtual StarBasePower& getPower() = 0;
    // Recounts the power of the current side after a change to the named group.
    virtual void recalculatePower(const char* group) = 0;
    // The corporation record's changes that parts above it follow: the id (the wars, the
    // massacre and the quests) and the player's role (the wars and the massacre).
    virtual void corporationIdChanged(const char* id) = 0;
    virtual void corporationRoleChanged(const char* role) = 0;
    // The star ports recount their unit capacity (the corporation's level or a boost
    // changed it).
    virtual void updateStarPortsCapacity() = 0;
    // How many star ports hold at least this many units.
    virtual int32_t countStarPortsWithCapacity(int32_t capacity) const = 0;
    // The stage of the attack on the base: its buildings take damage only in its battle,
    // the tutorial closes as it finishes, a match log judges it once finished.
    virtual AttackStatus::Status getAttackStatus() const = 0;
    // The attacker, for the records that judge a finished battle.
    virtual const PlayerInfo& getAttackerInfo() const = 0;
    // The defence mode's battle, for the attack that fights it: the wave its progress
    // reached, the seconds left and whether it is over.
    virtual int32_t getDefenseWave() = 0;
    virtual int32_t getDefenseBattleTimeLeft() = 0;
    virtual bool isDefenseFinished() = 0;
    virtual Drones& getDrones(bool space) = 0;
    virtual const Drones& getDrones(bool space) const = 0;
    virtual Drones& getCurrentDrones() = 0;
    virtual const Drones& getCurrentDrones() const = 0;

    // What a building asks of the parts above it. Each hit in the battle goes into the
    // attack's ledger.
    virtual void recordBuildingHit(Building& building, float damage) = 0;
    // The corporation's factor on the health of the buildings.
    virtual float getBuildsDefenseCoef() const = 0;
    // The cards of the kind a building type's upgrades take: held, spent or given back.
    virtual int32_t getBuildingCards(int32_t buildingType) const = 0;
    virtual void spendBuildingCards(int32_t buildingType, int32_t count) = 0;
    virtual void returnBuildingCards(int32_t buildingType, int32_t count) = 0;
    // A construction (new level 1) or an upgrade finished: the quests' action.
    virtual void onBuildingFinished(int32_t newLevel) = 0;
    // A building reached a level: missions, daily and event rewards; at the end of its
    // upgrade process (not bought at once) a helicopter platform brings its mini boost.
    virtual void onBuildingLevel(int32_t buildingType, int32_t newLevel, bool byProcess) = 0;

    // What duels and rewards change above them: a mission event for the missions to count,
    // and the own player's record (the gold nick, the reinforcement counter, and a league
    // reward of group 1 moving the player up while still in that league).
    virtual void onMissionEvent(int32_t event, int32_t value) = 0;
    virtual void setGoldNick() = 0;
    virtual void addForceUnits(int32_t count) = 0;
    virtual void raiseLeagueByReward(int32_t leagueId) = 0;

    // The parts, as the base listed them.
    Inventory& getInventory() { return *mParts.inventory; }
    ArtifactList& getArtifactList() { return *mParts.artifactList; }
    ArtifactProtections& getArtifactProtections() { return *mParts.artifactProtections; }
    const ArtifactProtections& getArtifactProtections() const { return *mParts.artifactProtections; }
    HeroesInventory& getHeroesInventory() { return *mParts.heroesInventory; }
    ResearchedUnlocks& getResearchedUnlocks() { return *mParts.researchedUnlocks; }
    const ResearchedUnlocks& getResearchedUnlocks() const { return *mParts.researchedUnlocks; }
    Vip& getVip() { return *mParts.vip; }
    const Vip& getVip() const { return *mParts.vip; }
    Shield& getShield() { return *mParts.shield; }
    PremiumAdvisor& getPremiumAdvisor() { return *mParts.premiumAdvisor; }
    const PremiumAdvisor& getPremiumAdvisor() const { return *mParts.premiumAdvisor; }
    PremiumAdvisor& getSpecialAdvisor() { return *mParts.specialAdvisor; }
    const PremiumAdvisor& getSpecialAdvisor() const { return *mParts.specialAdvisor; }
    MiniBoosts& getMiniBoosts() { return *mParts.miniBoosts; }
    const MiniBoosts& getMiniBoosts() const { return *mParts.miniBoosts; }
    ResourceWS& getResourceWS() { return *mParts.resourceWS; }
    const ResourceWS& getResourceWS() const { return *mParts.resourceWS; }
    CardsShop& getCardsShop() { return *mParts.cardsShop; }
    CreditsShop& getCreditsShop() { return *mParts.creditsShop; }
    Surfaces& getSurfaces() { return *mParts.surfaces; }
    const Surfaces& getSurfaces() const { return *mParts.surfaces; }
    VideoAds& getVideoAds() { return *mParts.videoAds; }
    Authorization& getAuthorization() { return *mParts.authorization; }
    Tutorial& getTutorial() { return *mParts.tutorial; }
    Missions& getMissions() { return *mParts.missions; }
    DailyRewards& getDailyRewards() { return *mParts.dailyRewards; }
    EventMissions& getEventMissions() { return *mParts.eventMissions; }
    QuestList& getQuestList() { return *mParts.questList; }
    const QuestList& getQuestList() const { return *mParts.questList; }
    SinglePlayer& getSinglePlayer() { return *mParts.singlePlayer; }
    RewardForChooseOffer& getRewardForChooseOffer() { return *mParts.rewardForChooseOffer; }
    ShopOffers& getShopOffers() { return *mParts.shopOffers; }
    PlayerRewards& getPlayerRewards() { return *mParts.playerRewards; }
    const PlayerRewards& getPlayerRewards() const { return *mParts.playerRewards; }
    Achievements& getAchievements() { return *mParts.achievements; }
    PeriodicalEvent& getPeriodicalEvent() { return *mParts.periodicalEvent; }
    EventRewards& getEventRewards() { return *mParts.eventRewards; }
    MatchLogList& getMatchLogList() { return *mParts.matchLogList; }
    Revenge& getRevenge() { return *mParts.revenge; }
    SpaceMap& getSpaceMap() { return *mParts.spaceMap; }
    SpaceMap& getAttackerSpaceMap() { return *mParts.attackerSpaceMap; }
    WarGames& getWarGames() { return *mParts.warGames; }
    DefenseInfo& getDefenseInfo() { return *mParts.defenseInfo; }
    CorporateWars& getCorporateWars() { return *mParts.corporateWars; }
    CorpMassacre& getCorpMassacre() { return *mParts.corpMassacre; }
    PlayerMassacre& getPlayerMassacre() { return *mParts.playerMassacre; }

protected:
    BaseParts mParts;
};

// The current star base (the session's); null without one.
BaseContext* currentBase();

}  // namespace gameAPI
