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
#include "core/live_object.h"
#include "sources/gameAPI/logic/Achievements/Achievements.h"
#include "sources/gameAPI/logic/Authorization/Authorization.h"
#include "sources/gameAPI/logic/BaseObject.h"
#include "sources/gameAPI/logic/Defense/DefenseInfo.h"
#include "sources/gameAPI/logic/Drones/Drones.h"
#include "sources/gameAPI/logic/MatchLogs/MatchLogList.h"
#include "sources/gameAPI/logic/StarBasePower.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/Surfaces/Surfaces.h"
#include "sources/gameAPI/logic/VideoAds/VideoAds.h"
#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/Massacres.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/player/CorporationInfo.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/player/PlayerRewards.h"
#include "sources/gameAPI/logic/player/Settings.h"
#include "sources/gameAPI/logic/progress/EventRewards.h"
#include "sources/gameAPI/logic/progress/PeriodicalEvent.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/MiniBoosts.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/gameAPI/logic/WarGames/WarGames.h"
#include "sources/gameAPI/logic/Revenge/Revenge.h"
#include "sources/gameAPI/logic/SpaceBase/SpaceMap.h"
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
class PlayerProgress;
class Process;
class SpecialOffers;
class StarBaseDeveloper;
class StarBaseEditor;

// A LiveObject, so that a script handle kept across a base replacement is refused even
// when the next base is built at the same address.
class StarBase : public Vary, public StarBaseModes, public LiveObject {
public:
    enum State : int32_t { stateOwn = 0, stateSpace = 1, numStates = 2 };
    enum AccessRole : int32_t { arManageOwn = 0, arManageOther = 1, arManageMission = 2, numAccessRoles = 3 };
    static constexpr unsigned kMaxGarbage = 64;
    static constexpr unsigned kMaxDecorations = 64;
    static constexpr unsigned kMaxProcesses = 128;
    static constexpr unsigned kMaxStorages = 16;
    static constexpr unsigned kMaxIgnoredPlayers = 16;

    // Builds the base from a star-base answer (sorting its builds in place). The session
    // keeps the answer alive only for the construction.
    explicit StarBase(game_logic::profile_data::ProfileData& profile, StarBaseView* view = nullptr);
    ~StarBase() override;

    // The session's revenge-attack flag, which the next base takes over.
    static void setSessionRevengeAttack(bool revenge);

    // Joins update queue 10; stop leaves it.
    void start();
    void stop();
    bool isStarted() const { return mStarted; }
    bool update(float x) override;

    // The view: its script object gets every callback of the base.
    void setView(StarBaseView* view) { mView = view ? view : &nullStarBaseView(); }
    StarBaseView& getView() const { return *mView; }
    bool hasScriptObject() const { return mView->hasScriptObject(); }
    void callScript(const char* method, std::initializer_list<ScriptArg> args = {});
    // A declared function's first result; false when nothing was called.
    bool callScriptFunction(const char* method, ScriptResult& result, std::initializer_list<ScriptArg> args = {});

    // Mode queries.
    int32_t getMode() const { return mMode; }
    int32_t getState() const { return mState; }
    bool canChange() const { return mMode == modeOwn; }
    bool canAddCrystals() const { return mMode == modeOwn; }
    bool isDeveloper() const { return mMode == modeDeveloper; }
    bool isEventOwnMode() const { return mIsEventOwnMode; }
    bool isDefenseMode() const { return mIsDefenseMode; }
    bool getIsEpicBase() const { return mIsEpicBase; }
    bool isRevengeMode() const { return mIsRevengeMode; }
    bool hasSpaceStarBase() const { return mHasSpaceStarBase; }
    bool canManageOwnStarBase() const { return mAccessRoles[arManageOwn]; }
    bool canManageOtherStarBase() const { return mAccessRoles[arManageOther]; }
    bool canManageMission() const { return mAccessRoles[arManageMission]; }
    int32_t getReplayType() const { return mReplayType; }

    // Creation of objects, own mode only.
    Building* createBuilding(int32_t buildingType, const vec2& position, bool withDiscount);
    Garbage* createGarbage(int32_t garbageType, const vec2& position);
    Decoration* createDecoration(int32_t decorationType, const vec2& position);
    Decoration* tutor_createDecoration(int32_t decorationType, const vec2& position);
    Process* createProcess(int32_t processType, BaseObjectUID* owner);
    void removeBuilding(Building* building);

