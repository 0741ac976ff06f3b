// Binding file of Hero: one hero of a star base or of an attack session, by checked handle.

#include <cstdint>

#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/script/army_bindings.h"

namespace {

using gameAPI::Hero;

bool levelUpInstantly(Hero& hero, bool) { return hero.levelUpInstantly(); }

void describeHero(LuaMethodTable& t) {
    t.add("getTypeName", lua::method<Hero, &Hero::getTypeName>);
    t.add("getAbilityTypeName", lua::method<Hero, &Hero::getAbilityTypeName>);
    t.add("getType", lua::method<Hero, &Hero::getType>);
    t.add("getLevel", lua::method<Hero, &Hero::getLevel>);
    t.add("getMaxLevel", lua::method<Hero, lua::overload<>(&Hero::getMaxLevel)>);
    t.add("getGrade", lua::method<Hero, &Hero::getGrade>);
    t.add("getFinishRepairTimestamp", lua::method<Hero, &Hero::getFinishRepairTimestamp>);
    t.add("getRepairTotalTime", lua::method<Hero, &Hero::getRepairTotalTime>);
    t.add("getReceiveDamage", lua::method<Hero, &Hero::getReceiveDamage>);
    t.add("isEnabledForAttack", lua::method<Hero, &Hero::isEnabledForAttack>);
    t.add("getAttackSlotNumber", lua::method<Hero, &Hero::getAttackSlotNumber>);
    t.add("isEnabledForDefense", lua::method<Hero, &Hero::isEnabledForDefense>);
    t.add("getHeroPadUID", lua::method<Hero, &Hero::getHeroPadUID>);
    t.add("getHeroAbility", lua::method<Hero, &Hero::getHeroAbility>);
    t.add("setToAttack", lua::method<Hero, &Hero::setToAttack>);
    t.add("isRepairInProgress", lua::method<Hero, &Hero::isRepairInProgress>);
    t.add("canFinishRepair", lua::method<Hero, &Hero::canFinishRepair>);
    t.add("getNumCrystalsForFinishRepair", lua::method<Hero, &Hero::getNumCrystalsForFinishRepair>);
    t.add("finishRepair", lua::method<Hero, &Hero::finishRepair>);
    t.add("getRepairRemainedTime", lua::method<Hero, &Hero::getRepairRemainedTime>);
    t.add("isLevelUpAvailable", lua::method<Hero, &Hero::isLevelUpAvailable>);
    t.add("canLevelUp", lua::method<Hero, &Hero::canLevelUp>);
    t.add("isLevelUpInProgress", lua::method<Hero, &Hero::isLevelUpInProgress>);
    t.add("startLevelUp", lua::method<Hero, &Hero::startLevelUp>);
    t.add("cancelLevelUp", lua::method<Hero, &Hero::cancelLevelUp>);
    t.add("canFinishLevelUp", lua::method<Hero, &Hero::canFinishLevelUp>);
    t.add("getNumCrystalsForFinishLevelUp", lua::method<Hero, &Hero::getNumCrystalsForFinishLevelUp>);
    t.add("finishLevelUp", lua::method<Hero, &Hero::finishLevelUp>);
    t.add("getLevelUpRemainedTime", lua::method<Hero, &Hero::getLevelUpRemainedTime>);
    t.add("getLevelUpTotalTime", lua::method<Hero, &Hero::getLevelUpTotalTime>);
    t.add("isUpgradeAvailable", lua::method<Hero, &Hero::isUpgradeAvailable>);
    t.add("canUpgrade", lua::method<Hero, &Hero::canUpgrade>);
    t.add("upgrade", lua::method<Hero, &Hero::upgrade>);
    t.add("hasDrone", lua::method<Hero, &Hero::hasDrone>);
    t.add("canLevelUpInstantly", lua::method<Hero, &Hero::canLevelUpInstantly>);
    t.add("getNumCrystalsForLevelUpInstantly", lua::method<Hero, &Hero::getNumCrystalsForLevelUpInstantly>);
    t.add("levelUpInstantly", lua::method<Hero, &levelUpInstantly>);
    t.add("isNeedShowNewLevel", lua::method<Hero, &Hero::isNeedShowNewLevel>);
    t.add("newLevelShowed", lua::method<Hero, &Hero::newLevelShowed>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::Hero, "Hero", void, describeHero)
