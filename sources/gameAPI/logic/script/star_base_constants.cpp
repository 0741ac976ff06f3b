// The constant tables of the star base, the army and the meta-game. Each enumeration the
// model declares is exported from the model's own enumerators; the others are declared
// here, once, by their script names and values.

#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using lua::Constant;
using gameAPI::Building;
using gameAPI::Garbage;
using gameAPI::StarBase;
namespace res = gameAPI::resources;

#define C QUV_LUA_CONSTANT_OF

// ---- the star base and its objects ----

constexpr Constant kStarBase[] = {
    C(StarBase, modeOwn), C(StarBase, modeGuest), C(StarBase, modeAttack), C(StarBase, modeReplay),
    C(StarBase, modeDeveloper), C(StarBase, modeEditor), C(StarBase, numModes),
    C(StarBase, stateOwn), C(StarBase, stateSpace), C(StarBase, numStates),
    // Replay kinds begin at 1; the count includes the unnamed 0.
    {"ReplayBase", 1}, {"ReplayDuel", 2}, {"ReplayWar", 3}, {"ReplayRaid", 4}, {"ReplayRevenge", 5},
    {"numReplayTypes", 6},
};

constexpr Constant kResources[] = {
    C(res, rtTitan), C(res, rtEnergy), C(res, rtAntimatter), C(res, numResourceTypes),
};

constexpr Constant kAttackInfo[] = {
    C(gameAPI::AttackInfo, sInvalid), C(gameAPI::AttackInfo, sInited), C(gameAPI::AttackInfo, sPreview),
    C(gameAPI::AttackInfo, sGoingToBattle), C(gameAPI::AttackInfo, sBattle), C(gameAPI::AttackInfo, sFinishing),
    C(gameAPI::AttackInfo, sFinished),
};

// Listed in the scripts' order, which is not the value order.
constexpr Constant kBuilding[] = {
    C(Building, btHeadquarters), C(Building, btDronPod), C(Building, btTitanMine), C(Building, btEnergyGenerator),
    C(Building, btTitanStorage), C(Building, btEnergyStorage), C(Building, btCommandCenter), C(Building, btHeroPad),
    C(Building, btStarPort), C(Building, btAcademy), C(Building, btMachineShop), C(Building, btHeavyVehicleFactory),
    C(Building, btScienceFacility), C(Building, btExperimentalLab), C(Building, btCorporateHQ),
    C(Building, btGattlingTower), C(Building, btRocketLauncher), C(Building, btMultiRocket),
    C(Building, btAntiAircraftTower), C(Building, btTeslaTower), C(Building, btPlasmaTower), C(Building, btWall),
    C(Building, btShellSquadron), C(Building, btAtomicCavalry), C(Building, btTechForceZeta),
    C(Building, btTitanMine_am), C(Building, btEnergyGenerator_am), C(Building, btGattlingTower_am),
    C(Building, btRocketLauncher_am), C(Building, btMultiRocket_am), C(Building, btAntiAircraftTower_am),
    C(Building, btTeslaTower_am), C(Building, btPlasmaTower_am), C(Building, btAmplifyingTower),
    C(Building, btHelicopterPlatform), C(Building, btTechCenter), C(Building, btGenerator_TT_am),
    C(Building, btAntimatterStorage), C(Building, btSpaceAcademy), C(Building, btSpaceAntiAircraftTower),
    C(Building, btSpaceCommandCenter), C(Building, btSpaceDronPod), C(Building, btSpaceGattlingTower),
    C(Building, btSpaceHeavyVehicleFactory), C(Building, btSpaceMachineShop), C(Building, btSpaceMultiRocket),
    C(Building, btSpacePlasmaTower), C(Building, btSpaceRocketLauncher), C(Building, btSpaceTechCenter),
    C(Building, btSpaceTeslaTower), C(Building, btSpaceWall), C(Building, btSpaceHeroPad),
    C(Building, btGenerator_TE_am), C(Building, btSpaceShuttle), C(Building, btSpacePlatform),
    C(Building, btSpaceHeadquarters), C(Building, btSpaceAmplifyingTower), C(Building, numBuildingTypes),
    C(Building, bgNone), C(Building, bgResource), C(Building, bgTower), C(Building, bgWall), C(Building, bgTotem),
    C(Building, bgPlatform), C(Building, bgSpacePlatform), C(Building, numBuildingGroups),
};