    // Lookups.
    Building* getBuildingOfType(int32_t buildingType, int32_t index) const;
    int32_t getBuildingsCount(int32_t buildingType) const;
    const std::vector<Building*>& getBuildings(int32_t buildingType) const;
    int32_t getSpaceTowersCount() const;
    int32_t getGarbageCount() const { return static_cast<int32_t>(mGarbages.size()); }
    Garbage* getGarbageByIndex(int32_t index) const;
    int32_t getDecorationsCount(int32_t decorationType) const;
    int32_t getNumDecorations() const { return static_cast<int32_t>(mDecorations.size()); }
    Decoration* getDecoration(int32_t index) const;
    int32_t getStarportsCount() const;
    Building* getStarportAtIndex(int32_t index) const;
    int32_t getHeadquartersLevel() const;
    Building* findBuilding(int32_t uid) const;
    int32_t getNumProcesses() const { return static_cast<int32_t>(mProcesses.size()); }
    Process* getProcess(int32_t index) const;
    int32_t getNumSpacePlatforms() const { return mNumSpacePlatforms; }
    void setNumSpacePlatforms(int32_t count) { mNumSpacePlatforms = count; }

    // Resources, crystals and experience.
    int32_t getResource(int32_t resourceType) const;
    bool hasResource(int32_t resourceType, int32_t count) const;
    int32_t getResourceCapacity(int32_t resourceType) const;
    int32_t getResourceFreeSpace(int32_t resourceType) const;
    bool addResource(int32_t resourceType, int32_t delta, bool force);
    bool addResourceToStorages(int32_t resourceType, int32_t count, bool force);
    bool takeResourceFromStorages(int32_t resourceType, int32_t count);
    int32_t getAntimatter() const { return getResource(resources::rtAntimatter); }
    bool addAntimatter(int32_t delta) { return addResource(resources::rtAntimatter, delta, false); }
    int32_t getShopItemResourceCount(const char* packName) const;
    int32_t getCrystals() const { return mPlayerInfo.getCrystals(); }
    bool hasCrystals(int32_t count) const;
    bool addCrystals(int32_t delta, const char* reason);
    int32_t getCrystalCost(int32_t resourceType, int32_t count) const;
    bool canBuyResource(int32_t resourceType, int32_t count) const;
    bool buyResource(int32_t resourceType, int32_t count);
    int32_t getExp() const { return mPlayerInfo.getExp(); }
    int32_t getRank() const { return mPlayerInfo.getRank(); }
    int32_t getExpForRankUp() const;
    bool addExp(int32_t exp);
    void addResourceWithoutStorage(int32_t type, uint32_t count);
    void spendResourceWithoutStorage(int32_t type, uint32_t count);

    // Costs and durations.
    int32_t getBuildingUpgradeCost(int32_t buildingType, int32_t level) const;
    int32_t getBuildingUpgradeTime(int32_t buildingType, int32_t level) const;
    int32_t getStarPortShipUpgradeCost(int32_t level) const;
    int32_t getStarPortShipUpgradeTime(int32_t level) const;
    int32_t getUnitResearchCost(int32_t unitType, int32_t level) const;
    int32_t getUnitResearchTime(int32_t unitType, int32_t level) const;
    int32_t getTechResearchCost(int32_t techType, int32_t level) const;
    int32_t getTechResearchTime(int32_t techType, int32_t level) const;
    int32_t getHeroLevelUpCost(int32_t heroType, int32_t level) const;
    int32_t getHeroLevelUpTime(int32_t heroType, int32_t level) const;
    int32_t getResearchUnlockCost(int32_t unlockType, int32_t target, int32_t level) const;
    int32_t getResearchUnlockTime(int32_t unlockType, int32_t target, int32_t level) const;
    int32_t getConcentrateAMDuration(int32_t buildingType, int32_t level) const;
    int32_t getUnitProductionTime(int32_t unitType, int32_t level) const;
    int32_t getUnitProductionTimeForCrystalsCost(int32_t time) const;
    int32_t getTechProductionTime(int32_t techType, int32_t level, bool space) const;
    int32_t getTechProductionTimeForCrystalsCost(int32_t techType, int32_t level, bool space) const;
    // Level caps of researched unlocks and limits.
    int32_t getBuildingMaxLevel(int32_t buildingType) const;
    int32_t getUnitMaxLevel(int32_t unitType) const;
    int32_t getTechMaxLevel(int32_t techType) const;
    int32_t getHeroMaxGrade(int32_t heroType) const;
    // Mercenary buildings and the star ports' cooldowns after mercenaries were used.
    bool hasMercenaryBuildings() const;
    void finishMercenariesCooldowns();

