#include "sources/gameAPI/logic/buildings/Building.h"

#include <sanitizer/asan_interface.h>

#include <cstring>

#include "builds.pb.h"
#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/BaseCosts.h"

namespace gameAPI {

namespace {

struct TypeInfo {
    const char* name;
    int32_t group;
    int32_t size;
};

constexpr TypeInfo kTypes[Building::numBuildingTypes + 1] = {
    {"headquarters", Building::bgResource, 8},
    {"dron_pod", Building::bgNone, 2},
    {"titan_mine", Building::bgResource, 6},
    {"energy_generator", Building::bgResource, 6},
    {"atomic_cavalry", Building::bgNone, 4},
    {"titan_storage", Building::bgResource, 6},
    {"energy_storage", Building::bgResource, 6},
    {"shell_squadron", Building::bgNone, 4},
    {"command_center", Building::bgNone, 6},
    {"star_port", Building::bgNone, 8},
    {"academy", Building::bgNone, 6},
    {"machine_shop", Building::bgNone, 6},
    {"heavy_vehicle_factory", Building::bgNone, 8},
    {"science_facility", Building::bgNone, 0},
    {"experimental_lab", Building::bgNone, 0},
    {"corporate_hq", Building::bgNone, 6},
    {"gattling_tower", Building::bgTower, 4},
    {"rocket_launcher", Building::bgTower, 4},
    {"multi_rocket", Building::bgTower, 4},
    {"anti_aircraft_tower", Building::bgTower, 4},
    {"tesla_tower", Building::bgTower, 4},
    {"plasma_tower", Building::bgTower, 2},
    {"wall", Building::bgWall, 2},
    {"tech_force_zeta", Building::bgNone, 4},
    {"am_titan_mine", Building::bgResource, 6},
    {"am_energy_generator", Building::bgResource, 6},
    {"am_gattling_tower", Building::bgTower, 4},
    {"am_rocket_launcher", Building::bgTower, 4},
    {"am_multi_rocket", Building::bgTower, 4},
    {"am_anti_aircraft_tower", Building::bgTower, 4},
    {"am_tesla_tower", Building::bgTower, 4},
    {"am_plasma_tower", Building::bgTower, 2},
    {"amplifying_tower", Building::bgTotem, 2},
    {"helipad", Building::bgPlatform, 4},
    {"tech_facility", Building::bgNone, 6},
    {"hero_pad", Building::bgNone, 4},
    {"space_shuttle", Building::bgNone, 6},
    {"space_platform", Building::bgSpacePlatform, 10},
    {"space_sb_antimatter_generator_tt", Building::bgResource, 6},
    {"space_sb_antimatter_generator_te", Building::bgResource, 6},
    {"space_sb_antimatter_storage", Building::bgResource, 6},
    {"space_sb_academy", Building::bgNone, 6},
    {"space_sb_anti_aircraft_tower", Building::bgTower, 4},
    {"space_sb_command_center", Building::bgNone, 6},
    {"space_sb_dron_pod", Building::bgNone, 2},
    {"space_sb_gattling_tower", Building::bgTower, 4},
    {"space_sb_headquarters", Building::bgResource, 8},
    {"space_sb_heavy_vehicle_factory", Building::bgNone, 8},
    {"space_sb_machine_shop", Building::bgNone, 6},
    {"space_sb_multi_rocket", Building::bgTower, 4},
    {"space_sb_plasma_tower", Building::bgTower, 2},
    {"space_sb_rocket_launcher", Building::bgTower, 4},
    {"space_sb_tech_facility", Building::bgNone, 6},
    {"space_sb_tesla_tower", Building::bgTower, 4},
    {"space_sb_wall", Building::bgWall, 2},
    {"space_sb_hero_pad", Building::bgNone, 4},
    {"space_sb_amplifying_tower", Building::bgTotem, 2},
    {"none", Building::bgNone, 0},
};

}  // namespace

// ---- The type table ----

const char* Building::getTypeName(int32_t type) {
    if (type < 0 || !QUV_CHECK(type < numBuildingTypes)) return "";
    return kTypes[type].name;
}

int32_t Building::getTypeByName(const char* name) {
    if (name)
        for (int32_t type = 0; type < numBuildingTypes; ++type)
            if (strcmp(name, kTypes[type].name) == 0) return type;
    quv_log(elError, __FILE__, "gameAPI::Building::getTypeByName", __LINE__, "Can't fins building typename = '%s'\n",
            name ? name : "(null)");
    QUV_ASSERT(!"Unknown building type name!");
    return numBuildingTypes;
}

int32_t Building::getGroupByBuildingType(int32_t type) {
    return type >= 0 && type < numBuildingTypes ? kTypes[type].group : bgNone;
}

int32_t Building::getInfo_sizeOnMap(int32_t type) {
    if (type < 0 || type >= numBuildingTypes || kTypes[type].size == 0) {
        QUV_ASSERT(false);
        return 0;
    }
    return kTypes[type].size;
}

int32_t Building::getProtoBuildingTypeByBuildingType(int32_t buildingType) {
    if (buildingType == btSpacePlatform) {
        QUV_ASSERT(!"SpacePlatform is not a type of building proto!");
        return btSpacePlatform;
    }
    // A type outside the list is asserted and given back as it is.
    if (!QUV_CHECK_AS(buildingType >= 0 && buildingType < numBuildingTypes, "buildingType < numBuildingTypes"))
        return buildingType;
    return buildingType < btSpacePlatform ? buildingType + 1 : buildingType;
}

int32_t Building::getBuildingTypeByProtoType(int32_t protoType) {
    if (protoType < 1) return numBuildingTypes;
    const int32_t type = protoType < 38 ? protoType - 1 : protoType;
    return type < numBuildingTypes ? type : numBuildingTypes;
}

int32_t Building::getBaseBuildingType(int32_t type) {
    switch (type) {
        case btTitanMine_am: return btTitanMine;
        case btEnergyGenerator_am: return btEnergyGenerator;
        case btGattlingTower_am: return btGattlingTower;
        case btRocketLauncher_am: return btRocketLauncher;
        case btMultiRocket_am: return btMultiRocket;
        case btAntiAircraftTower_am: return btAntiAircraftTower;
        case btTeslaTower_am: return btTeslaTower;
        case btPlasmaTower_am: return btPlasmaTower;
        default: return type;
    }
}

bool Building::isSpaceType(int32_t type) { return type >= btSpacePlatform && type < numBuildingTypes; }

bool Building::isSpaceTowerType(int32_t type) {
    return type == btSpaceGattlingTower || type == btSpaceRocketLauncher || type == btSpaceMultiRocket ||
           type == btSpaceAntiAircraftTower || type == btSpaceTeslaTower || type == btSpacePlasmaTower;
}

// ---- Memory ----

namespace {

// A base's thousand buildings come and go together at every load: they take their
// memory from free lists by size, kept for the next load, which keeps them off the
// general heap and the fragmentation they would leave there for the profile's messages.
constexpr size_t kGrain = 16;
constexpr size_t kNumClasses = 64;  // up to 1 KiB; larger ones go to the heap
constexpr size_t kBlockSize = 64 * 1024;

struct FreeChunk {
    FreeChunk* next;
};

FreeChunk* gFreeChunks[kNumClasses] = {};
// Blocks are chained through their first grain, so that every one stays reachable.
void* gBlocks = nullptr;
char* gCursor = nullptr;
char* gEnd = nullptr;

size_t classOf(size_t size) { return (size + kGrain - 1) / kGrain; }

// Free memory is poisoned in sanitized builds, so that a stale building is still caught.
void poison(void* memory, size_t size) { ASAN_POISON_MEMORY_REGION(memory, size); }
void unpoison(void* memory, size_t size) { ASAN_UNPOISON_MEMORY_REGION(memory, size); }

}  // namespace

void* Building::operator new(size_t size) {
    const size_t sizeClass = classOf(size);
    if (sizeClass >= kNumClasses) return ::operator new(size);
    const size_t bytes = sizeClass * kGrain;
    if (FreeChunk* chunk = gFreeChunks[sizeClass]) {
        unpoison(chunk, bytes);
        gFreeChunks[sizeClass] = chunk->next;
        return chunk;
    }
    if (static_cast<size_t>(gEnd - gCursor) < bytes) {
        char* block = static_cast<char*>(::operator new(kBlockSize));
        *reinterpret_cast<void**>(block) = gBlocks;
        gBlocks = block;
        gCursor = block + kGrain;
        gEnd = block + kBlockSize;
        poison(gCursor, static_cast<size_t>(gEnd - gCursor));
    }
    void* memory = gCursor;
    gCursor += bytes;
    unpoison(memory, bytes);
    return memory;
}

void Building::operator delete(void* memory, size_t size) {
    if (!memory) return;
    const size_t sizeClass = classOf(size);
    if (sizeClass >= kNumClasses) {
        ::operator delete(memory);
        return;
    }
    FreeChunk* chunk = static_cast<FreeChunk*>(memory);
    chunk->next = gFreeChunks[sizeClass];
    gFreeChunks[sizeClass] = chunk;
    poison(chunk, sizeClass * kGrain);
}

PlainBuilding::PlainBuilding(int32_t uid, BaseContext* starBase, int32_t type)
    : Building(uid, starBase, isSpaceType(type)), mType(type) {}

bool PlainBuilding::isExcludedFromDestruction() const {
    return mType == btWall || mType == btSpaceWall || mType == btSpacePlatform;
}

// ---- The building ----

Building::Building(int32_t uid, BaseContext* starBase, bool isSpace)
    : BaseObjectUID(uid, starBase), mIsSpace(isSpace) {}

int32_t Building::processDuration(int32_t type, BaseContext* starBase) const {
    if (type == Process::Upgrade) return starBase->getCosts().getBuildingUpgradeTime(getBuildingType(), getLevel());
    if (type == Process::LimitedTime) return getTotalLimitedTime();
    return 0;
}

Building::~Building() {
    delete mUpgradeProcess;
    mUpgradeProcess = nullptr;
    // No process outlives the building it works for (its lifetime, antimatter and the rest).
    if (mStarBase) {
        auto& processes = mStarBase->processList();
        unsigned i = 0;
        while (i < processes.size()) {
            if (processes[i]->getOwner() == this) {
                delete processes[i];
                continue;
            }
            ++i;
        }
    }
    mLimitedTimeProcess = nullptr;
}

bool Building::hasDrone() const {
    return mUpgradeProcess && !mUpgradeProcess->isFinished() && mUpgradeProcess->hasDron();
}

int32_t Building::droneUID() const {
    return mUpgradeProcess && !mUpgradeProcess->isFinished() ? mUpgradeProcess->getDronUID() : -1;
}

bool Building::load(const game_logic::builds::Build& info) {
    mPosition = {static_cast<float>(info.position().x()) + 2.0f, static_cast<float>(info.position().y()) + 2.0f};
    // A level the tables don't have leaves no level to read anything by: not loaded.
    if (!setLevel(static_cast<int32_t>(info.level()))) return false;

    BaseContext* base = mStarBase;
    const bool keepsHealth = base && (base->getMode() == BaseContext::modeOwn || base->isRevengeMode() ||
                                      base->getIsEpicBase() || base->isDefenseMode() ||
                                      (base->getMode() == BaseContext::modeReplay && base->getReplayType() == 5));
    if (keepsHealth) {
        // A percent beyond any integer (or no number at all) is refused like any other
        // outside 0..100.
        const float percent = info.health();
        const int32_t whole = percent >= 0.0f && percent <= 100.0f ? static_cast<int32_t>(percent)
                              : percent > 100.0f                   ? 101
                                                                   : -1;
        setHealthPercent(whole);
    } else {
        mHealth = mMaxHealth > 0 ? static_cast<double>(static_cast<int64_t>(mMaxHealth)) : 0.0;
    }

    if (info.has_upgrade_process()) {
        const int32_t type = getBuildingType();
        const bool battle =
            base && (base->getMode() == BaseContext::modeAttack || base->getMode() == BaseContext::modeReplay);
        if ((base && base->isDefenseMode()) ||
            ((type == btAmplifyingTower || type == btSpaceAmplifyingTower) && battle)) {
            if (mLevel == 0) setLevel(1);
        } else {
            if (!QUV_CHECK(base)) return false;
            Process* process = Process::create(Process::Upgrade, base, this);
            if (!process) return false;
            process->loadData(info.upgrade_process().data());
            mUpgradeProcess = static_cast<UpgradeProcess*>(process);
        }
    }
    if (info.has_limited_time_process()) {
        if (!QUV_CHECK(base)) return false;
        Process* process = Process::create(Process::LimitedTime, base, this);
        if (process) {
            process->loadData(info.limited_time_process().data());
            mLimitedTimeProcess = static_cast<LimitedTimeProcess*>(process);
        }
    }
    return true;
}

bool Building::setLevel(int32_t level) {
    const int32_t maxLevel = getMaxLevel(getBuildingType(), false);
    if (!QUV_CHECK(level >= 0 && level <= maxLevel)) return false;
    mLevel = level;
    onLevelChanged();
    return true;
}

double Building::levelHealth() const {
    if (getBuildingType() == btSpacePlatform) return 1.0;
    return getInfo_health(getBuildingType(), mLevel);
}

void Building::onLevelChanged() {
    const int32_t type = getBuildingType();
    if (type == btSpacePlatform) {
        QUV_ASSERT(!"You should not request health for space platform!");
        mMaxHealth = 1.0;
    } else {
        mMaxHealth = getInfo_health(type, mLevel);
    }
    mHealth = mMaxHealth;
}

int32_t Building::getHealthPercent() const {
    QUV_ASSERT(mMaxHealth > 0);
    if (mMaxHealth <= 0) return 0;
    double percent = mHealth * 100.0 / mMaxHealth;
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    return static_cast<int32_t>(percent);
}

bool Building::setHealthPercent(int32_t percent) {
    QUV_ASSERT(percent >= 0 && percent <= 100);
    double health = static_cast<int32_t>(percent * 0.01 * mMaxHealth);
    if (health < 0) health = 0;
    if (health > mMaxHealth) health = mMaxHealth;
    mHealth = health;
    return true;
}

void Building::applyHealthFactor(float factor) {
    const int32_t percent = getHealthPercent();
    if (getBuildingType() == btSpacePlatform) {
        QUV_ASSERT(!"You should not request health for space platform!");
        mMaxHealth = 1.0;
    } else {
        mMaxHealth = static_cast<int32_t>(getInfo_health(getBuildingType(), mLevel) * factor);
    }
    setHealthPercent(percent);
}

bool gBuildingIgnoreDamageRestrictions = false;

bool Building::makeDamage(double damage) {
    BaseContext* base = mStarBase;
    const int32_t mode = base ? base->getMode() : BaseContext::modeOwn;
    const bool isValidGameMode =
        mode == BaseContext::modeAttack || mode == BaseContext::modeReplay || gBuildingIgnoreDamageRestrictions;
    if (!QUV_CHECK(isValidGameMode)) return false;
    if (mHealth <= 0) return false;
    if (base && base->getAttackStatus() != AttackStatus::sBattle && !gBuildingIgnoreDamageRestrictions) return false;
    int32_t before = static_cast<int32_t>(mHealth * 100.0 / mMaxHealth);
    if (before < 1) before = 1;
    if (damage < 0 && mHealth >= mMaxHealth - 0.001) return false;
    mHealth -= damage;
    if (mHealth <= 0.001) mHealth = 0;
    if (mHealth >= mMaxHealth) mHealth = mMaxHealth;
    int32_t after = static_cast<int32_t>(mHealth * 100.0 / mMaxHealth);
    if (after < 1 && mHealth > 0) after = 1;
    mLastDamagePercent = before - after;
    if (base) base->recordBuildingHit(*this, static_cast<float>(damage));
    return true;
}

void Building::recalculatePowerAndNotify(bool towersGroup) {
    if (!mStarBase) return;
    mStarBase->recalculatePower(towersGroup ? "towers" : "buildings");
    mStarBase->callScript("onUpdatePower");
}

void Building::removeFromBase() {
    if (mStarBase) mStarBase->removeBuilding(this);
    else delete this;
}

bool Building::onDelete() {
    if (!isSpaceTowerType(getBuildingType())) return false;
    const uint32_t uid = static_cast<uint32_t>(mUID);
    BaseContext* base = mStarBase;
    actions::own("destroy_tower", {actions::Param("objUID", uid)});
    if (base) base->callScript("onBuildingExpired", {ScriptArg::i(mUID)});
    removeFromBase();
    if (base) {
        base->recalculatePower("towers");
        base->callScript("onUpdatePower");
    }
    return true;
}

bool Building::removeSelf() {
    if (mStarBase) mStarBase->callScript("onBuildingExpired", {ScriptArg::i(mUID)});
    removeFromBase();
    return true;
}

bool Building::onLimitedTimeExpired(LimitedTimeProcess* timeProcess) {
    if (!QUV_CHECK(timeProcess && mLimitedTimeProcess == timeProcess)) return false;
    mLimitedTimeProcess = nullptr;
    if (mStarBase) mStarBase->callScript("onBuildingExpired", {ScriptArg::i(mUID)});
    removeFromBase();
    return true;
}

bool Building::setPosition(const vec2& position) {
    int32_t x = 0, y = 0, oldX = 0, oldY = 0;
    if (!serverCell(position, x, y)) return false;
    if (serverCell(mPosition, oldX, oldY) && x == oldX && y == oldY) return false;
    const bool platform = getBuildingType() == btSpacePlatform;
    if (mStarBase && mStarBase->getMode() == BaseContext::modeEditor) {
        if (platform) {
            QUV_ASSERT(!"Not implemented yet...");
            return false;
        }
        actions::editor(0, {actions::Param("objUID", mUID), actions::Param("x", x), actions::Param("y", y)});
    } else {
        actions::own(platform ? "move_tile" : "building_set_position",
                     {actions::Param("objUID", mUID), actions::Param("x", x), actions::Param("y", y)});
    }
    mPosition = position;
    const int32_t group = getBuildingGroup();
    if (mStarBase && mStarBase->getMode() == BaseContext::modeOwn && (group == bgTower || group == bgTotem))
        recalculatePowerAndNotify(true);
    return true;
}

bool Building::dev_setPosition(const vec2& position) {
    if (!QUV_CHECK(getStarBase() && getStarBase()->isDeveloper())) return false;
    if (!setPosition(position)) return false;
    int32_t x = 0, y = 0;
    serverCell(position, x, y);
    actions::developer(getBuildingType() == btSpacePlatform ? "move_tile" : "building_set_position",
                       {actions::Param("objUID", static_cast<uint32_t>(mUID)), actions::Param("x", x),
                        actions::Param("y", y)});
    return true;
}

bool Building::isUpgrading() const { return mUpgradeProcess && !mUpgradeProcess->isFinished(); }

}  // namespace gameAPI