constexpr Constant kBaseTotem[] = {C(gameAPI::BaseTotem, tpDPS), C(gameAPI::BaseTotem, tpNumProperties)};

constexpr Constant kShield[] = {
    C(gameAPI::Shield, stOneDay), C(gameAPI::Shield, stTwoDays), C(gameAPI::Shield, stWeek),
    C(gameAPI::Shield, stAfterBattle),
};

// Only the kinds 0 to 13 have script names; the count covers all 26 kinds.
constexpr Constant kGarbage[] = {
    C(Garbage, gtAsteroid1), C(Garbage, gtAsteroid2), C(Garbage, gtSatellite1), C(Garbage, gtSatellite2),
    C(Garbage, gtSatellite3), C(Garbage, gtShip1), C(Garbage, gtShip2), C(Garbage, gtShip3),
    C(Garbage, gtTitanWagon), C(Garbage, gtRadioModule), C(Garbage, gtOldTurret), C(Garbage, gtOldPlasma),
    C(Garbage, gtOldTesla), C(Garbage, gtOldGenerator), C(Garbage, numGarbageTypes),
};

constexpr Constant kDecoration[] = {
    {"dtFlagRus", 0}, {"dtFlagUSA", 18}, {"dtFlagAUS", 1}, {"dtFlagGBR", 8}, {"dtFlagDNK", 6}, {"dtFlagDEU", 5},
    {"dtFlagJPN", 11}, {"dtFlagFRA", 7}, {"dtFlagMYS", 14}, {"dtFlagIND", 10}, {"dtFlagKOR", 13},
    {"dtFlagBRA", 3}, {"dtFlagIDN", 9}, {"dtFlagUKR", 17}, {"dtFlagBLR", 2}, {"dtFlagVNM", 19},
    {"dtFlagCAN", 4}, {"dtFlagKAZ", 12}, {"dtFlagSWE", 16}, {"dtFlagSGP", 15}, {"dtAtomium", 25},
    {"dtBones", 26}, {"dtAncientIdol_1", 20}, {"dtAncientIdol_2", 21}, {"dtAncientIdol_3", 22},
    {"dtAncientIdol_4", 23}, {"dtAncientIdol_5", 24}, {"dtOldSpaceship", 27},
    C(gameAPI::Decoration, numDecorationTypes),
};

// ---- the army and progression ----

constexpr Constant kUnits[] = {
    {"atOwn", 0}, {"atReinf", 1}, {"atMerc", 2}, {"atDailyUnits", 3}, {"numArmyTypes", 4},
    {"utMarine", 0}, {"utGrenadier", 1}, {"utRider", 2}, {"utLightRobot", 3}, {"utRoboMine", 4},
    {"utHelicopter", 5}, {"utBuggy", 6}, {"utProtoplasmemitter", 7}, {"utBattleCruiser", 8},
    {"utHeavyRobot", 9}, {"numUnitTypes", gameAPI::units::numUnitTypes},
    {"ttGround", 0}, {"ttAir", 1}, {"ttAll", 2},
    {"atDamage", 0}, {"atHeal", 1},
    {"dtUnit", 0}, {"dtSplash", 1}, {"numDamageTypes", 2},
    {"pttClosest", 0}, {"pttFavorite", 1},
};

// Falling value order.
constexpr Constant kHeroes[] = {
    {"healer", gameAPI::Hero::htHealer}, {"killer", gameAPI::Hero::htKiller}, {"tank", gameAPI::Hero::htTank},
    {"numTypes", gameAPI::Hero::numTypes},
};

constexpr Constant kHeroAbility[] = {
    {"fullShield", 0}, {"criticalDamage", 1}, {"healing", 2}, {"numHeroAbilities", 3},
};