    // Developer mode: direct edits and the debug attack groups.
    StarBaseDeveloper& getDeveloper() const { return *mDeveloper; }

    // Editor mode: the layout's buildings and decorations placed by cell.
    StarBaseEditor* getEditor() const { return mEditor.get(); }
    void editorRemove(bool isDecor, int32_t uid);
    void editorRemoveAll();
    void editorReset();
    bool editorBuild(bool isDecor, int32_t uid);

    // Own-mode user actions that tell the server what the player did.
    void ignorePlayerInChat(const char* playerId);
    void blamePlayerInChat(const char* playerId);
    void rateOnPopupCloseWithoutAction();
    void hudAnalytics(const char* eventType, const char* labelType);
    void setPlayerSeeHeroesUnlockWindow();
    void setPlayerSeeTemporaryDroneWindow();
    void setPlayerSeeDiscountV2();

    // Plain readers of the profile's values.
    const char* getPlayerId() const { return mPlayerId.c_str(); }
    int32_t getLastRatingsUpdateTime() const { return mLastRatingsUpdateTime; }
    bool isBannedInChat() const;
    int32_t timestampBannedInChat() const { return mChatBanEndTime; }
    int32_t getNumIgnoredPlayersInChat() const { return static_cast<int32_t>(mIgnoredPlayersInChat.size()); }
    const char* getIgnoredPlayerInChat(int32_t index) const;
    bool rateIsNeedShowPopup() const { return mNeedShowRatePopup; }
    void rateOnShowPopup() { mNeedShowRatePopup = false; }
    bool isWarGamesUnlocked() const { return mIsWarGamesUnlocked; }
    int32_t getAntimatterForGrabCount() const { return mAntimatterForGrabCount; }
    bool isShieldResetNeeded() const { return mIsShieldResetNeeded; }
    bool getInfo_isNewYear() const { return mIsNewYear; }
    // The event ship's visit (server seconds, open at both ends) and its flag, which shows
    // the ship whatever the time.
    int64_t getEventShipStartTime() const { return mEventShipStartTime; }
    int64_t getEventShipEndTime() const { return mEventShipEndTime; }
    bool isEventShip() const { return mIsEventShip; }
    void setEventShip(int64_t startTime, int64_t endTime, bool flag) {
        mEventShipStartTime = startTime;
        mEventShipEndTime = endTime;
        mIsEventShip = flag;
    }
    // An attacked base that is only watched.
    bool isViewOnly() const { return mIsViewOnly; }
    void setViewOnly(bool viewOnly) { mIsViewOnly = viewOnly; }
    // The side the base shows: the planet base or the space base.
    void setSpaceState(bool space) { mState = space ? stateSpace : stateOwn; }
    // Units taken back out of a star port's store; queues "remove_reinforcements_from_starport".
    bool removeReinforcementsFromStarport(int32_t starPortUID, int32_t unitType, int32_t count);
    // The match log of the last space defence, owned by the base; null when none.
    MatchLog* getLastSpaceDefenceLog() const { return mLastSpaceDefenceLog.get(); }
    void setLastSpaceDefenceLog(std::unique_ptr<MatchLog> log) { mLastSpaceDefenceLog = std::move(log); }
    void clearLastSpaceDefenceLog() { mLastSpaceDefenceLog.reset(); }
    // The revenge offered to the own base; the galaxy map of the own planet base, and the
    // one an attack on a space base keeps.
    Revenge& getRevenge() { return mRevenge; }
    SpaceMap& getSpaceMap() { return mSpaceMap; }
    SpaceMap& getAttackerSpaceMap() { return mAttackerSpaceMap; }
    // The attack's battle speed (0 pauses); only an attack base has one.
    void setAttackSpeed(int32_t speed);
    int32_t getAttackSpeed() const { return mAttackSpeed; }
    int32_t getHeroesDiscountDuration() const { return mHeroesDiscountDuration; }
    int32_t getEndHeroesDiscountTimestamp() const { return mEndHeroesDiscountTimestamp; }
    bool hasStrongestTopNotif() const { return mHasStrongestTopNotif; }
    void clearStrongestTopNotif() { mHasStrongestTopNotif = false; }
    const char* getGalaxyImperorName() const { return mGalaxyImperorName.c_str(); }
    bool getVideoAdsFlag() const { return mVideoAdsFlag; }
    int32_t getSelectedSurface() const { return mSurfaces.getCurrentSurfaceType(); }
    bool isSurfacePurchased(int32_t surface) const { return mSurfaces.isPurchased(surface); }

