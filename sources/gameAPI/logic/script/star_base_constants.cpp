// The constant tables of the star base, the army and the meta-game. Each enumeration the
// model declares whole to the scripts is exported from the model's own list; a table that
// renames or leaves out enumerators names them one by one; the others are declared here,
// once, by their script names and values.

#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/army/ModulesSupplyPacks.h"
#include "sources/gameAPI/logic/army/ResearchedUnlocks.h"
#include "sources/gameAPI/logic/army/Unlocks.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/attack/AttackArmies.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/attack/AttackInfoAdsHelper.h"
#include "sources/gameAPI/logic/attack/CorporateWars.h"
#include "sources/gameAPI/logic/attack/Massacres.h"
#include "sources/gameAPI/logic/authorization/Authorization.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/decoration/Decoration.h"
#include "sources/gameAPI/logic/duels/DuelState.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/match_logs/MatchLogList.h"
#include "sources/gameAPI/logic/premium_shop/ShopOffers.h"
#include "sources/gameAPI/logic/progress/DailyRewards.h"
#include "sources/gameAPI/logic/progress/EventMissions.h"
#include "sources/gameAPI/logic/progress/Missions.h"
#include "sources/gameAPI/logic/quests/Quest.h"
#include "sources/gameAPI/logic/recruiting/Recruiting.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/logic/rewards/PlayerReward.h"
#include "sources/gameAPI/logic/rewards/PlayerRewardItem.h"
#include "sources/gameAPI/logic/rewards/PlayerRewards.h"
#include "sources/gameAPI/logic/shop/CardsShop.h"
#include "sources/gameAPI/logic/shop/OfferForAdvisor.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/shop/ResourceWS.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/logic/surfaces/Surfaces.h"
#include "sources/gameAPI/logic/war_games/WarGames.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/script/star_base_script.h"

