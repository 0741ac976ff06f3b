#include "sources/tools/lua_support/ProfileSupport.h"

#include "sources/gameAPI/logic/progress/script/event_bindings.h"
#include "sources/gameAPI/logic/progress/script/progress_bindings.h"
#include "sources/gameAPI/logic/shop/script/cards_shop_bindings.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/artifacts_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/corporation_bindings.h"
#include "sources/gameAPI/script/duel_bindings.h"
#include "sources/gameAPI/script/massacre_bindings.h"
#include "sources/gameAPI/script/modules_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/ratings_bindings.h"
#include "sources/gameAPI/script/revenge_bindings.h"
#include "sources/gameAPI/script/vip_bindings.h"
#include "sources/gameAPI/script/war_games_bindings.h"

// A helper class that only its own binding file defines.
namespace lua_support {
struct PlayerRewardsHelper;
}  // namespace lua_support
QUV_LUA_DECLARE_CLASS(lua_support::PlayerRewardsHelper);

// Order of the scripts' view: the unit and hero helpers, Hero and HeroesInventory, the
// technology, research-unlock and tutorial helpers, then the module and artifact classes.
void registerProfileSupportExports() {
    lua::addClass<lua_support::UnitsHelper>();
    lua::addClass<lua_support::HeroesHelper>();
    lua::addClass<gameAPI::Hero>();
    lua::addClass<gameAPI::HeroesInventory>();
    lua::addClass<lua_support::TechsHelper>();
    lua::addClass<lua_support::ResearchedUnlocksHelper>();
    lua::addClass<lua_support::CorporationCrystalsShop>();
    lua::addClass<lua_support::TutorialHelper>();
    lua::addClass<lua_support::TutorialManagerHelper>();
    lua::addClass<lua_support::TutorialModuleHelper>();
    lua::addClass<gameAPI::Module>();
    lua::addClass<lua_support::ModulesInventoryHelper>();
    lua::addClass<gameAPI::Inventory>();
    lua::addClass<lua_support::RevengeHelper>();
    lua::addClass<gameAPI::SpaceMap>();
    lua::addClass<gameAPI::Artifact>();
    lua::addClass<gameAPI::ArtifactList>();
    lua::addClass<lua_support::ModulesSupplyPacksShop>();
    lua::addClass<gameAPI::Vip>();
    lua::addClass<gameAPI::ArtifactProtections>();
    lua::addClass<gameAPI::DuelInfo>();
    lua::addClass<gameAPI::DuelState>();
    lua_support::addWarGamesClasses();
    lua_support::addCorpMassacreClasses();
    lua_support::addPlayerMassacreClasses();
    lua_support::addCorporateWarsClasses();
    lua_support::addCardsShopClasses();
    lua_support::addPlayerRewardClasses();
    lua_support::addResourceWSGlobals();
    lua::addClass<lua_support::PlayerRewardsHelper>();
    lua_support::addPeriodicalEventClasses();
    lua_support::addDailyProgressClasses();
    lua_support::addRatingsGlobals();
    lua_support::addStrongestTopGlobals();
    lua_support::addRecruitingGlobals();
}