    // Members.
    PlayerInfo* getPlayerInfoPtr() { return &mPlayerInfo; }
    const PlayerInfo& getPlayerInfo() const { return mPlayerInfo; }
    PlayerInfo* getGuestInfoPtr() { return &mGuestInfo; }
    AttackInfo* getAttackInfoPtr() { return &mAttackInfo; }
    CorporationInfo* getCorporationInfo() { return &mCorporationInfo; }
    const CorporationInfo& getCorporationInfo() const { return mCorporationInfo; }
    Shield& getShield() { return mShield; }
    PremiumAdvisor& getPremiumAdvisor() { return mPremiumAdvisor; }
    PremiumAdvisor& getSpecialAdvisor() { return mSpecialAdvisor; }
    const PremiumAdvisor& getAdvisor(int32_t type) const { return type == 0 ? mPremiumAdvisor : mSpecialAdvisor; }
    MiniBoosts& getMiniBoosts() { return mMiniBoosts; }
    const MiniBoosts& getMiniBoosts() const { return mMiniBoosts; }
    ResourceWS& getResourceWS() { return mResourceWS; }
    const ResourceWS& getResourceWS() const { return mResourceWS; }
    CardsShop& getCardsShop() { return mCardsShop; }
    CreditsShop& getCreditsShop() { return mCreditsShop; }
    // The NEW and EVENTS reward lists.
    PlayerRewards& getPlayerRewards() { return mPlayerRewards; }
    const PlayerRewards& getPlayerRewards() const { return mPlayerRewards; }
    Inventory& getInventory() { return mInventory; }
    ArtifactList& getArtifactList() { return mArtifactList; }
    ArtifactProtections& getArtifactProtections() { return mArtifactProtections; }
    const ArtifactProtections& getArtifactProtections() const { return mArtifactProtections; }
    Surfaces& getSurfaces() { return mSurfaces; }
    VideoAds* getVideoAdsPtr() { return &mVideoAds; }
    HeroesInventory& getHeroesInventory() { return mHeroesInventory; }
    DefenseInfo& getDefenseInfo() { return mDefenseInfo; }
    Authorization& getAuthorization() { return mAuthorization; }
    // The special-offer manager of an offer kind (0-6); null outside them.
    SpecialOffers* getSpecialOffers(int32_t type) const;
    // A building an applied offer added (a server record); null when it does not load.
    Building* addBuildingFromRecord(const game_logic::builds::Build& build) { return loadBuilding(build); }
    Achievements& getAchievements() { return mAchievements; }
    // The player's missions, rewards, quests and offers.
    PlayerProgress& getProgress() { return *mProgress; }
    // The periodical event and, on its own base, its reward track.
    PeriodicalEvent& getPeriodicalEvent() { return mPeriodicalEvent; }
    EventRewards& getEventRewards() { return mEventRewards; }
    Settings& getSettings() { return mSettings; }
    // The owner's rank record, which scripts read and change through PlayerRank.
    PlayerRank* getPlayerRankHelper() { return mPlayerInfo.getRankRecord(); }
    ResearchedUnlocks& getResearchedUnlocks() { return mResearchedUnlocks; }
    const ResearchedUnlocks& getResearchedUnlocks() const { return mResearchedUnlocks; }
    MatchLogList& getMatchLogList() { return mMatchLogList; }
    CorpMassacre& getCorpMassacre() { return mCorpMassacre; }
    PlayerMassacre& getPlayerMassacre() { return mPlayerMassacre; }
    CorporateWars& getCorporateWars() { return mCorporateWars; }
    Vip& getVip() { return mVip; }
    const Vip& getVip() const { return mVip; }
    Tutorial& getTutorial() { return mTutorial; }
    StarBasePower& getPower() { return mPower; }
    // The drones of a side; the current side's without argument.
    Drones& getDrones(bool space) { return mDrones[space ? 1 : 0]; }
    const Drones& getDrones(bool space) const { return mDrones[space ? 1 : 0]; }
    Drones& getCurrentDrones() { return mDrones[mState == stateSpace ? 1 : 0]; }
    const Drones& getCurrentDrones() const { return mDrones[mState == stateSpace ? 1 : 0]; }
    WarGames& getWarGames() { return mWarGames; }

    // Lists the objects own themselves through (their constructors and destructors).
    simple_array<Garbage*, kMaxGarbage>& garbageList() { return mGarbages; }
    simple_array<Decoration*, kMaxDecorations>& decorationList() { return mDecorations; }
    simple_array<Process*, kMaxProcesses>& processList() { return mProcesses; }
    // The factory enters a new building in its type's list.
    void addBuilding(Building* building);
    // A new space platform from a tile of the profile.
    Building* createFromTile(const game_logic::space_tile::SpaceTile& tile);