constexpr Constant kTechs[] = {
    {"ttAirStrike", 0}, {"ttKineticArmor", 1}, {"ttEarthQuake", 2}, {"ttFury", 3}, {"ttEMPBlock", 4},
    {"ttNanoHeal", 5}, {"ttTeleport", 6}, {"ttEnergyShield", 7}, {"ttDurtyBomb", 8}, {"ttHacking", 9},
    {"numTechTypes", gameAPI::techs::numTechTypes},
    {"ttAny", 0}, {"ttBase", 1}, {"ttUnits", 2}, {"numTargetTypes", 3},
    {"ogFlyUnits", 0}, {"ogGroundUnits", 1}, {"ogHQ", 2}, {"ogTowers", 3}, {"ogBuildings", 4},
    {"ogStorages", 5}, {"ogMinings", 6}, {"ogWalls", 7}, {"ogFlyHeroes", 8}, {"ogGroundHeroes", 9},
    {"numObjectsGroups", 10},
};

constexpr Constant kModule[] = {
    {"tTowerGatling", 0}, {"tTowerRocketLauncher", 1}, {"tTowerMultiRocket", 2}, {"tTowerAntiAir", 3},
    {"tTowerTesla", 4}, {"tTowerPlasma", 5}, {"tUnitMarine", 6}, {"tUnitGrenadier", 7}, {"tUnitRaider", 8},
    {"tUnitLightRobot", 9}, {"tUnitRoboMine", 10}, {"tUnitHelicopter", 11}, {"tUnitBuggy", 12},
    {"tUnitEmitter", 13}, {"tUnitBattlecruiser", 14}, {"tUnitHeavyRobot", 15}, {"tTechAirStrike", 16},
    {"tTechKineticArmor", 17}, {"tTechEarthQuake", 18}, {"tTechFury", 19}, {"tTechEMPBlock", 20},
    {"tTechNanoHeal", 21}, {"tTechTeleport", 22}, {"tTechEnergyShield", 23}, {"tTechDurtyBomb", 24},
    {"tTechHacking", 25}, {"tHeroTank_attack", 26}, {"tHeroTank_health", 27}, {"tHeroTank_shield", 28},
    {"tHeroKiller_attack", 29}, {"tHeroKiller_health", 30}, {"tHeroKiller_shield", 31},
    {"tHeroHealer_attack", 32}, {"tHeroHealer_health", 33}, {"tHeroHealer_shield", 34}, {"numTypes", 35},
    {"tsAttack", 0}, {"tsHealth", 1}, {"tsShield", 2}, {"tsNumSubTypes", 3},
    {"aDamage", 0}, {"aHealth", 1}, {"aRange", 2}, {"aShield", 3}, {"aDuration", 4}, {"aShieldCapacity", 5},
    {"aBonus", 6}, {"aCapacity", 7}, {"aPerfomance", 8}, {"aDamageDOT", 9}, {"aShieldDuration", 10},
    {"aHealthBuildings", 11}, {"aDamageFury", 12}, {"numAttributes", 13},
    {"tSimple", 0}, {"tRare", 1}, {"tLegendary", 2}, {"numTiers", 3},
    {"pbtUnit", 0}, {"pbtBuilding", 1}, {"pbtAttackGroup", 2}, {"pbtDefenceGroup", 3},
    {"numPersonalBonusTypes", 4},
};

constexpr Constant kModulesSupplyPacks[] = {
    {"stModule", 0}, {"stHeroCards", 1}, {"stMixed", 2}, {"numSlotTypes", 3},
};

// The tower kinds are listed out of value order (quantum 20 before destruction 17).
constexpr Constant kArtifact[] = {
    {"tResurrection", 0}, {"tClonning", 1}, {"tDestruction", 2}, {"tBerserk", 3}, {"tQuantum", 4},
    {"tDurability", 5}, {"tAbsorption", 6}, {"tReactivity", 7}, {"tHeroesDestruction", 8},
    {"tReversibility", 9}, {"tHeroesReactivity", 10}, {"tReflection", 11}, {"tHeroesDurability", 12},
    {"tHeroesQuantum", 13}, {"tHeroesResurrection", 14}, {"tHeroesBerserk", 15}, {"tTowersDurability", 16},
    {"tTowersQuantum", 20}, {"tTowersDestruction", 17}, {"tTowersRampage", 18}, {"tTowersAbsorption", 19},
    {"tTowersReflection", 21}, {"numTypes", 22},
};

