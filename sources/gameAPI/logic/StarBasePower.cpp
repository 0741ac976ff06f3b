#include "sources/gameAPI/logic/StarBasePower.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArtifactProtections.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/special/Defenses.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

namespace {

double factor(int32_t percent) { return percent * 0.01 + 1.0; }

constexpr int32_t kTowerTypes[] = {16, 17, 18, 19, 20, 21, 26, 27, 28, 29, 30, 31, 42, 45, 49, 50, 51, 53};

// A tower type's artifact percent within one recalculation, where the health and the
// damage passes both read it: the artifacts and documents cannot change in between.
struct PassPercents {
    uint64_t pass = 0;
    uint64_t known = 0;  // bit per building type
    uint64_t armed = 0;  // bit per tower type some artifact is set to
    int32_t percent[Building::numBuildingTypes] = {};
};
uint64_t gPass = 0;
PassPercents gArtifactPercents;

uint64_t armedTowerTypes(BaseContext* base) {
    if (!base) return 0;
    const ArtifactList& list = base->getArtifactList();
    uint64_t armed = 0;
    for (int32_t i = 0; i < list.getArtifactsCount(); ++i) {
        const int32_t tower = list.getArtifactByIndex(i)->getTowerType();
        if (tower >= 0 && tower < 64) armed |= 1ull << tower;
    }
    return armed;
}

int32_t passArtifactPercent(const StarBasePower& power, int32_t towerType) {
    if (towerType < 0 || towerType >= Building::numBuildingTypes) return power.towerArtifactPercent(towerType);
    if (gArtifactPercents.pass != gPass) {
        gArtifactPercents.pass = gPass;
        gArtifactPercents.known = 0;
        gArtifactPercents.armed = armedTowerTypes(power.getStarBase());
    }
    const uint64_t bit = 1ull << towerType;
    if (!(gArtifactPercents.known & bit)) {
        // A tower type no artifact is set to adds nothing; its rates are read only where
        // a missing one would assert.
        const uint64_t tower = 1ull << Artifact::getTowerTypeByType(towerType);
        gArtifactPercents.percent[towerType] = (gArtifactPercents.armed & tower) || plist::gCheckForConsistancy
                                                   ? power.towerArtifactPercent(towerType)
                                                   : 0;
        gArtifactPercents.known |= bit;
    }
    return gArtifactPercents.percent[towerType];
}

double levelHealth(const Building& b) {
    if (b.getBuildingType() == Building::btSpacePlatform) {
        QUV_ASSERT(!"You should not request health for space platform!");
        return 1.0;
    }
    return Building::getInfo_health(b.getBuildingType(), b.getLevel());
}

}  // namespace

StarBasePower::StarBasePower(BaseContext* starBase) : mStarBase(starBase) {
    plist::Elem indicator = cfg::get(cfg::docAttack).get("base_power_indicator");
    mWeightHp = indicator.get("weight_hp").getFloat(2.0f);
    mWeightDps = indicator.get("weight_dps").getFloat(10.0f);
}

// "base_power_indicator.art_power_rates".<table>[level] summed; a missing rate is 0.
int32_t StarBasePower::towerArtifactPercent(int32_t towerType) const {
    if (!mStarBase) return 0;
    plist::Elem rates = cfg::get(cfg::docAttack).get("base_power_indicator").get("art_power_rates").get("towers");
    int32_t percent = 0;
    for (const Artifact* artifact : mStarBase->getArtifactList().getArtifactsForOwnerType(towerType))
        percent += rates.getAt(artifact->getLevel()).getInt(0);
    return percent;
}

int32_t StarBasePower::heroArtifactPercent(int32_t heroType) const {
    if (!mStarBase) return 0;
    plist::Elem rates = cfg::get(cfg::docAttack).get("base_power_indicator").get("art_power_rates").get("heroes");
    const ArtifactList& list = mStarBase->getArtifactList();
    int32_t percent = 0;
    for (int32_t i = 0; i < list.getArtifactsCount(); ++i) {
        const Artifact* artifact = list.getArtifactByIndex(i);
        if (artifact->getHeroType() == heroType) percent += rates.getAt(artifact->getLevel()).getInt(0);
    }
    return percent;
}

// The hero statistic of every module in the hero type's three slots that carries it.
int32_t StarBasePower::heroModulePercent(int32_t heroType, int32_t attribute) const {
    if (!mStarBase) return 0;
    Inventory& inventory = mStarBase->getInventory();
    int32_t percent = 0;
    for (uint32_t slot = 0; slot < Inventory::kHeroSlots; ++slot) {
        const Module* module = inventory.getModuleFromHero(heroType, slot);
        if (module && module->hasAttribute(attribute))
            percent += Module::getStatValue("module_stat_for_hero", attribute, module->getTier(),
                                            static_cast<int32_t>(module->getLevel()));
    }
    return percent;
}

