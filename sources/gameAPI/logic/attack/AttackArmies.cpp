#include "sources/gameAPI/logic/attack/AttackArmies.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/GameSession.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Tutorial.h"
#include "sources/gameAPI/logic/attack/AttackInfo.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

// The configuration table's index of "defense_mode".
constexpr auto kDocDefenseMode = static_cast<cfg::Document>(54);

int32_t gRememberedStarPort = -1;

using Param = protocol::Param;

int32_t cooldownSeconds(float seconds) { return static_cast<int32_t>(seconds); }

}  // namespace

AttackArmies::AttackArmies(BaseContext* starBase, AttackInfo& session)
    : mStarBase(starBase), mSession(session), mHeroes(starBase) {}

int32_t AttackArmies::getRememberedStarPort() { return gRememberedStarPort; }
void AttackArmies::setRememberedStarPort(int32_t index) { gRememberedStarPort = index; }

AttackLog& AttackArmies::log() const { return *mSession.getAttackLogPtr(); }
bool AttackArmies::recording() const { return log().isRecording(); }

int32_t AttackArmies::defenseUnitLevel() const {
    plist::Elem levels = cfg::get(kDocDefenseMode).get("units_visual_levels");
    const int32_t entries = levels.isNull() ? 0 : levels.getNumElems();
    // Before the waves exist the progress's wave is the one the battle starts with.
    const int32_t wave = gameSession().defenseWave(mStarBase->getDefenseWave());
    // The highest level whose wave the defense has reached.
    int32_t level = 1;
    for (int32_t l = 1; l <= entries; ++l) {
        char key[12];
        snprintf(key, sizeof(key), "%d", l);
        plist::Elem threshold = levels.get(key);
        if (!threshold.isNull() && wave >= threshold.getInt(0)) level = l;
    }
    return level;
}