// mbpDamageBuild (5) stands before mbpDamageUnit (4).
constexpr Constant kMiniBoost[] = {
    {"mbpCapacity", 0}, {"mbpHelicopters", 1}, {"mbpResourceSteal", 2}, {"mbpResourceProduce", 3},
    {"mbpDamageBuild", 5}, {"mbpDamageUnit", 4}, {"mbpUnitRecreation", 6}, {"numMiniBoostParamTypes", 7},
};

constexpr Constant kResearchedUnlocks[] = {
    C(gameAPI::ResearchedUnlocks, tInvalid), C(gameAPI::ResearchedUnlocks, tUnit),
    C(gameAPI::ResearchedUnlocks, tTech), C(gameAPI::ResearchedUnlocks, tBuilding),
    C(gameAPI::ResearchedUnlocks, tHero), {"numResearchedUnlockTypes", gameAPI::ResearchedUnlocks::numTypes},
};

constexpr Constant kVip[] = {
    {"atNonBattleBuildSpeedup", gameAPI::Vip::vbBuildingBuilds},
    {"atBattleBuildSpeedup", gameAPI::Vip::vbBuildingTowers},
    {"atHeroUpgradeSpeedup", gameAPI::Vip::vbHeroesUpgrade},
    {"atUnitUpgradeSpeedup", gameAPI::Vip::vbUnitsUpgrade},
    {"atTechUpgradeSpeedup", gameAPI::Vip::vbTechnologiesUpgrade},
    {"atResearchingSpeedup", gameAPI::Vip::vbResearching},
    {"atAMGenFromEnergySpeedup", gameAPI::Vip::vbGenerateAmFromEnergy},
    {"atAMGenFromTitanSpeedup", gameAPI::Vip::vbGenerateAmFromTitan},
    {"atRedCreditsBonus", gameAPI::Vip::vbReceivingRedCredits},
    {"atBlueCreditsBonus", gameAPI::Vip::vbReceivingBlueCredits},
    {"numAbilityTypes", gameAPI::Vip::numBonuses},
};

constexpr Constant kArtifactProtections[] = {
    {"aptResource", 0}, {"aptCrystal", 1}, {"aptModule", 2}, {"aptArtifact", 3}, {"numExchangeOptionCostType", 4},
};

// In the class table of ShopOfferRewardItem: kinds, item sets and random item sets.
constexpr Constant kShopOfferRewardItem[] = {
    {"tAntimatter", 0}, {"tCrystals", 1}, {"tTitan", 2}, {"tEnergy", 3}, {"tResourceWS", 4}, {"tModule", 5},
    {"tItemSet", 6}, {"tRandomItemSet", 7}, {"tArtifact", 8}, {"numShopOfferRewardItemTypes", 9},
    {"itRedCrystals", 0}, {"itFreeTraining", 1}, {"numShopOfferRewardItemItemTypes", 2},
    {"ritRandomHeroArtifactSet", 0}, {"ritRandomUnitArtifactSet", 1}, {"ritRandomTowerAritifactSet", 2},
    {"ritLegendaryRandomTankModuleSet", 3}, {"ritLegendaryRandomHealerModuleSet", 4},
    {"ritLegendaryRandomKillerModuleSet", 5}, {"ritRareRandomTankModuleSet", 6},
    {"ritRareRandomHealerModuleSet", 7}, {"ritRareRandomKillerModuleSet", 8},
    {"ritCommonRandomTankModuleSet", 9}, {"ritCommonRandomHealerModuleSet", 10},
    {"ritCommonRandomKillerModuleSet", 11}, {"ritLegendaryRandomUnitModuleSet", 12},
    {"ritRareRandomUnitModuleSet", 13}, {"ritCommonRandomUnitModuleSet", 14},
    {"ritLegendaryRandomTowerModuleSet", 15}, {"ritRareRandomTowerModuleSet", 16},
    {"ritCommonRandomTowerModuleSet", 17}, {"ritLegendaryRandomTechModuleSet", 18},
    {"ritRareRandomTechModuleSet", 19}, {"ritCommonRandomTechModuleSet", 20}, {"ritCommonRandomModuleSet", 21},
    {"ritRareRandomModuleSet", 22}, {"ritLegendaryRandomModuleSet", 23}, {"ritRandomArtifactSet", 24},
    {"numShopOfferRewardItemRandomItemTypeTypes", 25},
};