int32_t StarBasePower::amplifierPercent(const Building& tower) const {
    if (!mStarBase) return 0;
    const float a = static_cast<float>(Building::getInfo_sizeOnMap(tower.getBuildingType()));
    const float tx = tower.getPosition().x + (a - 1.0f) * 0.5f;
    const float ty = tower.getPosition().y + (a - 1.0f) * 0.5f;
    for (int32_t type : {Building::btAmplifyingTower, Building::btSpaceAmplifyingTower}) {
        for (const Building* amplifier : mStarBase->getBuildings(type)) {
            if (amplifier->isSpace() != mSpace) continue;
            const float g = static_cast<float>(Building::getInfo_sizeOnMap(type));
            const float ax = amplifier->getPosition().x + (g - 1.0f) * 0.5f;
            const float ay = amplifier->getPosition().y + (g - 1.0f) * 0.5f;
            const float radius = BaseTotem::getInfo_actionRadius(type, amplifier->getLevel());
            const float distance = std::sqrt((tx - ax) * (tx - ax) + (ty - ay) * (ty - ay));
            if (distance < radius / 10.0f * 2.0f + g * 0.5f)
                return BaseTotem::getInfo_actionValue(type, amplifier->getLevel());
        }
    }
    return 0;
}

void StarBasePower::recalculateHp() {
    mTowersHp = mBuildingsHp = mWallsHp = 0.0;
    if (!mStarBase) return;
    const double bonus = factor(mStarBase->getInventory().getHealthBuildingsBonus());
    for (int32_t type = 0; type < Building::numBuildingTypes; ++type) {
        const int32_t group = Building::getGroupByBuildingType(type);
        if (group == Building::bgSpacePlatform) continue;
        const auto& list = mStarBase->getBuildings(type);
        if (list.empty()) continue;
        double towerFactor = 1.0;
        if (group == Building::bgTower)
            towerFactor =
                factor(BaseTower::modulePercent(*mStarBase, type, "health")) * factor(passArtifactPercent(*this, type));
        // Every building of the list is of its type, and the space platform has no health.
        for (const Building* b : list) {
            if (b->isSpace() != mSpace) continue;
            const double hp = Building::getInfo_health(type, b->getLevel());
            if (group == Building::bgTower) mTowersHp += towerFactor * hp;
            else if (group == Building::bgWall) mWallsHp += bonus * hp;
            else mBuildingsHp += bonus * hp;
        }
    }
}

void StarBasePower::collectAmplifiers() {
    mAmplifiers.clear();
    mAmplifiers.reserve(mStarBase->getBuildings(Building::btAmplifyingTower).size() +
                        mStarBase->getBuildings(Building::btSpaceAmplifyingTower).size());
    for (int32_t type : {Building::btAmplifyingTower, Building::btSpaceAmplifyingTower}) {
        for (const Building* amplifier : mStarBase->getBuildings(type)) {
            if (amplifier->isSpace() != mSpace) continue;
            const float g = static_cast<float>(Building::getInfo_sizeOnMap(type));
            Amplifier a;
            a.x = amplifier->getPosition().x + (g - 1.0f) * 0.5f;
            a.y = amplifier->getPosition().y + (g - 1.0f) * 0.5f;
            a.reach = BaseTotem::getInfo_actionRadius(type, amplifier->getLevel()) / 10.0f * 2.0f + g * 0.5f;
            a.type = type;
            a.level = amplifier->getLevel();
            mAmplifiers.push_back(a);
        }
    }
}

// amplifierPercent over the amplifiers collected once for the whole pass; an
// amplifier's value is read when it is first found in reach.
int32_t StarBasePower::collectedAmplifierPercent(const Building& tower) {
    const float a = static_cast<float>(Building::getInfo_sizeOnMap(tower.getBuildingType()));
    const float tx = tower.getPosition().x + (a - 1.0f) * 0.5f;
    const float ty = tower.getPosition().y + (a - 1.0f) * 0.5f;
    for (Amplifier& amplifier : mAmplifiers) {
        const float distance =
            std::sqrt((tx - amplifier.x) * (tx - amplifier.x) + (ty - amplifier.y) * (ty - amplifier.y));
        if (!(distance < amplifier.reach)) continue;
        if (!amplifier.valueKnown) {
            amplifier.value = BaseTotem::getInfo_actionValue(amplifier.type, amplifier.level);
            amplifier.valueKnown = true;
        }
        return amplifier.value;
    }
    return 0;
}

void StarBasePower::recalculateTowersDps() {
    mTowersDps = 0.0;
    if (!mStarBase) return;
    bool collected = false;
    for (int32_t type : kTowerTypes) {
        const auto& list = mStarBase->getBuildings(type);
        if (list.empty()) continue;
        const double moduleFactor =
            factor(BaseTower::modulePercent(*mStarBase, type, "attack")) * factor(passArtifactPercent(*this, type));
        for (const Building* b : list) {
            if (b->isSpace() != mSpace || b->getBuildingGroup() != Building::bgTower) continue;
            const double dps = BaseTower::getInfo_DPS(type, b->getLevel());
            if (!collected) {
                collectAmplifiers();
                collected = true;
            }
            mTowersDps += dps * moduleFactor * factor(collectedAmplifierPercent(*b));
        }
    }
}

