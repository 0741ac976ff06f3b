#include "sources/gameAPI/logic/script/StarBaseSupport.h"

#include "sources/gameAPI/logic/buildings/kinds/script/building_classes.h"
#include "sources/gameAPI/logic/shop/Shield.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/logic/shop/script/mini_boosts_bindings.h"
#include "sources/gameAPI/logic/video_ads/script/video_ads_bindings.h"
#include "sources/gameAPI/script/authorization_bindings.h"
#include "sources/gameAPI/script/corporate_wars_bindings.h"
#include "sources/gameAPI/script/corporation_bindings.h"
#include "sources/gameAPI/script/defense_bindings.h"
#include "sources/gameAPI/script/editor_bindings.h"
#include "sources/gameAPI/script/match_log_bindings.h"
#include "sources/gameAPI/script/player_reward_bindings.h"
#include "sources/gameAPI/script/shop_offers_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"
#include "sources/gameAPI/script/vip_bindings.h"

// Helper classes that only their own binding files define.
namespace lua_support {
struct UnlocksHelper;
struct AchievementsHelper;
}  // namespace lua_support
QUV_LUA_DECLARE_CLASS(lua_support::MineBoostHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::WallsHelper);
QUV_LUA_DECLARE_CLASS(gameAPI::Shield);
QUV_LUA_DECLARE_CLASS(lua_support::UnlocksHelper);
QUV_LUA_DECLARE_CLASS(lua_support::AchievementsHelper);

// Order of the scripts' view: the constants first, then StarBase, StarBaseHelperDev,
// StarBaseHelper with the type-name globals after it, the building classes (the hero
// pad's global follows HeroPad inside them), and last the other subsystems' classes
// that the base hands out and that nobody else registers yet, then the video-ad globals,
// the mini-boost and unlock helpers.
//
// The building classes' order differs from the type order of the building kinds (helpers
// and base classes stand among the kinds), so it is written here; the kinds' classes are
// declared once, from their list, in building_classes.h.
void registerStarBaseSupportExports() {
    using namespace gameAPI;
    using namespace lua_support;
    addStarBaseConstants();
    lua::addClasses<StarBase, StarBaseHelperDev, StarBaseHelper>();
    addTypeNameGlobals();
    // Building to Shield
    lua::addClasses<Building, BaseStorage, SpaceConcentrateMine, BaseTower, BaseUnitResearch, MineBoostHelper,
                    Headquarters, DronPod, TitanMine, EnergyGenerator, TitanStorage, EnergyStorage, CommandCenter,
                    HeroPad, TechCenter, StarPort, SpaceShuttle, Academy, HeavyVehicleFactory, GattlingTower,
                    RocketLauncher, AntiAircraftTower, PlasmaTower, MachineShop, TeslaTower, MultiRocket, Wall,
                    WallsHelper, ShellSquadron, AtomicCavalry, TechForceZeta, BaseTotem, AmplifyingTower,
                    HelicopterPlatform, SpacePlatform, SpaceHeadquarters, SpaceAntimatterEnergyGenerator,
                    SpaceAntimatterTitanGenerator, AntimatterStorage, CorporateHQ, Garbage, Decoration, Shield>();
    // the classes of other subsystems that the base hands out
    lua::addClasses<AttackInfo, PlayerInfo, CorporationInfo, Surfaces, VideoAds, PremiumAdvisor, AttackInfoAdsHelper,
                    PlayerLeague, PlayerRank, PlayerRating, SpecialOffers, DefenseInfo, Authorization,
                    RewardForChooseOffer, ShopOfferRewardItem, ShopOfferReward, ShopOfferContent, ShopOffer,
                    ShopOffersTab, ShopOffers, MatchLog, MatchLogsHelper, ArtifactsHelper, EditorHelper,
                    StarBaseEditor::BuildInfo, StarBaseEditor>();
    addAdvisorShopClasses();
    addVideoAdsGlobals();
    addMiniBoostsClasses();
    lua::addClasses<UnlocksHelper, AchievementsHelper>();
    addQuestClasses();
}