// In the class table of Surfaces, which is registered before the constants.
constexpr Constant kSurfaces[] = {
    {"surfaceDefault", 0}, {"surfaceWinter", 2}, {"surfaceCrystals", 1}, {"surfaceLava", 3},
    {"surfaceDesert", 4},  {"surfaceSpace", 5},  {"numSurfaces", 6},
};

constexpr Constant kAttackInfoAdsHelper[] = {
    {"hrsCanUse", 0}, {"hrsAlreadyUsed", 1}, {"hrsCantUse", 2}, {"numHeroesRestoreStates", 3},
};

// ---- the meta-game ----

constexpr Constant kMatchLogList[] = {{"ltAttack", 0}, {"ltDefense", 1}, {"numLogTypes", 2}};

// The quest actions 4 to 6 have no name.
constexpr Constant kQuest[] = {
    {"atBuildingBuild", 0}, {"atBuildingUpgrade", 1}, {"atUnitResearch", 2}, {"atUnitProduction", 3},
    {"atStarPortCapacity", 7}, {"atEnterLeague", 8}, {"atManual", 9}, {"numActionTypes", 10},
};

constexpr Constant kSpecialOffersKinds[] = {
    {"SOT_CRYSTALS_DISCOUNT", 0}, {"SOT_CONSTRUCTOR", 1}, {"SOT_WHELL_OF_FORTUNE", 2}, {"SOT_MONETIZER", 3},
    {"SOT_BUILDINGS", 4}, {"SOT_DLC_OFFER", 5}, {"SOT_CRYSTALS_DISCOUNT_V2", 6}, {"SOT_END", 7},
    {"PT_ON_CRYSTALS", 0}, {"PT_INN_APP_PURCHASE", 1}, {"PT_FOR_SHARING", 2}, {"PT_FREE_GIFT", 3}, {"PT_END", 4},
    {"DBT_DEFAULT", 0}, {"DBT_RAMADAN", 1}, {"DBT_NEW_YEAR", 2}, {"DBT_END", 3},
};

// Only the first fifteen actions have names; the count covers the four the scripts never see.
constexpr Constant kSpecialOffersActions[] = {
    {"satBuildAdd", 0}, {"satBuildUpgrade", 1}, {"satRemoveGarbage", 2}, {"satModuleAdd", 3},
    {"satModuleUpdate", 4}, {"satAntimatterAdd", 5}, {"satCrystalsAdd", 6}, {"satReinforcementAdd", 7},
    {"satSetResourcesCount", 8}, {"satEnabledOrExtendPremiumAdvisor", 9}, {"satStarShipAdd", 10},
    {"satStarShipUpgrade", 11}, {"satUnitUpgrade", 12}, {"satError", 13}, {"satCrystalsJeckpotAdd", 14},
    {"numSyncActionTypes", 19}, {"fatWithVideo", 0}, {"fatFree", 1}, {"fatWithForceVideo", 2},
    {"numFortuneApplyType", 3},
};

constexpr Constant kDuelState[] = {{"dsNo", 0}, {"dsStarted", 1}, {"dsFinished", 2}, {"numDuelStatus", 3}};

constexpr Constant kWarGames[] = {
    {"wgsInactive", 0}, {"wgsStarted", 1}, {"wgsActive", 2}, {"wgsCountdown", 3}, {"wgsBuffering", 4},
    {"wgsFinished", 5}, {"numWarGameStatus", 6},
};

// FAIL_RESULTS lies outside the count.
constexpr Constant kCorporateWars[] = {
    {"NO_ACTIVE", 0}, {"QUALIFICATION", 1}, {"WAITING", 2}, {"WAR", 3}, {"WAITING_RESULTS", 4},
    {"FAIL_RESULTS", -1}, {"STATUS_NUM", 5},
};

constexpr Constant kBaseMassacre[] = {{"NO_ACTIVE", 0}, {"ACTIVE", 1}, {"WAITING_RESULTS", 2}, {"STATUS_NUM", 3}};

constexpr Constant kDailyRewards[] = {
    {"drResources", 1}, {"drModule", 2}, {"drUnits", 3}, {"drBuilding", 4}, {"drUnitProductionAccelerate", 5},
    {"drBoost", 6}, {"drTypes", 7},
    {"dsCanTake", 0}, {"dsTaken", 1}, {"dsProcessing", 2}, {"dsNotAvailable", 3},
};

