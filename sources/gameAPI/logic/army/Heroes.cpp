#include "sources/gameAPI/logic/army/Heroes.h"

#include "core/prerequisites.h"
#include "heroes.pb.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

int32_t Hero::typeFromProto(int32_t protoType) {
    if (protoType >= 1 && protoType <= numTypes) return protoType - 1;
    QUV_ASSERT(!"Unknown hero type from proto!");
    return numTypes;
}

plist::Elem Hero::getResearchPrice(int32_t level) {
    if (!QUV_CHECK(level > 0)) return plist::Elem();
    return cfg::get(cfg::docHeroes).get("heroes_research_price").getAt(level - 1);
}

namespace {

bool fillHero(Hero& hero, const game_logic::heroes::Hero& info) {
    hero.mType = static_cast<int32_t>(info.hero_type()) - 1;
    hero.mLevel = static_cast<int32_t>(info.level());
    hero.mGrade = static_cast<int32_t>(info.grade());
    if (hero.mType < 0 || hero.mType >= Hero::numTypes || hero.mLevel < 1 || hero.mGrade < 1) {
        QUV_ASSERT(!"Fail to load, invalid hero params!");
        return false;
    }
    hero.mAttackEnabled = info.attack_enabled();
    if (info.has_attack_slot()) hero.mAttackSlot = static_cast<int32_t>(info.attack_slot());
    hero.mSpaceAttackEnabled = info.space_attack_enabled();
    if (info.space_attack_slot() != 0) hero.mSpaceAttackSlot = static_cast<int32_t>(info.space_attack_slot());
    hero.mNewLevel = info.show_new_level();
    return true;
}

}  // namespace

bool HeroesInventory::load(const game_logic::heroes::Hero& info, bool skipRepairing, bool firstCloneOnly) {
    mLoaded = true;
    if (info.clones_size() == 0) {
        auto hero = std::make_unique<Hero>();
        if (!fillHero(*hero, info)) {
            QUV_ASSERT(!"Fail to load hero!");
            return false;
        }
        hero->mReceivedDamage = static_cast<int32_t>(info.received_damage());
        hero->mRepairEndTime = info.repair_end_time();
        hero->mRepairTime = static_cast<int64_t>(info.repair_end_time()) - info.repair_start_time();
        mHeroes.push_back(std::move(hero));
        return true;
    }
    for (const auto& clone : info.clones()) {
        if (skipRepairing && clone.repair_end_time() != 0) continue;
        auto hero = std::make_unique<Hero>();
        if (!fillHero(*hero, info)) {
            QUV_ASSERT(!"Fail to load hero!");
            return false;
        }
        hero->mCloneNumber = static_cast<int32_t>(clone.clone_number());
        hero->mReceivedDamage = static_cast<int32_t>(clone.received_damage());
        hero->mRepairEndTime = clone.repair_end_time();
        hero->mRepairTime = static_cast<int64_t>(clone.repair_end_time()) - clone.repair_start_time();
        mHeroes.push_back(std::move(hero));
        if (firstCloneOnly) break;
    }
    return true;
}

Hero* HeroesInventory::getHero(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(mHeroes.size())) return nullptr;
    return mHeroes[static_cast<size_t>(index)].get();
}

Hero* HeroesInventory::getFirstHero(int32_t type) const {
    for (const auto& hero : mHeroes)
        if (hero->mType == type) return hero.get();
    return nullptr;
}

Hero* HeroesInventory::findHero(int32_t type, int32_t cloneNumber) const {
    for (const auto& hero : mHeroes)
        if (hero->mType == type && hero->mCloneNumber == cloneNumber) return hero.get();
    return nullptr;
}

}  // namespace gameAPI