    // Storages that can hold a type, by the filling or the spending rule.
    using StorageList = simple_array<BaseStorage*, kMaxStorages>;
    void collectStorages(int32_t resourceType, bool forFilling, bool force, StorageList& out) const;

private:
    void loadBuildings(game_logic::profile_data::StarBase& record, bool markDestroyed);
    Building* loadBuilding(const game_logic::builds::Build& build);
    void computeResourceTotals();
    void loadMembers(game_logic::profile_data::ProfileData& profile, int32_t enterMode);
    Headquarters* firstHeadquarters() const;
    // What the research, production and special parts read of the answer: the debug
    // attack groups, the editor's layout, the corporation's reinforcements and the star
    // ports' production.
    void loadSpecialParts(const game_logic::profile_data::ProfileData& profile);
    // The seven special-offer managers; the own base sets them up from the profile.
    void loadSpecialOffers(const game_logic::profile_data::ProfileData& profile);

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
    Shield mShield;
    AttackInfo mAttackInfo;
    PlayerInfo mGuestInfo;
    PremiumAdvisor mPremiumAdvisor;
    PremiumAdvisor mSpecialAdvisor;
    CorporationInfo mCorporationInfo{this};
    Tutorial mTutorial{this};
    Inventory mInventory{this};
    ArtifactList mArtifactList{this};
    ArtifactProtections mArtifactProtections{this};
    Surfaces mSurfaces{this};
    VideoAds mVideoAds;
    StarBaseView* mView;
    int32_t mNumSpacePlatforms = 0;
    HeroesInventory mHeroesInventory{this};
    bool mAccessRoles[numAccessRoles] = {};
    int64_t mLastUpdateTicks = 0;
    int32_t mLastRatingsUpdateTime = 0;
    bool mStarted = false;
    bool mNeedShowRatePopup = false;
    int32_t mChatBanEndTime = 0;
    simple_array<simple_string<64>, kMaxIgnoredPlayers> mIgnoredPlayersInChat;
    std::unique_ptr<PlayerProgress> mProgress;
    EventRewards mEventRewards;
    PeriodicalEvent mPeriodicalEvent;
    Settings mSettings{this};
    MiniBoosts mMiniBoosts;
    bool mIsWarGamesUnlocked = false;
    WarGames mWarGames{this};
    bool mVideoAdsFlag = false;
    int32_t mAntimatterForGrabCount = -1;
    bool mIsShieldResetNeeded = true;
    int32_t mReplayType = 0;
    bool mIsEpicBase = false;
    bool mIsNewYear = false;
    int64_t mEventShipStartTime = 0;
    int64_t mEventShipEndTime = 0;
    bool mIsEventShip = false;
    bool mIsViewOnly = false;
    bool mIsEventOwnMode = false;
    bool mIsDefenseMode = false;
    bool mHasSpaceStarBase = false;
    Drones mDrones[numStates];
    int32_t mHeroesDiscountDuration = 0;
    int32_t mEndHeroesDiscountTimestamp = 0;
    ResearchedUnlocks mResearchedUnlocks;
    CorporateWars mCorporateWars{this};
    bool mHasStrongestTopNotif = false;
    simple_string<128> mGalaxyImperorName;
    StarBasePower mPower;
    ResourceWS mResourceWS;
    CardsShop mCardsShop{this};
    CreditsShop mCreditsShop{this};
    PlayerRewards mPlayerRewards{this};
    DefenseInfo mDefenseInfo{this};
    Vip mVip;
    Authorization mAuthorization{this};
    std::unique_ptr<SpecialOffers> mSpecialOffers[7];
    Achievements mAchievements{this};
    std::unique_ptr<StarBaseDeveloper> mDeveloper;
    std::unique_ptr<StarBaseEditor> mEditor;
    MatchLogList mMatchLogList{this};
    CorpMassacre mCorpMassacre{this};
    PlayerMassacre mPlayerMassacre{this};
    std::unique_ptr<MatchLog> mLastSpaceDefenceLog;
    int32_t mAttackSpeed = 0;
    Revenge mRevenge{this};
    SpaceMap mSpaceMap{this};
    SpaceMap mAttackerSpaceMap{this};
};

// The current star base; the session constructs a base, assigns it here and destroys
// the previous one.
extern StarBase* gStarBase;

}  // namespace gameAPI