// Item kinds, then chest pictures; the offer kind is placed after the end marker.
using gameAPI::PlayerRewardItem;
constexpr Constant kPlayerRewardItem[] = {
    C(PlayerRewardItem, ANTIMATTER), C(PlayerRewardItem, CRYSTALS), C(PlayerRewardItem, TITAN),
    C(PlayerRewardItem, ENERGY), C(PlayerRewardItem, MEDALS), C(PlayerRewardItem, GOLD_NICK_NAME),
    C(PlayerRewardItem, MODULE), C(PlayerRewardItem, REINFORCEMENT), C(PlayerRewardItem, MINI_BOOST),
    C(PlayerRewardItem, DRONES), C(PlayerRewardItem, ARTIFACT), C(PlayerRewardItem, HERO_CARDS),
    C(PlayerRewardItem, HERO_CLONE), C(PlayerRewardItem, RESOURCE_WITHOUT_STORAGE),
    C(PlayerRewardItem, RewardItemType_END), C(PlayerRewardItem, REWARD_FOR_CHOOSE_OFFER),
    C(PlayerRewardItem, NO_CHEST), C(PlayerRewardItem, GOLD_CHEST), C(PlayerRewardItem, SILVER_CHEST),
    C(PlayerRewardItem, BRONZE_CHEST), C(PlayerRewardItem, RewardVisualizationType_END),
};

using gameAPI::PlayerReward;
constexpr Constant kPlayerReward[] = {
    C(PlayerReward, COMPENSATION), C(PlayerReward, WAR_REWARD), C(PlayerReward, TOURNAMENT_REWARD),
    C(PlayerReward, LEAGUE_REWARD), C(PlayerReward, PVP_DUEL_REWARD), C(PlayerReward, CHIPS_REMOVE),
    C(PlayerReward, RATINGS_SEASON), C(PlayerReward, RAID), C(PlayerReward, WAR_TUTORIAL),
    C(PlayerReward, CORPORATION_WAR_REWARD), C(PlayerReward, MONETIZER_REWARD), C(PlayerReward, LEAGUE_TUTORIAL),
    C(PlayerReward, RATE_GAME_REWARD), C(PlayerReward, VALUABLE_CARGO), C(PlayerReward, PERIODIC_EVENT),
    C(PlayerReward, SPLASHSCREEN), C(PlayerReward, HQ_LEVEL), C(PlayerReward, CORPORATION_MASSACRE_REWARD),
    C(PlayerReward, MASSACRE_REWARD), C(PlayerReward, STRONGEST_TOP), C(PlayerReward, VIP_LEVELUP),
    C(PlayerReward, CORPORATION_LEAGUE_REWARD), C(PlayerReward, RewardEventType_END),
};

// The two reward lists of the star base.
constexpr Constant kPlayerRewards[] = {{"NEW", 1}, {"EVENTS", 2}, {"RewardsListType_END", 3}};

constexpr Constant kMissions[] = {
    {"msInactive", 0}, {"msActive", 1}, {"msComplete", 2},
    {"dmAttackAlienBase", 1}, {"dmDestroyAlienBase", 2}, {"dmStealTitan", 3}, {"dmStealEnergy", 4},
    {"dmCollectTitan", 5}, {"dmCollectEnergy", 6}, {"dmWarGamesPositionUpperOrEqual", 7},
    {"dmDuelVictory", 8}, {"dmDuelParticipate", 9}, {"dmAnyBuildingBuildOrUpgrade", 10}, {"dmTypes", 11},
};

constexpr Constant kPlayerRank[] = {
    {"PrivateSoldier", 0}, {"Private1stClass", 1}, {"Corporal", 2}, {"Sergeant", 3}, {"MasterSergeant", 4},
    {"FirstSergeant", 5}, {"SergeantMajor", 6}, {"WarrantOfficer", 7}, {"SecondLieutenant", 8},
    {"FirstLieutenant", 9}, {"Captain", 10}, {"Major", 11}, {"LtColonel", 12}, {"Colonel", 13},
    {"BrigadierGeneral", 14}, {"MajorGeneral", 15}, {"LieutenantGeneral", 16}, {"General", 17},
    {"GeneralOfArmy", 18}, {"GeneralOfGalaxy", 19},
};