namespace {

// The type names of a defense army list, each once in first-seen order: the wave
// dictionaries (wave -> type -> spawn parameters) the waves are built from, or a plain
// array of names.
std::vector<std::string> defenseTypeNames(plist::Elem list) {
    std::vector<std::string> names;
    auto add = [&names](const char* name) {
        if (name && std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    };
    for (int i = 0; i < list.getNumElems(); ++i) {
        plist::Elem item = list.getAt(i);
        if (list.getType() == plist::tArray) {
            add(item.getString(""));
            continue;
        }
        for (int k = 0; k < item.getNumElems(); ++k) {
            plist::Elem entry = item.getAt(k);
            add(entry.element() ? entry.element()->getName() : nullptr);
        }
    }
    return names;
}

}  // namespace

void AttackArmies::addDefenseArmy() {
    plist::Elem doc = cfg::get(kDocDefenseMode);
    plist::Elem unitsElem = doc.get("units_info");
    plist::Elem heroesElem = doc.get("heroes_info");
    CFG_CHECK_VALID(unitsElem, "unitsElem.isValid()");
    CFG_CHECK_VALID(heroesElem, "heroesElem.isValid()");
    const int32_t level = defenseUnitLevel();
    for (const std::string& name : defenseTypeNames(unitsElem)) {
        const int32_t type = units::getTypeByName(name.c_str());
        if (type >= units::numUnitTypes) {
            QUV_ASSERT(!"Unknown unit type name!");
            continue;
        }
        addUnitGroup(armyMain, type, level, 999999, -1);
    }
    for (const std::string& name : defenseTypeNames(heroesElem)) {
        const int32_t type = typeOfName(name.c_str(), &heroes::getName, Hero::numTypes);
        if (type >= Hero::numTypes) {
            QUV_ASSERT(!"Unknown hero type name!");
            continue;
        }
        if (mHeroes.addHero(type)) mAvailableHeroes[type] = 1;
    }
    for (int32_t tech : {0, 8, 5}) {
        if (techs::getMaxLevel(tech, false) < 1) {
            QUV_ASSERT(!"Fail to add tech group!");
            continue;
        }
        addTechGroup(tech, 1, 1);
    }
    mAllowEmptyStarport = true;
}

bool AttackArmies::load(const game_logic::profile_data::AttackModeData& data) {
    const int32_t cooldownMax = AttackInfo::attackDuration("mercenaries_cooldown");
    const int64_t now = clock().getServerTimeCurrent();
    for (const auto& port : data.star_ports()) {
        if (!QUV_CHECK_AS(mStarports.canAdd(), "mStarports.canAdd()")) break;
        Starport s;
        s.buildId = static_cast<int32_t>(port.uid());
        s.capacity = static_cast<int32_t>(port.units_capacity());
        int64_t left = 0;
        if (port.has_mercenaries_cooldown_end()) left = std::max<int64_t>(0, port.mercenaries_cooldown_end() - now);
        s.cooldown = static_cast<float>(std::min<int64_t>(cooldownMax, left));
        mStarports.add(s);
    }

    for (const auto& u : data.own_units()) {
        const int32_t type = static_cast<int32_t>(u.unit_type()) - 1;
        int32_t portIndex = -1;
        for (int32_t i = 0; i < static_cast<int32_t>(mStarports.size()); ++i) {
            if (u.has_star_port_uid() &&
                mStarports[static_cast<unsigned>(i)].buildId == static_cast<int32_t>(u.star_port_uid())) {
                portIndex = i;
                break;
            }
        }
        if (!addUnitGroup(armyMain, type, static_cast<int32_t>(u.level()), static_cast<int32_t>(u.count()), portIndex))
            return false;
    }

    selectDefaultStarport();

    if (!loadUnits(armyReinforcements, &data.reinforcement_units())) return false;
    if (!loadUnits(armyDaily, &data.daily_units())) return false;
    if (!loadUnits(armyMercenaries, &data.mercenary_units())) return false;
    for (const auto& t : data.technologies())
        if (!addTechGroup(static_cast<int32_t>(t.tech_type()) - 1, static_cast<int32_t>(t.level()),
                          static_cast<int32_t>(t.count())))
            return false;

    mHeroesFromAttackData = data.heroes_size() > 0;
    for (const auto& h : data.heroes()) {
        if (!mHeroes.load(h, false, false)) continue;
        if (mHeroes.getCount() == 0) continue;
        const int32_t type = mHeroes.getHero(mHeroes.getCount() - 1)->getType();
        if (type < 0 || type >= Hero::numTypes) continue;
        mAvailableHeroes[type] = mHeroes.getHeroesCountByType(type);
        mHeroCounts[type].owned = mAvailableHeroes[type];
    }
    return true;
}

int32_t AttackArmies::countGroups(int32_t armyType, bool techs) const {
    if (!(armyType >= 0 && armyType < numArmies)) return -1;
    return static_cast<int32_t>(techs ? mTechs[armyType].size() : mArmies[armyType].size());
}

void AttackArmies::updateCooldowns(float dt) {
    for (Starport& port : mStarports) {
        if (port.cooldown > 0.001f) {
            port.cooldown -= dt;
            if (port.cooldown < 0.0f) port.cooldown = 0.0f;
        }
    }
}

int32_t AttackArmies::getSelectedStarPortUID() const {
    const bool selected =
        mSelectedStarPortIndex >= 0 && mSelectedStarPortIndex < static_cast<int32_t>(mStarports.size());
    return selected ? mStarports[static_cast<unsigned>(mSelectedStarPortIndex)].buildId : -1;
}

bool AttackArmies::loadUnits(int32_t armyType, const void* repeatedUnits) {
    const auto& list =
        *static_cast<const google::protobuf::RepeatedPtrField<game_logic::units::UnitAttack>*>(repeatedUnits);
    for (const auto& u : list) {
        const int32_t type = static_cast<int32_t>(u.unit_type()) - 1;
        if (!addUnitGroup(armyType, type, static_cast<int32_t>(u.level()), static_cast<int32_t>(u.count()), -1))
            return false;
    }
    return true;
}

void AttackArmies::selectDefaultStarport() {
    const int32_t n = static_cast<int32_t>(mStarports.size());
    const int32_t remembered = gRememberedStarPort;
    if (remembered >= 0 && remembered < n && mStarports[static_cast<unsigned>(remembered)].capacity >= 1) {
        selectStartPort(remembered);
        return;
    }
    gRememberedStarPort = -1;
    int32_t best = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t cap = mStarports[static_cast<unsigned>(i)].capacity;
        if (!mAllowEmptyStarport && cap < 1) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const int32_t bestCap = mStarports[static_cast<unsigned>(best)].capacity;
        if (cap > bestCap || (mAllowEmptyStarport && cap == bestCap)) best = i;
    }
    if (best < 0) return;
    // The default choice is not the player's: the remembered port stays as it was.
    mSelectedStarPortIndex = best;
    mArmies[armyMain] = mArmiesByStarport[best];
}

