// The constant tables of the star base, the army and the meta-game. Each enumeration the
// model declares to the scripts is exported from the model's own list (under the script
// names the list gives, where they differ); the others are declared here, once, by their
// script names and values.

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

namespace lua_support {

using lua::Constant;
using namespace gameAPI;

// A row named like its enumerator (C), the rows of a model's (name, value) list (ROWS) or
// (enumerator, script name, value) list (RENAMED), and the rows of the lists of
// (constant, name in the documents).
#define C QUV_LUA_CONSTANT_OF
#define ROWS(LIST) LIST(QUV_LUA_CONSTANT_ROW)
#define RENAMED(LIST) LIST(QUV_LUA_RENAMED_ROW)
#define UNIT_ROW(constant, name) C(units, constant),
#define TECH_ROW(constant, name) C(techs, constant),
#define RESOURCE_WS_ROW(constant, name) C(ResourceWS, constant),

// The tables in the scripts' order, each where it is registered. The shop, offer and
// advisor tables come with their own bindings at the places marked.
void addStarBaseConstants() {
    // clang-format off
    // The base editor's build groups: the star base module's own, before the bindings'.
    QUV_LUA_CONSTANTS("BuildGroup", ROWS(QUV_BUILD_GROUPS) C(StarBaseEditor, numBuildGroups));

    QUV_LUA_CONSTANTS("StarBase",
        ROWS(QUV_STAR_BASE_MODES) C(BaseContext, numModes), ROWS(QUV_BASE_STATES) C(BaseContext, numStates),
        // Replay kinds begin at 1; the count includes the unnamed 0.
        {"ReplayBase", 1}, {"ReplayDuel", 2}, {"ReplayWar", 3}, {"ReplayRaid", 4}, {"ReplayRevenge", 5},
        {"numReplayTypes", 6});

    QUV_LUA_CONSTANTS("resources", ROWS(QUV_RESOURCE_TYPES) C(resources, numResourceTypes));

    QUV_LUA_CONSTANTS("AttackInfo", ROWS(QUV_ATTACK_STATUSES));

    QUV_LUA_CONSTANTS("Building",
        ROWS(QUV_BUILDING_TYPES) C(Building, numBuildingTypes), ROWS(QUV_BUILDING_GROUPS) C(Building, numBuildingGroups));

    QUV_LUA_CONSTANTS("BaseTotem", ROWS(QUV_BASE_TOTEM_PROPERTIES) C(BaseTotem, tpNumProperties));

    QUV_LUA_CONSTANTS("Shield", ROWS(QUV_SHIELD_TYPES));

    // The count covers the kinds without script names too.
    QUV_LUA_CONSTANTS("Garbage", ROWS(QUV_GARBAGE_SCRIPT_TYPES) C(Garbage, numGarbageTypes));

    QUV_LUA_CONSTANTS("Decoration",
        {"dtFlagRus", 0}, {"dtFlagUSA", 18}, {"dtFlagAUS", 1}, {"dtFlagGBR", 8}, {"dtFlagDNK", 6}, {"dtFlagDEU", 5},
        {"dtFlagJPN", 11}, {"dtFlagFRA", 7}, {"dtFlagMYS", 14}, {"dtFlagIND", 10}, {"dtFlagKOR", 13},
        {"dtFlagBRA", 3}, {"dtFlagIDN", 9}, {"dtFlagUKR", 17}, {"dtFlagBLR", 2}, {"dtFlagVNM", 19},
        {"dtFlagCAN", 4}, {"dtFlagKAZ", 12}, {"dtFlagSWE", 16}, {"dtFlagSGP", 15}, {"dtAtomium", 25},
        {"dtBones", 26}, {"dtAncientIdol_1", 20}, {"dtAncientIdol_2", 21}, {"dtAncientIdol_3", 22},
        {"dtAncientIdol_4", 23}, {"dtAncientIdol_5", 24}, {"dtOldSpaceship", 27},
        C(gameAPI::Decoration, numDecorationTypes));

    // The army kinds under the scripts' names, then the unit kinds.
    QUV_LUA_CONSTANTS("units",
        RENAMED(QUV_ARMY_TYPES)
        QUV_UNIT_TYPES(UNIT_ROW) C(units, numUnitTypes),
        {"ttGround", 0}, {"ttAir", 1}, {"ttAll", 2},
        {"atDamage", 0}, {"atHeal", 1},
        {"dtUnit", 0}, {"dtSplash", 1}, {"numDamageTypes", 2},
        {"pttClosest", 0}, {"pttFavorite", 1});

    QUV_LUA_CONSTANTS("heroes", RENAMED(QUV_HERO_TYPES));

    QUV_LUA_CONSTANTS("HeroAbility", RENAMED(QUV_HERO_ABILITIES));

    QUV_LUA_CONSTANTS("techs",
        QUV_TECH_TYPES(TECH_ROW) C(techs, numTechTypes),
        {"ttAny", 0}, {"ttBase", 1}, {"ttUnits", 2}, {"numTargetTypes", 3},
        {"ogFlyUnits", 0}, {"ogGroundUnits", 1}, {"ogHQ", 2}, {"ogTowers", 3}, {"ogBuildings", 4},
        {"ogStorages", 5}, {"ogMinings", 6}, {"ogWalls", 7}, {"ogFlyHeroes", 8}, {"ogGroundHeroes", 9},
        {"numObjectsGroups", 10});

    // The advisor types: only the premium one has a script name.
    QUV_LUA_CONSTANTS("BaseAdvisor", C(PremiumAdvisor, atPremium), C(PremiumAdvisor, atNum));

    QUV_LUA_CONSTANTS("MatchLogList", ROWS(QUV_MATCH_LOG_TYPES) C(MatchLogList, numLogTypes));

    QUV_LUA_CONSTANTS("Quest", ROWS(QUV_QUEST_SCRIPT_ACTIONS));

    QUV_LUA_CONSTANTS("SpecialOffers",
        ROWS(QUV_SPECIAL_OFFER_TYPES) C(SpecialOffers, SOT_END),
        ROWS(QUV_SPECIAL_OFFER_PURCHASE_TYPES) C(SpecialOffers, PT_END),
        ROWS(QUV_DISCOUNT_BACKGROUND_TYPES) C(SpecialOffers, DBT_END));

    QUV_LUA_CONSTANTS("DuelState", ROWS(QUV_DUEL_STATUSES) C(DuelState, numDuelStatus));

    QUV_LUA_CONSTANTS("Module",
        ROWS(QUV_MODULE_TYPES) C(Module, numTypes), ROWS(QUV_MODULE_SUB_TYPES) C(Module, tsNumSubTypes),
        ROWS(QUV_MODULE_ATTRIBUTES) C(Module, numAttributes), ROWS(QUV_MODULE_TIERS) C(Module, numTiers),
        ROWS(QUV_PERSONAL_BONUS_TYPES) C(Module, numPersonalBonusTypes));

    QUV_LUA_CONSTANTS("ModulesSupplyPacks", ROWS(QUV_SUPPLY_SLOT_TYPES) C(ModulesSupplyPacks, numSlotTypes));

    QUV_LUA_CONSTANTS("Artifact", ROWS(QUV_ARTIFACT_TYPES) C(Artifact, numTypes));

    // The count covers the four actions the scripts never see.
    QUV_LUA_CONSTANTS("SpecialOffers",
        ROWS(QUV_SYNC_SCRIPT_ACTIONS) C(SpecialOffers, numSyncActionTypes),
        ROWS(QUV_FORTUNE_APPLY_TYPES) C(SpecialOffers, numFortuneApplyType));

    // mbpDamageBuild (5) stands before mbpDamageUnit (4).
    QUV_LUA_CONSTANTS("MiniBoost",
        {"mbpCapacity", 0}, {"mbpHelicopters", 1}, {"mbpResourceSteal", 2}, {"mbpResourceProduce", 3},
        {"mbpDamageBuild", 5}, {"mbpDamageUnit", 4}, {"mbpUnitRecreation", 6}, {"numMiniBoostParamTypes", 7});

    QUV_LUA_CONSTANTS("WarGames", ROWS(QUV_WAR_GAME_STATUSES) C(WarGames, numWarGameStatus));

    // FAIL_RESULTS lies outside the count.
    QUV_LUA_CONSTANTS("CorporateWars", ROWS(QUV_CORPORATE_WAR_STATUSES) C(CorporateWars, STATUS_NUM));

    QUV_LUA_CONSTANTS("BaseMassacre", ROWS(QUV_MASSACRE_STATUSES) C(BaseMassacre, STATUS_NUM));

    QUV_LUA_CONSTANTS("DailyRewards",
        ROWS(QUV_DAILY_REWARD_KINDS) C(DailyRewards, drTypes), ROWS(QUV_DAILY_REWARD_DAY_STATES));

    // Item kinds, then chest pictures; the offer kind is placed after the end marker.
    QUV_LUA_CONSTANTS("PlayerRewardItem",
        ROWS(QUV_REWARD_ITEM_TYPES) C(PlayerRewardItem, RewardItemType_END), C(PlayerRewardItem, REWARD_FOR_CHOOSE_OFFER),
        ROWS(QUV_REWARD_VISUALIZATION_TYPES) C(PlayerRewardItem, RewardVisualizationType_END));

    QUV_LUA_CONSTANTS("PlayerReward", ROWS(QUV_REWARD_EVENT_TYPES) C(PlayerReward, RewardEventType_END));

    // The two reward lists of the star base.
    QUV_LUA_CONSTANTS("PlayerRewards", ROWS(QUV_REWARDS_LIST_TYPES) C(PlayerRewards, RewardsListType_END));

    QUV_LUA_CONSTANTS("Missions", ROWS(QUV_MISSION_STATES) ROWS(QUV_MISSION_TYPES) C(Missions, dmTypes));

    QUV_LUA_CONSTANTS("PlayerRank",
        {"PrivateSoldier", 0}, {"Private1stClass", 1}, {"Corporal", 2}, {"Sergeant", 3}, {"MasterSergeant", 4},
        {"FirstSergeant", 5}, {"SergeantMajor", 6}, {"WarrantOfficer", 7}, {"SecondLieutenant", 8},
        {"FirstLieutenant", 9}, {"Captain", 10}, {"Major", 11}, {"LtColonel", 12}, {"Colonel", 13},
        {"BrigadierGeneral", 14}, {"MajorGeneral", 15}, {"LieutenantGeneral", 16}, {"General", 17},
        {"GeneralOfArmy", 18}, {"GeneralOfGalaxy", 19});

    QUV_LUA_CONSTANTS("SeasonState", {"OutOfSeason", 1}, {"InProgress", 2}, {"Finish", 3});

    QUV_LUA_CONSTANTS("RecruitinigFilter",
        ROWS(QUV_RECRUITING_FILTERS) C(recruiting, FiltersCount), C(recruiting, None));

    QUV_LUA_CONSTANTS("RecruitingStatus", {"New", 1}, {"Active", 2}, {"Reserved", 3}, {"Purchased", 4});

    // The unlock kinds and states under the scripts' names.
    QUV_LUA_CONSTANTS("UnlockType", RENAMED(QUV_UNLOCK_TYPES));

    QUV_LUA_CONSTANTS("UnlockState", RENAMED(QUV_UNLOCK_STATES));

    QUV_LUA_CONSTANTS("EventMissions", ROWS(QUV_MISSION_NOTIFICATIONS));

    QUV_LUA_CONSTANTS("Authorization", RENAMED(QUV_SIGN_IN_SERVICES));

    QUV_LUA_CONSTANTS("debug_logic", {"eNone", 0}, {"eIgnore", 1}, {"eDeactivate", 2});

    QUV_LUA_CONSTANTS("ResearchedUnlocks",
        ROWS(QUV_RESEARCHED_UNLOCK_TYPES) {"numResearchedUnlockTypes", ResearchedUnlocks::numTypes});

    QUV_LUA_CONSTANTS("strongest_top",
        {"dsInvalid", 0}, {"dsNoActive", 1}, {"dsPlayerLocked", 2}, {"dsActive", 3}, {"dsFinished", 4});

    QUV_LUA_CONSTANTS("CardsShop", ROWS(QUV_CARD_PACK_TYPES));

    QUV_LUA_CONSTANTS("ResourceWS",
        QUV_RESOURCE_WS_TYPES(RESOURCE_WS_ROW) C(ResourceWS, numResourceWSTypes),
        ROWS(QUV_RESOURCE_WS_GROUPS) C(ResourceWS, numResourceGroups));

    // In the class table of Surfaces, which is registered before the constants.
    QUV_LUA_CONSTANTS("Surfaces", ROWS(QUV_SURFACE_TYPES) C(Surfaces, numSurfaces));

    QUV_LUA_CONSTANTS("Vip", RENAMED(QUV_VIP_BONUSES));

    QUV_LUA_CONSTANTS("ArtifactProtections",
        ROWS(QUV_EXCHANGE_OPTION_COST_TYPES) C(ArtifactProtections, numExchangeOptionCostType));

    // In the class table of ShopOfferRewardItem: kinds, item sets and random item sets.
    QUV_LUA_CONSTANTS("ShopOfferRewardItem",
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
        {"numShopOfferRewardItemRandomItemTypeTypes", 25});

    QUV_LUA_CONSTANTS("AttackInfoAdsHelper",
        ROWS(QUV_HEROES_RESTORE_STATES) C(AttackInfoAdsHelper, numHeroesRestoreStates));

    QUV_LUA_CONSTANTS("PremiumAdvisor",
        ROWS(QUV_ADVISOR_BONUS_TYPES) C(PremiumAdvisor, numBonusTypes),
        ROWS(QUV_ADVISOR_LEVELS) C(PremiumAdvisor, numAdvisorLevels));

    QUV_LUA_CONSTANTS("OfferForAdvisor", ROWS(QUV_OFFER_FOR_ADVISOR_TYPES) C(OfferForAdvisor, numOfferForAdvisorTypes));
    // clang-format on
}

#undef RESOURCE_WS_ROW
#undef TECH_ROW
#undef UNIT_ROW
#undef RENAMED
#undef ROWS
#undef C

}  // namespace lua_support