constexpr Constant kSeasonState[] = {{"OutOfSeason", 1}, {"InProgress", 2}, {"Finish", 3}};

constexpr Constant kRecruitinigFilter[] = {
    {"AverageDamage", 0}, {"PlayerRank", 1}, {"CrystalsPrice", 2}, {"FiltersCount", 3}, {"None", 4},
};

constexpr Constant kRecruitingStatus[] = {{"New", 1}, {"Active", 2}, {"Reserved", 3}, {"Purchased", 4}};

constexpr Constant kUnlockType[] = {
    {"MAIN", 1}, {"QUESTS", 2}, {"MISSIONS", 3}, {"DAILY_REWARDS", 4}, {"MODULES", 5}, {"RATING", 6},
    {"LEAGUE_ROUND", 7}, {"ANTIMATTER", 8}, {"REVENGE", 9}, {"RAID", 13}, {"DUEL", 14}, {"EDITOR", 15},
    {"HEROES", 16}, {"NUM", 17},
};

constexpr Constant kUnlockState[] = {{"LOCKED", 1}, {"TUTORIAL", 2}, {"OPENED", 3}, {"NOTLOADED", 0}};

constexpr Constant kEventMissions[] = {{"NOTIFICATION_DONE", 1}, {"NOTIFICATION_NEW", 0}};

constexpr Constant kAuthorization[] = {{"FACEBOOK", 0}, {"GOOGLE_PLAY", 1}, {"GAME_CENTER", 2}};

constexpr Constant kDebugLogic[] = {{"eNone", 0}, {"eIgnore", 1}, {"eDeactivate", 2}};

// The base editor's build groups.
constexpr Constant kBuildGroup[] = {
    C(gameAPI::StarBaseEditor, Towers), C(gameAPI::StarBaseEditor, Walls), C(gameAPI::StarBaseEditor, Resources),
    C(gameAPI::StarBaseEditor, Buildings), C(gameAPI::StarBaseEditor, Decorations),
    C(gameAPI::StarBaseEditor, numBuildGroups),
};

constexpr Constant kStrongestTop[] = {
    {"dsInvalid", 0}, {"dsNoActive", 1}, {"dsPlayerLocked", 2}, {"dsActive", 3}, {"dsFinished", 4},
};

// The advisor types: only the premium one has a script name.
constexpr Constant kBaseAdvisor[] = {C(gameAPI::PremiumAdvisor, atPremium), C(gameAPI::PremiumAdvisor, atNum)};

constexpr Constant kPremiumAdvisor[] = {
    C(gameAPI::PremiumAdvisor, btDron), C(gameAPI::PremiumAdvisor, btMining), C(gameAPI::PremiumAdvisor, btUnits),
    C(gameAPI::PremiumAdvisor, btExchange), C(gameAPI::PremiumAdvisor, btLoot),
    C(gameAPI::PremiumAdvisor, numBonusTypes), C(gameAPI::PremiumAdvisor, alLevel1),
    C(gameAPI::PremiumAdvisor, alLevel2), C(gameAPI::PremiumAdvisor, alLevel3),
    C(gameAPI::PremiumAdvisor, alSpecial1), C(gameAPI::PremiumAdvisor, alSpecial2),
    C(gameAPI::PremiumAdvisor, numAdvisorLevels),
};

constexpr Constant kOfferForAdvisor[] = {
    C(gameAPI::OfferForAdvisor, oatUnits), C(gameAPI::OfferForAdvisor, oatDron),
    C(gameAPI::OfferForAdvisor, oatResouces), C(gameAPI::OfferForAdvisor, oatMine),
    C(gameAPI::OfferForAdvisor, numOfferForAdvisorTypes),
};
using gameAPI::CardsShop;
constexpr Constant kCardsShop[] = {
    C(CardsShop, ptBuildingsCards), C(CardsShop, ptAttackCards), C(CardsShop, ptRandomCards),
};