// ---- groups ----

std::vector<AttackArmies::UnitGroup>* AttackArmies::army(int32_t armyType) {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mArmies)"))
        return nullptr;
    return &mArmies[armyType];
}

const std::vector<AttackArmies::UnitGroup>* AttackArmies::army(int32_t armyType) const {
    return const_cast<AttackArmies*>(this)->army(armyType);
}

AttackArmies::UnitGroup* AttackArmies::unitGroup(int32_t armyType, int32_t group) {
    std::vector<UnitGroup>* groups = army(armyType);
    if (!groups || group < 0 || group >= static_cast<int32_t>(groups->size())) return nullptr;
    return &(*groups)[static_cast<size_t>(group)];
}

AttackArmies::TechGroup* AttackArmies::techGroup(int32_t armyType, int32_t group) {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mTechs)"))
        return nullptr;
    std::vector<TechGroup>& groups = mTechs[armyType];
    if (group < 0 || group >= static_cast<int32_t>(groups.size())) return nullptr;
    return &groups[static_cast<size_t>(group)];
}

const AttackArmies::TechGroup* AttackArmies::techGroup(int32_t armyType, int32_t group) const {
    return const_cast<AttackArmies*>(this)->techGroup(armyType, group);
}

bool AttackArmies::addUnitGroup(int32_t armyType, int32_t unitType, int32_t level, int32_t count,
                                int32_t starPortIndex) {
    std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return false;
    if (starPortIndex != -1 && armyType == armyMain) {
        if (!QUV_CHECK_AS(starPortIndex >= 0 && starPortIndex < kMaxStarports,
                          "starPortIndex >= 0 && starPortIndex < ARR_SZ(mArmiesByStarport)"))
            return false;
        groups = &mArmiesByStarport[starPortIndex];
    }
    if (!QUV_CHECK_AS(unitType >= 0 && unitType < units::numUnitTypes && count > 0 && level >= 0 &&
                          level <= units::getMaxLevel(unitType, false),
                      "unitType < numUnitTypes && count > 0 && level >= 0 && level <= getInfo_unitMaxLevel(unitType)"))
        return false;
    if (groups->empty()) groups->reserve(8);
    groups->push_back({unitType, level, count, 0, 0, 0});
    return true;
}

bool AttackArmies::addTechGroup(int32_t techType, int32_t level, int32_t size) {
    if (!(techType >= 0 && techType < techs::numTechTypes && size > 0 && level >= 0 &&
          level <= techs::getMaxLevel(techType, false))) {
        QUV_ASSERT(!"Fail to add tech group!");
        return false;
    }
    if (mTechs[armyMain].empty()) mTechs[armyMain].reserve(8);
    mTechs[armyMain].push_back({techType, level, size, 0});
    return true;
}

bool AttackArmies::addUnitGroupTutorial(int32_t armyType, int32_t unitType, int32_t level, int32_t count) {
    QUV_ASSERT_AS(mStarBase->getTutorial().isActive(), "mStarBase->getTutorial().isActive()");
    return addUnitGroup(armyType, unitType, level, count, -1);
}

