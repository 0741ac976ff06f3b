// Binding file of HeroesHelper: the hero types' parameters by level and grade, and the level-up prices.

#include <cstdint>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/BaseCosts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/script/army_bindings.h"
#include "sources/gameAPI/script/base_part.h"

namespace {

using gameAPI::Hero;
using lua_support::HeroesHelper;

// The ability's key; the level is read and not used.
int32_t abilityInt(int32_t abilityType, int32_t, const char* key) {
    return Hero::getAbilityParameterInt(abilityType, key);
}
float abilityFloat(int32_t abilityType, int32_t, const char* key) {
    return Hero::getAbilityParameterFloat(abilityType, key);
}

// A figure of the current base's costs; asserted without a base.
template <auto F>
constexpr auto inBaseCosts =
    lua::onFound<&lua_support::currentContext, lua::forward<&gameAPI::BaseContext::getCosts, F>>;

int32_t getHeroLevelUpResourceType(int32_t, int32_t level) { return Hero::getLevelUpResourceType(level); }

// Only the first hero of each type counts.
bool canUpgradeOrLevelUpAny() {
    gameAPI::BaseContext* base = gameAPI::currentBase();
    if (!base) return false;
    for (int32_t type = 0; type < Hero::numTypes; ++type) {
        const Hero* hero = base->getHeroesInventory().getFirstHero(type);
        if (hero && (hero->canUpgrade() || hero->canLevelUp())) return true;
    }
    return false;
}

void describeHeroesHelper(LuaMethodTable& t) {
    using H = HeroesHelper;
    t.add("getHeroHealth", lua::method<H, &Hero::getHealth>);
    t.add("getHeroDPS", lua::method<H, &Hero::getDPS>);
    t.add("getHeroSpeed", lua::method<H, &Hero::getSpeed>);
    t.add("getHeroRange", lua::method<H, &Hero::getRange>);
    t.add("getHeroAttackSpeed", lua::method<H, &Hero::getAttackSpeed>);
    t.add("getHeroSplashSize", lua::method<H, &Hero::getSplashSize>);
    t.add("getHeroShootOverWall", lua::method<H, &Hero::getShootOverWall>);
    t.add("getHeroTargetType", lua::method<H, &Hero::getTargetType>);
    t.add("getHeroPriorityTargetType", lua::method<H, &Hero::getPriorityTargetType>);
    t.add("getHeroFavoriteTarget", lua::method<H, &Hero::getFavoriteTarget>);
    t.add("getHeroFavoriteTargetDamageCoef", lua::method<H, &Hero::getFavoriteTargetDamageCoef>);
    t.add("getDamageTypeName", lua::method<H, &Hero::getDamageTypeName>);
    t.add("getHeroAbilityParameterInt", lua::method<H, &abilityInt>);
    t.add("getHeroAbilityParameterFloat", lua::method<H, &abilityFloat>);
    t.add("getHeroLevelUpTime", lua::method<H, inBaseCosts<&gameAPI::BaseCosts::getHeroLevelUpTime>>);
    t.add("getHeroLevelUpCost", lua::method<H, inBaseCosts<&gameAPI::BaseCosts::getHeroLevelUpCost>>);
    t.add("getNumCardForUpgrade", lua::method<H, &Hero::getNumCardForUpgrade>);
    t.add("getNumModuleSlot", lua::method<H, &Hero::getNumModuleSlot>);
    t.add("getMaxLevel", lua::method<H, lua::overload<int32_t, int32_t>(&Hero::getMaxLevel)>);
    t.add("getMaxGrade", lua::method<H, lua::withLast<&Hero::getMaxGrade, false>>);
    t.add("getMaxGradeWithoutResearch", lua::method<H, lua::withLast<&Hero::getMaxGrade, true>>);
    t.add("getAbilityTypeByHeroType", lua::method<H, &Hero::getAbilityTypeByHeroType>);
    t.add("getHeroLevelUpResourceType", lua::method<H, &getHeroLevelUpResourceType>);
    t.add("canUpgradeOrLevelUpAny", lua::method<H, &canUpgradeOrLevelUpAny>);
}

}  // namespace

QUV_LUA_CLASS(lua_support::HeroesHelper, "HeroesHelper", void, describeHeroesHelper)