// The types from the model's list; the groups in the scripts' order, not the value order.
using gameAPI::ResourceWS;
#define QUV_RESOURCE_WS_CONSTANT(constant, name) C(ResourceWS, constant),
constexpr Constant kResourceWS[] = {
    QUV_RESOURCE_WS_TYPES(QUV_RESOURCE_WS_CONSTANT) C(ResourceWS, numResourceWSTypes),
    C(ResourceWS, CARD_BUILDING), C(ResourceWS, CARD_UNIT), C(ResourceWS, CARD_HERO), C(ResourceWS, CARD_TECH),
    C(ResourceWS, CREDITS), C(ResourceWS, VIP_GROUP), C(ResourceWS, DUEL_GROUP), C(ResourceWS, HEARTS_GROUP),
    C(ResourceWS, numResourceGroups),
};
#undef QUV_RESOURCE_WS_CONSTANT

#undef C

}  // namespace

namespace lua_support {

// The runs in the scripts' order. The shop, offer and advisor tables come with their
// own bindings at the places marked.
void addStarBaseConstants() {
    lua::addConstants<"BuildGroup", kBuildGroup>();  // the star base module's own, before the bindings'
    lua::addConstants<"StarBase", kStarBase>();
    lua::addConstants<"resources", kResources>();
    lua::addConstants<"AttackInfo", kAttackInfo>();
    lua::addConstants<"Building", kBuilding>();
    lua::addConstants<"BaseTotem", kBaseTotem>();
    lua::addConstants<"Shield", kShield>();
    lua::addConstants<"Garbage", kGarbage>();
    lua::addConstants<"Decoration", kDecoration>();
    lua::addConstants<"units", kUnits>();
    lua::addConstants<"heroes", kHeroes>();
    lua::addConstants<"HeroAbility", kHeroAbility>();
    lua::addConstants<"techs", kTechs>();
    lua::addConstants<"BaseAdvisor", kBaseAdvisor>();
    lua::addConstants<"MatchLogList", kMatchLogList>();
    lua::addConstants<"Quest", kQuest>();
    lua::addConstants<"SpecialOffers", kSpecialOffersKinds>();
    lua::addConstants<"DuelState", kDuelState>();
    lua::addConstants<"Module", kModule>();
    lua::addConstants<"ModulesSupplyPacks", kModulesSupplyPacks>();
    lua::addConstants<"Artifact", kArtifact>();
    lua::addConstants<"SpecialOffers", kSpecialOffersActions>();
    lua::addConstants<"MiniBoost", kMiniBoost>();
    lua::addConstants<"WarGames", kWarGames>();
    lua::addConstants<"CorporateWars", kCorporateWars>();
    lua::addConstants<"BaseMassacre", kBaseMassacre>();
    lua::addConstants<"DailyRewards", kDailyRewards>();
    lua::addConstants<"PlayerRewardItem", kPlayerRewardItem>();
    lua::addConstants<"PlayerReward", kPlayerReward>();
    lua::addConstants<"PlayerRewards", kPlayerRewards>();
    lua::addConstants<"Missions", kMissions>();
    lua::addConstants<"PlayerRank", kPlayerRank>();
    lua::addConstants<"SeasonState", kSeasonState>();
    lua::addConstants<"RecruitinigFilter", kRecruitinigFilter>();
    lua::addConstants<"RecruitingStatus", kRecruitingStatus>();
    lua::addConstants<"UnlockType", kUnlockType>();
    lua::addConstants<"UnlockState", kUnlockState>();
    lua::addConstants<"EventMissions", kEventMissions>();
    lua::addConstants<"Authorization", kAuthorization>();
    lua::addConstants<"debug_logic", kDebugLogic>();
    lua::addConstants<"ResearchedUnlocks", kResearchedUnlocks>();
    lua::addConstants<"strongest_top", kStrongestTop>();
    lua::addConstants<"CardsShop", kCardsShop>();
    lua::addConstants<"ResourceWS", kResourceWS>();
    lua::addConstants<"Surfaces", kSurfaces>();
    lua::addConstants<"Vip", kVip>();
    lua::addConstants<"ArtifactProtections", kArtifactProtections>();
    lua::addConstants<"ShopOfferRewardItem", kShopOfferRewardItem>();
    lua::addConstants<"AttackInfoAdsHelper", kAttackInfoAdsHelper>();
    lua::addConstants<"PremiumAdvisor", kPremiumAdvisor>();
    lua::addConstants<"OfferForAdvisor", kOfferForAdvisor>();
}

}  // namespace lua_support