void AttackArmies::clearUnitGroups(int32_t armyType) {
    // Only the tutorial may take a real attacker's army away.
    if (!QUV_CHECK_AS(mStarBase->getTutorial().isActive(), "mStarBase->getTutorial().isActive()")) return;
    if (std::vector<UnitGroup>* groups = army(armyType)) groups->clear();
}

int32_t AttackArmies::getStarPortUID(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStarports.size()),
                      "index >= 0 && index < (int)mStarports.size()"))
        return 0;
    return mStarports[static_cast<unsigned>(index)].buildId;
}

int32_t AttackArmies::getStarPortUnitsCapacity(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStarports.size()),
                      "index >= 0 && index < (int)mStarports.size()"))
        return 0;
    return mStarports[static_cast<unsigned>(index)].capacity;
}

bool AttackArmies::selectStartPort(int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mStarports.size()),
                      "index >= 0 && index < (int)mStarports.size()"))
        return false;
    if (!mAllowEmptyStarport && mStarports[static_cast<unsigned>(index)].capacity < 1) return false;
    mSelectedStarPortIndex = index;
    gRememberedStarPort = index;
    mArmies[armyMain] = mArmiesByStarport[index];
    return true;
}

int32_t AttackArmies::getMercenariesCooldown() const {
    if (!(mSelectedStarPortIndex >= 0 && mSelectedStarPortIndex < static_cast<int32_t>(mStarports.size()))) {
        QUV_ASSERT(!"Invalid mSelectedStarPortIndex!");
        return 999;
    }
    return cooldownSeconds(mStarports[static_cast<unsigned>(mSelectedStarPortIndex)].cooldown);
}

void AttackArmies::setMaxMercenariesCooldown() {
    if (!(mSelectedStarPortIndex >= 0 && mSelectedStarPortIndex < static_cast<int32_t>(mStarports.size()))) {
        QUV_ASSERT(!"Invalid mSelectedStarPortIndex2!");
        return;
    }
    mStarports[static_cast<unsigned>(mSelectedStarPortIndex)].cooldown =
        static_cast<float>(getInfo_MercenrariesCooldownTime());
}

int32_t AttackArmies::getInfo_MercenrariesCooldownTime() { return AttackInfo::attackDuration("mercenaries_cooldown"); }

int32_t AttackArmies::getNumUnitGroups(int32_t armyType) const {
    if (!(armyType >= 0 && armyType < numArmies)) return -1;
    return static_cast<int32_t>(mArmies[armyType].size());
}

int32_t AttackArmies::getUnitGroupByType(int32_t armyType, int32_t unitType) const {
    const std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return -1;
    for (size_t i = 0; i < groups->size(); ++i)
        if ((*groups)[i].unitType == unitType) return static_cast<int32_t>(i);
    return -1;
}

const AttackArmies::UnitGroup* AttackArmies::getUnitGroup(int32_t armyType, int32_t group) const {
    const std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return nullptr;
    if (!QUV_CHECK_AS(group >= 0 && group < static_cast<int32_t>(groups->size()), "(uint)group < groups.size()"))
        return nullptr;
    return &(*groups)[static_cast<size_t>(group)];
}

int32_t AttackArmies::getUnitGroupLevel(int32_t armyType, int32_t group) const {
    const UnitGroup* g = getUnitGroup(armyType, group);
    return g ? g->level : -1;
}

int32_t AttackArmies::getUnitGroupType(int32_t armyType, int32_t group) const {
    const UnitGroup* g = getUnitGroup(armyType, group);
    return g ? g->unitType : units::numUnitTypes;
}

