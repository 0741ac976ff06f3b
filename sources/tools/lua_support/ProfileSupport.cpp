#include "sources/tools/lua_support/ProfileSupport.h"

#include "sources/gameAPI/logic/progress/script/progress_bindings.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"
#include "sources/gameAPI/logic/progress/script/event_bindings.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/artifacts_bindings.h"
#include "sources/gameAPI/script/corporation_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/player_rewards_helper_bindings.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/revenge_bindings.h"
#include "sources/gameAPI/script/vip_bindings.h"
#include "sources/gameAPI/script/war_games_bindings.h"

// Order of the scripts' view: the unit and hero helpers, Hero and HeroesInventory, the
// technology, research-unlock and tutorial helpers, then the module and artifact classes.
void registerProfileSupportExports() {
    lua_support::addUnitsHelperClass();
    lua_support::addHeroesHelperClass();
    lua_support::addHeroClass();
    lua_support::addHeroesInventoryClass();
    lua_support::addTechsHelperClass();
    lua_support::addResearchedUnlocksHelperClass();
    lua_support::addCorporationCrystalsShopClass();
    lua_support::addTutorialHelperClass();
    lua_support::addTutorialManagerHelperClass();
    lua_support::addTutorialModuleHelperClass();
    lua_support::addModuleClass();
    lua_support::addModulesInventoryHelperClass();
    lua_support::addInventoryClass();
    lua_support::addRevengeHelperClass();
    lua_support::addSpaceMapClass();
    lua_support::addArtifactClass();
    lua_support::addArtifactListClass();
    lua_support::addModulesSupplyPacksShopClass();
    lua_support::addVipClass();
    lua_support::addArtifactProtectionsClass();
    lua_support::addDuelInfoClass();
    lua_support::addDuelStateClass();
    lua_support::addWarGamesClasses();
    lua_support::addCorpMassacreClasses();
    lua_support::addPlayerMassacreClasses();
    lua_support::addCorporateWarsClasses();
    lua_support::addCardsShopClasses();
    lua_support::addPlayerRewardClasses();
    lua_support::addResourceWSGlobals();
    lua_support::addPlayerRewardsHelperClass();
    lua_support::addPeriodicalEventClasses();
    lua_support::addDailyProgressClasses();
    lua_support::addRatingsGlobals();
    lua_support::addStrongestTopGlobals();
    lua_support::addRecruitingGlobals();
}