void StarBasePower::recalculateHeroes(bool hp) {
    double& sum = hp ? mHeroesHp : mHeroesDps;
    sum = 0.0;
    if (!mStarBase) return;
    HeroesInventory& heroes = mStarBase->getHeroesInventory();
    const char* key = hp ? "hp" : "dps";
    for (int32_t i = 0; i < heroes.getCount(); ++i) {
        const Hero* hero = heroes.getHero(i);
        // The heroes that defend the base from a pad of its current state.
        if (!hero || (mSpace ? hero->mSpaceDefencePadUID : hero->mDefencePadUID) == 0) continue;
        sum += factor(heroModulePercent(hero->mType, hp ? Module::aHealth : Module::aDamage)) *
               (heroes::getLevelValue(hero->mType, hero->mLevel, key) +
                heroes::getGradeValue(hero->mType, hero->mGrade, key)) *
               factor(heroArtifactPercent(hero->mType));
    }
}

// "base_power_indicator.anti_artifact_rates"[level] in percent for every protection held.
void StarBasePower::recalculateAntiArtifacts() {
    mAntiArtifactRate = 0.0;
    if (!mStarBase) return;
    plist::Elem rates = cfg::get(cfg::docAttack).get("base_power_indicator").get("anti_artifact_rates");
    const ArtifactProtections& protections = mStarBase->getArtifactProtections();
    for (int32_t type = 0; type < ArtifactProtections::kNumTypes; ++type) {
        const int32_t level = protections.getLevel(type);
        if (level != 0) mAntiArtifactRate += rates.getAt(level).getFloat(0.0f);
    }
    mAntiArtifactRate *= 0.01;
}

void StarBasePower::recalculate(bool space, const char* group) {
    mSpace = space;
    ++mRecalculations;
    ++gPass;
    const char* g = group ? group : "";
    if (strcmp(g, "buildings") == 0) {
        recalculateHp();
    } else if (strcmp(g, "towers") == 0) {
        recalculateHp();
        recalculateTowersDps();
    } else if (strcmp(g, "heroes") == 0) {
        recalculateHeroes(true);
        recalculateHeroes(false);
    } else if (strcmp(g, "anti_artifacts") == 0) {
        recalculateAntiArtifacts();
    } else {
        recalculateHp();
        recalculateTowersDps();
        recalculateHeroes(true);
        recalculateHeroes(false);
        recalculateAntiArtifacts();
    }
    mTotal = (mTowersHp + mBuildingsHp + mWallsHp + mHeroesHp) * mWeightHp * (mAntiArtifactRate + 1.0) +
             (mHeroesDps + mTowersDps) * mWeightDps;
    if (mTotal < 0) mTotal = 0.0;
}

uint64_t StarBasePower::getValue(const char* key) const {
    const char* k = key ? key : "";
    double value = mTotal;
    if (strcmp(k, "base_total_dps") == 0) value = mHeroesDps + mTowersDps;
    else if (strcmp(k, "base_total_hp") == 0) value = mTowersHp + mBuildingsHp + mWallsHp + mHeroesHp;
    else if (strcmp(k, "towers_dps") == 0) value = mTowersDps;
    else if (strcmp(k, "heroes_dps") == 0) value = mHeroesDps;
    else if (strcmp(k, "buildings_hp") == 0) value = mBuildingsHp;
    else if (strcmp(k, "towers_hp") == 0) value = mTowersHp;
    else if (strcmp(k, "walls_hp") == 0) value = mWallsHp;
    return value > 0 ? static_cast<uint64_t>(value) : 0;
}

uint64_t StarBasePower::getBuildingPower(int32_t uid) const {
    if (!mStarBase) return 0;
    const Building* building = nullptr;
    for (int32_t type = 0; type < Building::numBuildingTypes && !building; ++type)
        for (const Building* b : mStarBase->getBuildings(type))
            if (b->getUID() == uid) {
                building = b;
                break;
            }
    if (!building) return 0;
    const int32_t type = building->getBuildingType();
    const int32_t group = Building::getGroupByBuildingType(type);
    if (group == Building::bgSpacePlatform) return 0;
    double dps = 0.0, hp = 0.0;
    if (building->isSpace() == mSpace) {
        if (group == Building::bgTower)
            dps = BaseTower::getInfo_DPS(type, building->getLevel()) *
                  factor(BaseTower::modulePercent(*mStarBase, type, "attack")) * factor(towerArtifactPercent(type)) *
                  factor(amplifierPercent(*building));
        hp = levelHealth(*building);
        hp *= group == Building::bgTower
                  ? factor(BaseTower::modulePercent(*mStarBase, type, "health")) * factor(towerArtifactPercent(type))
                  : factor(mStarBase->getInventory().getHealthBuildingsBonus());
    }
    const double power = dps * mWeightDps + hp * mWeightHp;
    return power > 0 ? static_cast<uint64_t>(power) : 0;
}

}  // namespace gameAPI