int32_t AttackArmies::countUnitsOfType(int32_t unitType, int32_t value, bool reinforcementsOnly) const {
    int32_t sum = 0;
    for (int32_t a : {armyMain, armyReinforcements, armyDaily}) {
        if (a == armyMain && reinforcementsOnly) continue;
        for (const UnitGroup& g : mArmies[a]) {
            if (g.unitType != unitType) continue;
            sum += value == gvSpawned ? g.spawned : value == gvKilled ? g.killed : g.count;
        }
    }
    return sum;
}

bool AttackArmies::isAnyUnitSpawned(int32_t armyType) const {
    const std::vector<UnitGroup>* groups = army(armyType);
    if (!groups) return false;
    return std::any_of(groups->begin(), groups->end(), [](const UnitGroup& g) { return g.spawned > 0; });
}

int32_t AttackArmies::getNumTechGroups(int32_t armyType) const {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mTechs)")) return -1;
    return static_cast<int32_t>(mTechs[armyType].size());
}

int32_t AttackArmies::getTechGroupByType(int32_t armyType, int32_t techType) const {
    if (!QUV_CHECK_AS(armyType >= 0 && armyType < numArmies, "armyType >= 0 && armyType < ARR_SZ(mTechs)")) return -1;
    for (size_t i = 0; i < mTechs[armyType].size(); ++i)
        if (mTechs[armyType][i].techType == techType) return static_cast<int32_t>(i);
    return -1;
}

int32_t AttackArmies::getTechGroupType(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->techType : techs::numTechTypes;
}

int32_t AttackArmies::getTechGroupLevel(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->level : -1;
}

int32_t AttackArmies::getTechGroupSize(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->size : -1;
}

int32_t AttackArmies::getTechGroupNumUsed(int32_t armyType, int32_t group) const {
    const TechGroup* g = techGroup(armyType, group);
    return g ? g->used : -1;
}

bool AttackArmies::isAnyTechUsed(int32_t armyType) const {
    if (getNumTechGroups(armyType) <= 0) return false;
    return std::any_of(mTechs[armyType].begin(), mTechs[armyType].end(), [](const TechGroup& g) { return g.used > 0; });
}

bool AttackArmies::isAllTechsUsed(int32_t armyType) const {
    if (getNumTechGroups(armyType) <= 0) return false;
    return std::all_of(mTechs[armyType].begin(), mTechs[armyType].end(),
                       [](const TechGroup& g) { return g.used >= g.size; });
}

// ---- heroes: queries ----

int32_t AttackArmies::getAvailableHeroesSizeByType(int32_t type) const {
    return type >= 0 && type < Hero::numTypes ? mAvailableHeroes[type] : 0;
}

int32_t AttackArmies::getHeroLevelByType(int32_t type) const {
    const Hero* h = getHeroByType(type);
    return h ? h->getLevel() : -1;
}

int32_t AttackArmies::getHeroGradeByType(int32_t type) const {
    const Hero* h = getHeroByType(type);
    return h ? h->getGrade() : -1;
}

const AttackArmies::HeroCounts& AttackArmies::getHeroCounts(int32_t type) const {
    static const HeroCounts kNone;
    return type >= 0 && type < Hero::numTypes ? mHeroCounts[type] : kNone;
}

// ---- spawns and hits ----

int32_t AttackArmies::nextObjectId() const { return kBaseObjectIdOffset + static_cast<int32_t>(mSpawnedUnits.size()); }

AttackArmies::SpawnedUnit* AttackArmies::spawnedUnit(int32_t objectId) {
    if (!QUV_CHECK_AS(mBaseObjectIdOffset != -1, "mBaseObjectIdOffset != -1")) return nullptr;
    const int64_t index = static_cast<int64_t>(objectId) - mBaseObjectIdOffset;
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int64_t>(mSpawnedUnits.size()),
                      "(uint)unitIndex < mSpawnedUnits.size()"))
        return nullptr;
    return &mSpawnedUnits[static_cast<size_t>(index)];
}

const AttackArmies::SpawnedUnit* AttackArmies::getSpawnedUnit(int32_t objectId) const {
    return const_cast<AttackArmies*>(this)->spawnedUnit(objectId);
}

