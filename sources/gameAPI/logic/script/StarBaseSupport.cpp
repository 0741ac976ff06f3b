#include "sources/gameAPI/logic/script/StarBaseSupport.h"

#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/logic/shop/script/mini_boosts_bindings.h"
#include "sources/gameAPI/logic/video_ads/script/video_ads_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

// Helper classes that only their own binding files define.
namespace lua_support {
struct UnlocksHelper;
struct AchievementsHelper;
}  // namespace lua_support
QUV_LUA_DECLARE_CLASS(lua_support::UnlocksHelper);
QUV_LUA_DECLARE_CLASS(lua_support::AchievementsHelper);

// Order of the scripts' view: the constants first, then StarBase, StarBaseHelperDev,
// StarBaseHelper with the type-name globals after it, the building classes (the hero
// pad's global follows HeroPad inside them), and last the other subsystems' classes
// that the base hands out and that nobody else registers yet, then the video-ad globals,
// the mini-boost and unlock helpers.
void registerStarBaseSupportExports() {
    lua_support::addStarBaseConstants();
    lua::addClass<gameAPI::StarBase>();
    lua::addClass<lua_support::StarBaseHelperDev>();
    lua::addClass<lua_support::StarBaseHelper>();
    lua_support::addTypeNameGlobals();
    lua_support::addBuildingClasses();
    lua_support::addForeignClasses();
    lua_support::addAdvisorShopClasses();
    lua_support::addVideoAdsGlobals();
    lua_support::addMiniBoostsClasses();
    lua::addClass<lua_support::UnlocksHelper>();
    lua::addClass<lua_support::AchievementsHelper>();
    lua_support::addQuestClasses();
}
