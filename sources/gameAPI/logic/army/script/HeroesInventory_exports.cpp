// Binding file of HeroesInventory: a base's heroes with their cards and attack slots, by checked handle.

#include <cstdint>

#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/script/army_bindings.h"

namespace {

using gameAPI::HeroesInventory;

void describeHeroesInventory(LuaMethodTable& t) {
    t.add("getHeroCardNum", lua::method<HeroesInventory, &HeroesInventory::getHeroCardNum>);
    t.add("canUnlockHero", lua::method<HeroesInventory, &HeroesInventory::canUnlockHero>);
    t.add("unlockHero", lua::method<HeroesInventory, &HeroesInventory::unlockHero>);
    t.add("getFreeAttackerSlot", lua::method<HeroesInventory, &HeroesInventory::getFreeAttackerSlot>);
    t.add("isTutorial", lua::method<HeroesInventory, &HeroesInventory::isTutorial>);
}

}  // namespace

QUV_LUA_CLASS(gameAPI::HeroesInventory, "HeroesInventory", void, describeHeroesInventory)