bool AttackArmies::allMercsSpawned() const {
    for (const UnitGroup& g : mArmies[armyMercenaries])
        if (g.spawned < g.count) return false;
    return true;
}

bool AttackArmies::spawnUnit(int32_t armyType, int32_t group, int32_t x, int32_t y, bool clone) {
    if (!mSession.inBattle()) return false;
    UnitGroup* ug = unitGroup(armyType, group);
    if (ug && clone) ++ug->count;
    if (!QUV_CHECK_AS(ug && ug->spawned < ug->count, "ug && ug->spawned < ug->count")) return false;
    if (mSpawnedUnits.empty()) mSpawnedUnits.reserve(128);
    SpawnedUnit rec;
    rec.group = group;
    rec.army = armyType;
    rec.maxHealth = rec.health = static_cast<float>(units::getHealth(ug->unitType, ug->level));
    mSpawnedUnits.push_back(rec);
    ++ug->spawned;
    const int32_t unitType = ug->unitType;
    const int32_t unreported = ug->unreported;

    if (!clone && !mSession.isDefenseMode()) {
        if (unreported < 1) {
            if (AttackInfo::attackActionsOpen()) {
                if (armyType == armyMain)
                    protocol::addAction("unit_spawn", {Param("type", unitType + 1)});
                else if (armyType == armyReinforcements || armyType == armyDaily)
                    protocol::addAction("additional_units_spawn", {Param("units_type", unitType + 1)});
                else if (armyType == armyMercenaries && allMercsSpawned())
                    protocol::addAction("merc_spawn");
            }
        } else {
            --ug->unreported;
        }
    }
    if (recording()) {
        if (clone)
            log().writeUnitClone(group, x, y);
        else if (armyType == armyMain)
            log().writeSpawnMain(group, x, y);
        else if (armyType == armyReinforcements)
            log().writeSpawnReinforcement(group, x, y);
        else if (armyType == armyMercenaries)
            log().writeSpawnMercenary(group, x, y);
        else
            log().writeSpawnDaily(group, x, y);
    }
    return true;
}

bool AttackArmies::spawnUnitAll(int32_t unitType, int32_t x, int32_t y, bool clone) {
    for (int32_t a : {armyMain, armyReinforcements, armyDaily}) {
        for (size_t i = 0; i < mArmies[a].size(); ++i) {
            const UnitGroup& g = mArmies[a][i];
            if (g.unitType != unitType) continue;
            if (clone || g.spawned < g.count) return spawnUnit(a, static_cast<int32_t>(i), x, y, clone);
        }
    }
    return false;
}

bool AttackArmies::techUse(int32_t armyType, int32_t group, int32_t x, int32_t y) {
    if (!mSession.inBattle() || mSession.isDefenseMode()) return false;
    TechGroup* tg = techGroup(armyType, group);
    if (!(tg && tg->used < tg->size)) {
        QUV_ASSERT(!"Fail to use tech in battle!");
        return false;
    }
    ++tg->used;
    if (armyType == armyMain && AttackInfo::attackActionsOpen())
        protocol::addAction("technology_spawn", {Param("technology_type", tg->techType + 1)});
    if (armyType == armyMain && recording()) log().writeTechSpawn(armyType, group, x, y);
    return true;
}

bool AttackArmies::canUseHero(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return false;
    if (mStarBase->getMode() != BaseContext::modeReplay && !mSession.isDefenseMode()) {
        plist::Elem attr = cfg::get(cfg::docHeroes).get("max_heroes_in_battle");
        int32_t limit = -1;
        if (!attr.isNull()) limit = attr.getType() == plist::tInt ? attr.getInt(10) : 10;
        int32_t onField = 0;
        for (const HeroCounts& c : mHeroCounts) onField += c.onField;
        if (!(onField < limit)) return false;
    }
    return mAvailableHeroes[type] > 0;
}

