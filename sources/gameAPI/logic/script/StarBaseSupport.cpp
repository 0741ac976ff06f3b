#include "sources/gameAPI/logic/script/StarBaseSupport.h"

#include "sources/gameAPI/logic/army/script/unlocks_bindings.h"
#include "sources/gameAPI/logic/shop/script/advisor_shop_bindings.h"
#include "sources/gameAPI/logic/shop/script/mini_boosts_bindings.h"
#include "sources/gameAPI/logic/video_ads/script/video_ads_bindings.h"
#include "sources/gameAPI/script/star_base_script.h"

// Order of the scripts' view: the constants first, then StarBase, StarBaseHelperDev,
// StarBaseHelper with the type-name globals after it, the building classes (the hero
// pad's global follows HeroPad inside them), and last the other subsystems' classes
// that the base hands out and that nobody else registers yet, then the video-ad globals,
// the mini-boost and unlock helpers.
void registerStarBaseSupportExports() {
    lua_support::addStarBaseConstants();
    lua_support::addStarBaseClass();
    lua_support::addStarBaseHelperDevClass();
    lua_support::addStarBaseHelperClass();
    lua_support::addTypeNameGlobals();
    lua_support::addBuildingClasses();
    lua_support::addForeignClasses();
    lua_support::addAdvisorShopClasses();
    lua_support::addVideoAdsGlobals();
    lua_support::addMiniBoostsClasses();
    lua_support::addUnlocksHelperClass();
    lua_support::addAchievementsHelperClass();
    lua_support::addQuestClasses();
}