namespace {

using lua::Constant;
using namespace gameAPI;

// A row named like its enumerator (C), the rows of a model's (name, value) list (ROWS),
// and the rows of the lists of (constant, name in the documents).
#define C QUV_LUA_CONSTANT_OF
#define ROWS(LIST) LIST(QUV_LUA_CONSTANT_ROW)
#define UNIT_ROW(constant, name) C(units, constant),
#define TECH_ROW(constant, name) C(techs, constant),
#define RESOURCE_WS_ROW(constant, name) C(ResourceWS, constant),

// clang-format off
// ---- the star base and its objects ----

constexpr Constant kStarBase[] = {
    ROWS(QUV_STAR_BASE_MODES) C(BaseContext, numModes), ROWS(QUV_BASE_STATES) C(BaseContext, numStates),
    // Replay kinds begin at 1; the count includes the unnamed 0.
    {"ReplayBase", 1}, {"ReplayDuel", 2}, {"ReplayWar", 3}, {"ReplayRaid", 4}, {"ReplayRevenge", 5},
    {"numReplayTypes", 6},
};

constexpr Constant kResources[] = {ROWS(QUV_RESOURCE_TYPES) C(resources, numResourceTypes)};

constexpr Constant kAttackInfo[] = {ROWS(QUV_ATTACK_STATUSES)};

constexpr Constant kBuilding[] = {
    ROWS(QUV_BUILDING_TYPES) C(Building, numBuildingTypes), ROWS(QUV_BUILDING_GROUPS) C(Building, numBuildingGroups),
};

constexpr Constant kBaseTotem[] = {ROWS(QUV_BASE_TOTEM_PROPERTIES) C(BaseTotem, tpNumProperties)};

constexpr Constant kShield[] = {ROWS(QUV_SHIELD_TYPES)};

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

// The army kinds under the scripts' names.
constexpr Constant kUnits[] = {
    {"atOwn", AttackArmies::armyMain}, {"atReinf", AttackArmies::armyReinforcements},
    {"atMerc", AttackArmies::armyMercenaries}, {"atDailyUnits", AttackArmies::armyDaily},
    {"numArmyTypes", AttackArmies::numArmies},
    QUV_UNIT_TYPES(UNIT_ROW) C(units, numUnitTypes),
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
    {"fullShield", Hero::atFullShield}, {"criticalDamage", Hero::atCriticalDamage}, {"healing", Hero::atHealing},
    {"numHeroAbilities", Hero::numAbilityTypes},
};

constexpr Constant kTechs[] = {
    QUV_TECH_TYPES(TECH_ROW) C(techs, numTechTypes),
    {"ttAny", 0}, {"ttBase", 1}, {"ttUnits", 2}, {"numTargetTypes", 3},
    {"ogFlyUnits", 0}, {"ogGroundUnits", 1}, {"ogHQ", 2}, {"ogTowers", 3}, {"ogBuildings", 4},
    {"ogStorages", 5}, {"ogMinings", 6}, {"ogWalls", 7}, {"ogFlyHeroes", 8}, {"ogGroundHeroes", 9},
    {"numObjectsGroups", 10},
};

constexpr Constant kModule[] = {
    ROWS(QUV_MODULE_TYPES) C(Module, numTypes), ROWS(QUV_MODULE_SUB_TYPES) C(Module, tsNumSubTypes),
    ROWS(QUV_MODULE_ATTRIBUTES) C(Module, numAttributes), ROWS(QUV_MODULE_TIERS) C(Module, numTiers),
    ROWS(QUV_PERSONAL_BONUS_TYPES) C(Module, numPersonalBonusTypes),
};

constexpr Constant kModulesSupplyPacks[] = {ROWS(QUV_SUPPLY_SLOT_TYPES) C(ModulesSupplyPacks, numSlotTypes)};

constexpr Constant kArtifact[] = {ROWS(QUV_ARTIFACT_TYPES) C(Artifact, numTypes)};

// mbpDamageBuild (5) stands before mbpDamageUnit (4).
constexpr Constant kMiniBoost[] = {
    {"mbpCapacity", 0}, {"mbpHelicopters", 1}, {"mbpResourceSteal", 2}, {"mbpResourceProduce", 3},
    {"mbpDamageBuild", 5}, {"mbpDamageUnit", 4}, {"mbpUnitRecreation", 6}, {"numMiniBoostParamTypes", 7},
};

constexpr Constant kResearchedUnlocks[] = {
    ROWS(QUV_RESEARCHED_UNLOCK_TYPES) {"numResearchedUnlockTypes", ResearchedUnlocks::numTypes},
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
    ROWS(QUV_EXCHANGE_OPTION_COST_TYPES) C(ArtifactProtections, numExchangeOptionCostType),
};

// In the class table of ShopOfferRewardItem: kinds, item sets and random item sets.
constexpr Constant kShopOfferRewardItem[] = {
    ROWS(QUV_SHOP_OFFER_REWARD_ITEM_TYPES) C(ShopOfferRewardItem, numShopOfferRewardItemTypes),
    ROWS(QUV_SHOP_OFFER_REWARD_ITEM_ITEM_TYPES) C(ShopOfferRewardItem, numShopOfferRewardItemItemTypes),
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
constexpr Constant kSurfaces[] = {ROWS(QUV_SURFACE_TYPES) C(Surfaces, numSurfaces)};

constexpr Constant kAttackInfoAdsHelper[] = {
    ROWS(QUV_HEROES_RESTORE_STATES) C(AttackInfoAdsHelper, numHeroesRestoreStates),
};

// ---- the meta-game ----

constexpr Constant kMatchLogList[] = {ROWS(QUV_MATCH_LOG_TYPES) C(MatchLogList, numLogTypes)};

// The quest actions 4 to 6 have no name.
constexpr Constant kQuest[] = {
    C(Quest, atBuildingBuild), C(Quest, atBuildingUpgrade), C(Quest, atUnitResearch), C(Quest, atUnitProduction),
    C(Quest, atStarPortCapacity), C(Quest, atEnterLeague), C(Quest, atManual), C(Quest, numActionTypes),
};

constexpr Constant kSpecialOffersKinds[] = {
    ROWS(QUV_SPECIAL_OFFER_TYPES) C(SpecialOffers, SOT_END),
    ROWS(QUV_SPECIAL_OFFER_PURCHASE_TYPES) C(SpecialOffers, PT_END),
    ROWS(QUV_DISCOUNT_BACKGROUND_TYPES) C(SpecialOffers, DBT_END),
};

// Only the first fifteen actions have names; the count covers the four the scripts never see.
constexpr Constant kSpecialOffersActions[] = {
    C(SpecialOffers, satBuildAdd), C(SpecialOffers, satBuildUpgrade), C(SpecialOffers, satRemoveGarbage),
    C(SpecialOffers, satModuleAdd), C(SpecialOffers, satModuleUpdate), C(SpecialOffers, satAntimatterAdd),
    C(SpecialOffers, satCrystalsAdd), C(SpecialOffers, satReinforcementAdd), C(SpecialOffers, satSetResourcesCount),
    C(SpecialOffers, satEnabledOrExtendPremiumAdvisor), C(SpecialOffers, satStarShipAdd),
    C(SpecialOffers, satStarShipUpgrade), C(SpecialOffers, satUnitUpgrade), C(SpecialOffers, satError),
    C(SpecialOffers, satCrystalsJeckpotAdd), C(SpecialOffers, numSyncActionTypes),
    ROWS(QUV_FORTUNE_APPLY_TYPES) C(SpecialOffers, numFortuneApplyType),
};

constexpr Constant kDuelState[] = {ROWS(QUV_DUEL_STATUSES) C(DuelState, numDuelStatus)};

constexpr Constant kWarGames[] = {ROWS(QUV_WAR_GAME_STATUSES) C(WarGames, numWarGameStatus)};

// FAIL_RESULTS lies outside the count.
constexpr Constant kCorporateWars[] = {ROWS(QUV_CORPORATE_WAR_STATUSES) C(CorporateWars, STATUS_NUM)};

constexpr Constant kBaseMassacre[] = {ROWS(QUV_MASSACRE_STATUSES) C(BaseMassacre, STATUS_NUM)};

constexpr Constant kDailyRewards[] = {
    ROWS(QUV_DAILY_REWARD_KINDS) C(DailyRewards, drTypes), ROWS(QUV_DAILY_REWARD_DAY_STATES)
};

// Item kinds, then chest pictures; the offer kind is placed after the end marker.
constexpr Constant kPlayerRewardItem[] = {
    ROWS(QUV_REWARD_ITEM_TYPES) C(PlayerRewardItem, RewardItemType_END), C(PlayerRewardItem, REWARD_FOR_CHOOSE_OFFER),
    ROWS(QUV_REWARD_VISUALIZATION_TYPES) C(PlayerRewardItem, RewardVisualizationType_END),
};

constexpr Constant kPlayerReward[] = {ROWS(QUV_REWARD_EVENT_TYPES) C(PlayerReward, RewardEventType_END)};

// The two reward lists of the star base.
constexpr Constant kPlayerRewards[] = {ROWS(QUV_REWARDS_LIST_TYPES) C(PlayerRewards, RewardsListType_END)};

constexpr Constant kMissions[] = {ROWS(QUV_MISSION_STATES) ROWS(QUV_MISSION_TYPES) C(Missions, dmTypes)};

constexpr Constant kPlayerRank[] = {
    {"PrivateSoldier", 0}, {"Private1stClass", 1}, {"Corporal", 2}, {"Sergeant", 3}, {"MasterSergeant", 4},
    {"FirstSergeant", 5}, {"SergeantMajor", 6}, {"WarrantOfficer", 7}, {"SecondLieutenant", 8},
    {"FirstLieutenant", 9}, {"Captain", 10}, {"Major", 11}, {"LtColonel", 12}, {"Colonel", 13},
    {"BrigadierGeneral", 14}, {"MajorGeneral", 15}, {"LieutenantGeneral", 16}, {"General", 17},
    {"GeneralOfArmy", 18}, {"GeneralOfGalaxy", 19},
};

constexpr Constant kSeasonState[] = {{"OutOfSeason", 1}, {"InProgress", 2}, {"Finish", 3}};

constexpr Constant kRecruitinigFilter[] = {
    ROWS(QUV_RECRUITING_FILTERS) C(recruiting, FiltersCount), C(recruiting, None),
};

constexpr Constant kRecruitingStatus[] = {{"New", 1}, {"Active", 2}, {"Reserved", 3}, {"Purchased", 4}};

// The unlock kinds and states under the scripts' names.
constexpr Constant kUnlockType[] = {
    {"MAIN", Unlocks::tMain}, {"QUESTS", Unlocks::tQuests}, {"MISSIONS", Unlocks::tMissions},
    {"DAILY_REWARDS", Unlocks::tDailyRewards}, {"MODULES", Unlocks::tModules}, {"RATING", Unlocks::tRating},
    {"LEAGUE_ROUND", Unlocks::tLeagueRound}, {"ANTIMATTER", Unlocks::tAntimatter}, {"REVENGE", Unlocks::tRevenge},
    {"RAID", Unlocks::tRaid}, {"DUEL", Unlocks::tDuel}, {"EDITOR", Unlocks::tEditor}, {"HEROES", Unlocks::tHeroes},
    {"NUM", Unlocks::numTypes},
};

constexpr Constant kUnlockState[] = {
    {"LOCKED", Unlocks::sLocked}, {"TUTORIAL", Unlocks::sTutorial}, {"OPENED", Unlocks::sOpened},
    {"NOTLOADED", Unlocks::sNotLoaded},
};

constexpr Constant kEventMissions[] = {ROWS(QUV_MISSION_NOTIFICATIONS)};

constexpr Constant kAuthorization[] = {
    {"FACEBOOK", Authorization::tFacebook}, {"GOOGLE_PLAY", Authorization::tGooglePlay},
    {"GAME_CENTER", Authorization::tGameCenter},
};

constexpr Constant kDebugLogic[] = {{"eNone", 0}, {"eIgnore", 1}, {"eDeactivate", 2}};

// The base editor's build groups.
constexpr Constant kBuildGroup[] = {ROWS(QUV_BUILD_GROUPS) C(StarBaseEditor, numBuildGroups)};

constexpr Constant kStrongestTop[] = {
    {"dsInvalid", 0}, {"dsNoActive", 1}, {"dsPlayerLocked", 2}, {"dsActive", 3}, {"dsFinished", 4},
};

// The advisor types: only the premium one has a script name.
constexpr Constant kBaseAdvisor[] = {C(gameAPI::PremiumAdvisor, atPremium), C(gameAPI::PremiumAdvisor, atNum)};

constexpr Constant kPremiumAdvisor[] = {
    ROWS(QUV_ADVISOR_BONUS_TYPES) C(PremiumAdvisor, numBonusTypes),
    ROWS(QUV_ADVISOR_LEVELS) C(PremiumAdvisor, numAdvisorLevels),
};

constexpr Constant kOfferForAdvisor[] = {ROWS(QUV_OFFER_FOR_ADVISOR_TYPES) C(OfferForAdvisor, numOfferForAdvisorTypes)};

constexpr Constant kCardsShop[] = {ROWS(QUV_CARD_PACK_TYPES)};

constexpr Constant kResourceWS[] = {
    QUV_RESOURCE_WS_TYPES(RESOURCE_WS_ROW) C(ResourceWS, numResourceWSTypes),
    ROWS(QUV_RESOURCE_WS_GROUPS) C(ResourceWS, numResourceGroups),
};
// clang-format on

#undef RESOURCE_WS_ROW
#undef TECH_ROW
#undef UNIT_ROW
#undef ROWS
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