bool AttackArmies::spawnHero(int32_t type, int32_t x, int32_t y) {
    if (!mSession.inBattle()) return false;
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return false;
    if (mSession.isDefenseMode() && mAvailableHeroes[type] == 0) {
        if (Hero* h = mHeroes.addHero(type)) {
            h->mLevel = 1;
            h->mGrade = 1;
        }
        mAvailableHeroes[type] = 1;
    }
    if (!canUseHero(type)) return false;
    Hero* hero = nullptr;
    for (const auto& h : mHeroes.getHeroesByType(type)) {
        if (h->isRepairInProgress() || h->isLevelUpInProgress() || h->mSpawned) continue;
        hero = h.get();
        break;
    }
    if (!hero) {
        QUV_ASSERT(!"There is no hero to spawn!");
        return false;
    }
    if (!mSession.isDefenseMode() && mStarBase->getMode() == BaseContext::modeAttack && !mHeroesFromAttackData &&
        !hero->isAddedClone() && AttackInfo::attackActionsOpen())
        protocol::addAction("hero_clones_spawn",
                            {Param("hero_type", type + 1), Param("clone_uid", hero->getCloneUID())});
    if (recording()) log().writeHeroSpawn(type, x, y);
    --mAvailableHeroes[type];
    hero->mSpawned = true;
    ++mHeroCounts[type].onField;
    SpawnedUnit rec;
    rec.isHero = true;
    rec.group = -1;
    rec.army = armyMain;
    rec.maxHealth = rec.health = static_cast<float>(Hero::getHealth(type, hero->getLevel(), hero->getGrade()));
    rec.cloneUID = hero->getCloneUID();
    rec.reportMark = hero->isAddedClone();
    mSpawnedUnits.push_back(rec);
    return true;
}

bool AttackArmies::hitHero(int32_t type, int32_t objectId, float healthPercent) {
    if (!mSession.inBattle()) return false;
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return false;
    SpawnedUnit* sup = spawnedUnit(objectId);
    if (!QUV_CHECK_AS(sup, "sup")) return false;
    const bool reportable = mStarBase->getMode() == BaseContext::modeAttack && !mSession.isDefenseMode() &&
                            !mHeroesFromAttackData && AttackInfo::attackActionsOpen();
    auto report = [&](const char* action) {
        const int32_t percent = static_cast<int32_t>(healthPercent);
        if (sup->cloneUID >= 0) {
            QUV_ASSERT_AS(sup->cloneUID >= 2, "cloneHeroUID >= 2");
            protocol::addAction(action, {Param("clone_uid", sup->cloneUID), Param("hero_health_percent", percent),
                                         Param("hero_type", type + 1)});
        } else {
            protocol::addAction(action, {Param("hero_health_percent", percent), Param("hero_type", type + 1)});
        }
    };
    if (sup->isHero && sup->isDefender) {
        if (recording()) log().writeHeroHealth(objectId, static_cast<int32_t>(healthPercent));
        if (healthPercent < 0.01f) gameSession().defenderHeroDied();
        if (reportable && mStarBase->isRevengeMode()) report("defense_hero_damage");
        return true;
    }
    if (!QUV_CHECK_AS(sup->isHero, "heroPtr->isHero")) return false;
    if (sup->health <= 0.0f) return false;
    if (recording()) log().writeHeroHealth(objectId, static_cast<int32_t>(healthPercent));
    if (reportable && !sup->reportMark) report("hero_damage");
    sup->health = healthPercent * 0.01f * sup->maxHealth;
    if (sup->health <= 0.001f) {
        sup->health = 0.0f;
        if (mHeroCounts[type].onField > 0) --mHeroCounts[type].onField;
        ++mHeroCounts[type].dead;
    }
    return true;
}

void AttackArmies::restoreHero(int32_t type) {
    if (!mSession.inBattle()) return;
    if (!QUV_CHECK_AS(type >= 0 && type < Hero::numTypes, "type < Hero::numTypes")) return;
    // The restored hero is a new one: the spent ones stay spawned.
    if (mHeroes.addHero(type)) ++mAvailableHeroes[type];
    if (mStarBase->getMode() == BaseContext::modeAttack && !mSession.isDefenseMode() && recording())
        log().writeHeroRestore(type);
}

bool AttackArmies::defenderSpawn(int32_t x, int32_t y, int32_t heroType, int32_t level, int32_t grade,
                                 int32_t cloneNumber) {
    (void)x;
    (void)y;
    if (!mSession.inBattle()) return false;
    if (!QUV_CHECK_AS(heroType >= 0 && heroType < Hero::numTypes, "type < Hero::numTypes")) return false;
    if (recording()) log().writeDefenderSpawn(heroType);
    SpawnedUnit rec;
    rec.isHero = true;
    rec.isDefender = true;
    rec.maxHealth = rec.health = static_cast<float>(Hero::getHealth(heroType, level, grade));
    rec.cloneUID = cloneNumber;
    mSpawnedUnits.push_back(rec);
    return true;
}

bool AttackArmies::onDefenderStartBattle(int32_t heroType, int32_t objectId) {
    if (objectId != nextObjectId()) {
        QUV_ASSERT(!"Defender UID is not in a valid position!");
        return false;
    }
    Hero* hero = mStarBase->getHeroesInventory().getFirstHero(heroType);
    if (!hero) {
        QUV_ASSERT(!"Hero is invalid!");
        return false;
    }
    SpawnedUnit rec;
    rec.isHero = true;
    rec.isDefender = true;
    rec.maxHealth = rec.health = static_cast<float>(Hero::getHealth(heroType, hero->getLevel(), hero->getGrade()));
    rec.cloneUID = hero->getCloneUID();
    mSpawnedUnits.push_back(rec);
    return true;
}

bool AttackArmies::hitUnit(int32_t objectId, float percent) {
    if (!mSession.inBattle()) return false;
    SpawnedUnit* rec = spawnedUnit(objectId);
    if (!rec || !(rec->health > 0.0f)) return false;
    // Clamped as a float first: a huge damage must not overflow the cast.
    if (recording()) log().writeUnitHit(objectId, static_cast<int32_t>(std::clamp(percent, -100.0f, 100.0f)));
    rec->health -= percent * 0.01f * rec->maxHealth;
    if (rec->health <= 0.001f) {
        rec->health = 0.0f;
        UnitGroup* ug = unitGroup(rec->army, rec->group);
        if (!QUV_CHECK_AS(ug && ug->killed < ug->count, "ug && ug->killed < ug->count")) return false;
        ++ug->killed;
    }
    return true;
}

bool AttackArmies::respawnUnit(int32_t objectId) {
    if (!mSession.inBattle()) return false;
    SpawnedUnit* rec = spawnedUnit(objectId);
    if (!rec) return false;
    // A defending hero's health is the hero pads' business.
    if (!(rec->isHero && rec->isDefender)) rec->health = rec->maxHealth;
    if (recording()) log().writeUnitRespawn(objectId);
    return true;
}

bool AttackArmies::reversibilityUnit(int32_t objectId) {
    if (!mSession.inBattle()) return false;
    SpawnedUnit* rec = spawnedUnit(objectId);
    if (!rec || rec->isHero) return false;
    UnitGroup* ug = unitGroup(rec->army, rec->group);
    if (!ug) return false;
    ++ug->count;
    ++ug->unreported;
    if (mStarBase->getMode() == BaseContext::modeAttack && recording()) log().writeUnitReversibility(objectId);
    return true;
}

bool AttackArmies::isSpawnedRecord(int32_t objectId) const {
    if (mBaseObjectIdOffset == -1) return false;
    const int64_t index = static_cast<int64_t>(objectId) - mBaseObjectIdOffset;
    return index >= 0 && index < static_cast<int64_t>(mSpawnedUnits.size());
}

}  // namespace gameAPI
