#include "sources/gameAPI/logic/army/Artifacts.h"

#include <climits>
#include <cstring>

#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "modules.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/ScriptArg.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"
#include "sources/gameAPI/protocol/request.h"

namespace gameAPI {

namespace {

constexpr const char* kTypeNames[Artifact::numTypes] = {
    "resurrection",        "clonning",           "destruction",       "berserk",           "quantum",
    "durability",          "absorption",         "reactivity",        "heroes_destruction", "reversibility",
    "heroes_reactivity",   "reflection",         "heroes_durability", "heroes_quantum",    "heroes_resurrection",
    "heroes_berserk",      "towers_durability",  "towers_destruction", "towers_rampage",   "towers_absorption",
    "towers_quantum",      "towers_reflection"};

enum class Owner { unit, hero, tower };

Owner ownerOf(int32_t type) {
    if (type >= Artifact::tTowersDurability) return Owner::tower;
    switch (type) {
        case Artifact::tHeroesDestruction:
        case Artifact::tHeroesReactivity:
        case Artifact::tHeroesDurability:
        case Artifact::tHeroesQuantum:
        case Artifact::tHeroesResurrection:
        case Artifact::tHeroesBerserk: return Owner::hero;
        default: return Owner::unit;
    }
}

bool knownType(int32_t type) { return type >= 0 && type < Artifact::numTypes; }

int64_t upgradeNow() { return serverOrLocalTime(); }

plist::Elem upgradeInfo() { return cfg::get(cfg::docModules).get("upgrade"); }

int32_t clampToInt(uint32_t v) { return v > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v); }

// An owner dictionary's verdict: true unless it names the owner with the boolean true.
bool allowedBy(plist::Elem info, const char* dictionary, const char* owner) {
    if (!info) return false;
    plist::Elem value = info.get(dictionary).get(owner);
    if (value.isNull() || value.getType() != plist::tBool) return true;
    return !value.getBool(false);
}

constexpr const char kResetFailed[] =
    "onEvent(EVENT_GS_REQUEST_FINISHED):response isn't completed, response is mRequestHandle.\n";

// The current base's script hears how a reset went.
void tellResetOutcome(bool outcome) {
    if (BaseContext* base = currentBase()) base->callScript("onArtifactListUpdated", {ScriptArg::b(outcome)});
}

}  // namespace

// ---- the catalogue ----

bool Artifact::isForUnit(int32_t type) {
    QUV_ASSERT_AS(type != numTypes, "Artifact::isForUnit(). Wrong artifact type");
    if (!QUV_CHECK_AS(knownType(type), "Artifact::isForUnit(). Unknown artifact type")) return false;
    return ownerOf(type) == Owner::unit;
}

bool Artifact::isForHero(int32_t type) {
    QUV_ASSERT_AS(type != numTypes, "Artifact::isForHero(). Wrong artifact type");
    if (!QUV_CHECK_AS(knownType(type), "Artifact::isForHero(). Unknown artifact type")) return false;
    return ownerOf(type) == Owner::hero;
}

bool Artifact::isForTower(int32_t type) {
    QUV_ASSERT_AS(type != numTypes, "Artifact::isForTower(). Wrong artifact type");
    if (!QUV_CHECK_AS(knownType(type), "type < Artifact::numTypes")) return false;
    return ownerOf(type) == Owner::tower;
}

int32_t Artifact::getTowerTypeByType(int32_t buildingType) {
    switch (buildingType) {
        case Building::btGattlingTower_am:
        case Building::btSpaceGattlingTower: return Building::btGattlingTower;
        case Building::btRocketLauncher_am:
        case Building::btSpaceRocketLauncher: return Building::btRocketLauncher;
        case Building::btMultiRocket_am:
        case Building::btSpaceMultiRocket: return Building::btMultiRocket;
        case Building::btAntiAircraftTower_am:
        case Building::btSpaceAntiAircraftTower: return Building::btAntiAircraftTower;
        case Building::btTeslaTower_am:
        case Building::btSpaceTeslaTower: return Building::btTeslaTower;
        case Building::btPlasmaTower_am:
        case Building::btSpacePlasmaTower: return Building::btPlasmaTower;
        default: return buildingType;
    }
}

plist::Elem Artifact::getInfo(int32_t type) {
    if (!knownType(type)) return plist::Elem();
    return cfg::get(cfg::docModules).get("artifacts").get(kTypeNames[type]);
}

bool Artifact::isAvailableForUnit(int32_t type, int32_t unitType) {
    return allowedBy(getInfo(type), "disabled_for_units", units::getName(unitType));
}

bool Artifact::isAvailableForHero(int32_t type, int32_t heroType) {
    return allowedBy(getInfo(type), "disabled_for_heroes", heroes::getName(heroType));
}

bool Artifact::isAvailableForTower(int32_t type, int32_t buildingType) {
    return allowedBy(getInfo(type), "disabled_for_towers", Building::getTypeName(getTowerTypeByType(buildingType)));
}

const char* Artifact::getArtifactTypeName(int32_t type) {
    if (!QUV_CHECK_AS(knownType(type), "artifactType < numTypes")) return "";
    return kTypeNames[type];
}

int32_t Artifact::getArtifactTypeByName(const char* name) {
    if (name)
        for (int32_t type = 0; type < numTypes; ++type)
            if (strcmp(name, kTypeNames[type]) == 0) return type;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown artifact type name!\"");
    return numTypes;
}

int32_t Artifact::getMaxLevel() {
    const int32_t levels = cfg::get(cfg::docModules).get("artifacts_max_level").getInt(0);
    return levels < 1 ? 0 : levels - 1;
}

// ---- one artifact ----

bool Artifact::canActivateForUnit(int32_t unitType) const {
    if (isActive()) return false;
    if (!QUV_CHECK_AS(unitType >= 0 && unitType < units::numUnitTypes, "unitType < units::numUnitTypes")) return false;
    if (!knownType(mType) || ownerOf(mType) != Owner::unit) return false;
    return isAvailableForUnit(mType, unitType);
}

bool Artifact::canActivateForHero(int32_t heroType) const {
    if (isActive()) return false;
    if (!QUV_CHECK_AS(heroType >= 0 && heroType < heroes::numHeroTypes, "heroType < Hero::numTypes")) return false;
    if (!knownType(mType) || ownerOf(mType) != Owner::hero) return false;
    const bool can = isAvailableForHero(mType, heroType);
    QUV_CHECK_AS(can, "can");
    return can;
}

bool Artifact::canActivateForTower(int32_t buildingType) const {
    if (isActive()) return false;
    if (!QUV_CHECK_AS(buildingType >= 0 && buildingType < Building::numBuildingTypes,
                      "towerType < Building::numBuildingTypes"))
        return false;
    if (!knownType(mType) || ownerOf(mType) != Owner::tower) return false;
    const bool can = isAvailableForTower(mType, buildingType);
    QUV_CHECK_AS(can, "can");
    return can;
}

int32_t Artifact::getTowerLevelParam(const char* key) {
    if (!knownType(mType) || ownerOf(mType) != Owner::tower) return mTowerParam;
    if (!mTowerParamLoaded) {
        mTowerParam = getInfo(mType).get("levels").getAt(static_cast<int>(mLevel)).get(key ? key : "").getInt(0);
        mTowerParamLoaded = true;
    }
    return mTowerParam;
}

int32_t Artifact::getUpgradeTime() const {
    if (mUpgradeTimestamp <= 0) return 0;
    return static_cast<int32_t>(mUpgradeTimestamp - clock().getServerTimeCurrent());
}

void Artifact::setupRandom() {
    plist::Elem info = getInfo(mType);
    plist::Elem level = info.get("levels").getAt(static_cast<int>(mLevel));
    plist::Elem probability = (level ? level : info).get("probability");
    QUV_ASSERT_AS(probability, "Invalid artifact type!");
    const int32_t attempts = probability.get("attempts").getInt(0);
    const int32_t actions = probability.get("actions").getInt(0);
    const float delay = probability.get("delay").getFloat(0.0f);
    mHasProbability = true;
    mRandom.init(static_cast<uint32_t>(actions < 0 ? 0 : actions), static_cast<uint32_t>(attempts < 0 ? 0 : attempts),
                 delay);
}

bool Artifact::load(const game_logic::modules::Artifact& record) { return load(record, -1); }

bool Artifact::load(const game_logic::modules::Artifact& record, int32_t maxLevel) {
    mType = static_cast<int32_t>(record.type()) - 1;
    if (!QUV_CHECK_AS(knownType(mType), "artifactType < numTypes")) return false;
    mLevel = record.level();
    mPartsCount = clampToInt(record.parts_count());
    mUpgradeTimestamp = clampToInt(record.upgrade_end_time());
    if (maxLevel < 0) maxLevel = getMaxLevel();
    if (!QUV_CHECK_AS(mLevel <= static_cast<uint32_t>(maxLevel), "Artifact level is too high!")) return false;
    const Owner owner = ownerOf(mType);
    if (owner == Owner::unit && record.has_unit_type()) {
        mUnitsType = static_cast<int32_t>(record.unit_type()) - 1;
        if (!QUV_CHECK_AS(mUnitsType >= 0 && mUnitsType <= units::numUnitTypes, "unitType < numUnitTypes"))
            mUnitsType = kNoUnit;
    }
    if (owner == Owner::hero && record.has_hero_type()) {
        const int32_t proto = static_cast<int32_t>(record.hero_type());
        if (proto >= 1 && proto <= 3) {
            mHeroType = proto - 1;
        } else {
            QUV_ASSERT_AT(__FILE__, __LINE__, "Unknown hero type from proto!");
            mHeroType = kNoHero;
        }
    }
    if (owner == Owner::tower && record.has_building_type()) {
        mTowerType = Building::getBuildingTypeByProtoType(static_cast<int32_t>(record.building_type()));
        QUV_CHECK_AS(mTowerType < Building::numBuildingTypes, "buildingType < numBuildingTypes");
    }
    if (mTowerType != kNoTower) setupRandom();
    mPlayerNotSeenCount = clampToInt(record.not_seen_count());
    mNeedUpgradeNotification = !record.upgrade_notification_shown();
    return true;
}

// ---- the list ----

ArtifactList::ArtifactList(BaseContext* starBase) : mStarBase(starBase) { QUV_ASSERT(mStarBase); }

ArtifactList::~ArtifactList() { clear(); }

void ArtifactList::clear() {
    mArtifacts.clear();
    mDuplicateArtifacts.clear();
    mRemainingArtifacts.clear();
}

bool ArtifactList::load(const game_logic::modules::PlayerModules& info) {
    clear();
    // Read per record where a missing value asserts, as the documents' checks expect.
    const int32_t maxLevel = plist::gCheckForConsistancy ? -1 : Artifact::getMaxLevel();
    const auto fill = [maxLevel](Records& records, const auto& messages, Artifact::Listener* listener) {
        records.reserve(static_cast<size_t>(messages.size()));
        for (const auto& message : messages) {
            auto artifact = std::make_unique<Artifact>();
            if (!artifact->load(message, maxLevel)) continue;
            artifact->mListener = listener;
            records.push_back(std::move(artifact));
        }
    };
    fill(mArtifacts, info.artifacts(), this);
    mResetCounter = info.reset_counter();
    mDuplicateArtifactsSumLevel = info.duplicate_artifacts_sum_level();
    mExpiringResetTimestamp = info.expiring_reset_time();
    fill(mDuplicateArtifacts, info.duplicate_artifacts(), nullptr);
    fill(mRemainingArtifacts, info.remaining_artifacts(), nullptr);
    mSumCompensationLevels = info.sum_compensation_levels();
    mAdditionalCompensationArtifacts = info.additional_compensation_artifacts();
    return true;
}

Artifact* ArtifactList::at(const Records& records, int32_t index) {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(records.size()), "!\"Artifact index invalid!\""))
        return nullptr;
    return records[static_cast<size_t>(index)].get();
}

Artifact* ArtifactList::getArtifactByType(int32_t type) const {
    for (const auto& artifact : mArtifacts)
        if (artifact->mType == type) return artifact.get();
    return nullptr;
}

std::vector<Artifact*> ArtifactList::getArtifactsForOwnerType(int32_t buildingType) const {
    std::vector<Artifact*> out;
    const int32_t tower = Artifact::getTowerTypeByType(buildingType);
    for (const auto& artifact : mArtifacts)
        if (artifact->mTowerType == tower) out.push_back(artifact.get());
    return out;
}

int32_t ArtifactList::getArtifactCountByOwnerType(int32_t buildingType) const {
    const int32_t tower = Artifact::getTowerTypeByType(buildingType);
    int32_t count = 0;
    for (const auto& artifact : mArtifacts) count += artifact->mTowerType == tower && artifact->isActive();
    return count;
}

bool ArtifactList::contains(const Artifact* artifact) const {
    for (const Records* records : {&mArtifacts, &mDuplicateArtifacts, &mRemainingArtifacts})
        for (const auto& a : *records)
            if (a.get() == artifact) return true;
    return false;
}

void ArtifactList::recalculatePower(const char* group) {
    if (!mStarBase) return;
    mStarBase->recalculatePower(group);
    mStarBase->callScript("onUpdatePower");
}

const Artifact* ArtifactList::findSetOn(SetOn on, int32_t type, int32_t ownerType) const {
    const int32_t wanted = on == soTower ? Artifact::getTowerTypeByType(ownerType) : ownerType;
    for (const auto& a : mArtifacts) {
        if (!a || a->getType() != type) continue;
        const int32_t owner = on == soUnit ? a->getUnitsType() : on == soHero ? a->getHeroType() : a->getTowerType();
        if (owner == wanted) return a.get();
    }
    return nullptr;
}

int32_t ArtifactList::levelSetOn(SetOn on, int32_t type, int32_t ownerType) const {
    const Artifact* a = findSetOn(on, type, ownerType);
    return a ? a->getLevel() : 0;
}

bool ArtifactList::activateArtifactForUnit(Artifact* artifact, int32_t unitType) {
    if (!QUV_CHECK_AS(artifact, "artifact")) return false;
    if (!QUV_CHECK_AS(artifact->canActivateForUnit(unitType), "Fail to activate artifact for unit.")) return false;
    artifact->mUnitsType = unitType;
    actions::own("set_artifact_to_units",
                 {actions::Param("artifact_type", artifact->mType + 1), actions::Param("units_type", unitType + 1)});
    if (mStarBase && mStarBase->isEventOwnMode()) clear();
    return true;
}

bool ArtifactList::activateArtifactForHero(Artifact* artifact, int32_t heroType) {
    if (!QUV_CHECK_AS(artifact, "artifact")) return false;
    if (!QUV_CHECK_AS(artifact->canActivateForHero(heroType), "Fail to activate artifact for hero.")) return false;
    artifact->mHeroType = heroType;
    actions::own("set_artifact_to_hero",
                 {actions::Param("artifact_type", artifact->mType + 1), actions::Param("hero_type", heroType + 1)});
    if (mStarBase && mStarBase->isEventOwnMode()) clear();
    recalculatePower("heroes");
    return true;
}

bool ArtifactList::activateArtifactForTower(Artifact* artifact, int32_t buildingType) {
    if (!QUV_CHECK_AS(artifact, "artifact")) return false;
    if (!QUV_CHECK_AS(artifact->canActivateForTower(buildingType), "Fail to activate artifact for tower."))
        return false;
    artifact->mTowerType = buildingType;
    actions::own("set_artifact_to_tower",
                 {actions::Param("artifact_type", artifact->mType + 1),
                  actions::Param("tower_type", Building::getProtoBuildingTypeByBuildingType(buildingType))});
    if (mStarBase && mStarBase->isEventOwnMode()) clear();
    recalculatePower("towers");
    return true;
}

bool ArtifactList::deactivateArtifact(Artifact* artifact) {
    if (!QUV_CHECK_AS(artifact, "artifact")) return false;
    if (!artifact->isActive()) return false;
    artifact->mUnitsType = Artifact::kNoUnit;
    artifact->mHeroType = Artifact::kNoHero;
    artifact->mTowerType = Artifact::kNoTower;
    const int32_t type = artifact->mType;
    actions::own("takeoff_artifact", {actions::Param("artifact_type", type + 1)});
    if (knownType(type) && ownerOf(type) == Owner::hero) recalculatePower("heroes");
    else if (knownType(type) && ownerOf(type) == Owner::tower) recalculatePower("towers");
    return true;
}

bool ArtifactList::startUpgrade(int32_t type) {
    Artifact* artifact = getArtifactByType(type);
    if (!artifact || !mStarBase) return false;
    plist::Elem upgrade = upgradeInfo();
    const int level = static_cast<int>(artifact->mLevel);
    plist::Elem step = upgrade.get("artifact_upgrade").getAt(level);
    const int32_t price = step.get("resource_amount").getInt(0);
    if (mStarBase->getResource(resources::rtTitan) < price) return false;
    plist::Elem counts = upgrade.get("artifact_level_to_count");
    const int32_t needed = counts.getAt(level + 1).getInt(0) - counts.getAt(level).getInt(0);
    if (artifact->mPartsCount < needed) return false;
    artifact->mUpgradeTimestamp = static_cast<int32_t>(upgradeNow() + cfg::getDuration(step.get("duration")));
    artifact->mPartsCount -= needed;
    mStarBase->addResource(resources::rtTitan, -price, false);
    actions::own("start_upgrade_artifact", {actions::Param("artifact_type", type + 1)});
    return true;
}

bool ArtifactList::finishNowUpgrade(int32_t type) {
    Artifact* artifact = getArtifactByType(type);
    if (!artifact || !mStarBase) return false;
    // Without a running upgrade there is nothing to finish, and never a level past the
    // highest one.
    if (!artifact->isUpgrading()) {
        QUV_LOG_ERROR("finishNowUpgrade(): artifact %s has no upgrade running\n", Artifact::getArtifactTypeName(type));
        return false;
    }
    if (artifact->getLevel() >= Artifact::getMaxLevel()) {
        QUV_LOG_ERROR("finishNowUpgrade(): artifact %s is at its highest level\n", Artifact::getArtifactTypeName(type));
        return false;
    }
    int64_t remaining = artifact->mUpgradeTimestamp - clock().getServerTimeCurrent();
    if (remaining < 0) remaining = 0;
    const int32_t price =
        resources::getCrystalsForTime(static_cast<int32_t>(remaining > INT32_MAX ? INT32_MAX : remaining));
    if (mStarBase->getCrystals() < price) return false;
    finishUpgrade(*artifact);
    mStarBase->addCrystals(-price, "finish now artifact upgrade");
    actions::own("finish_now_upgrade_artifact", {actions::Param("artifact_type", type + 1)});
    return true;
}

void ArtifactList::finishUpgrade(Artifact& artifact) {
    artifact.mLevel += 1;
    artifact.mUpgradeTimestamp = 0;
    if (artifact.mListener) artifact.mListener->onArtifactUpgradeFinished(artifact.mType);
}

void ArtifactList::finishElapsedUpgrades() {
    const int64_t now = upgradeNow();
    // A listener's script call may reload the list, so each step looks the list up again.
    for (size_t i = 0; i < mArtifacts.size(); ++i) {
        Artifact& artifact = *mArtifacts[i];
        if (artifact.mUpgradeTimestamp <= 0 || now < artifact.mUpgradeTimestamp) continue;
        if (artifact.getLevel() >= Artifact::getMaxLevel()) {
            QUV_LOG_ERROR("artifact %s is at its highest level: its upgrade ends without a new level\n",
                          Artifact::getArtifactTypeName(artifact.mType));
            artifact.mUpgradeTimestamp = 0;
            continue;
        }
        finishUpgrade(artifact);
    }
}

void ArtifactList::onArtifactUpgradeFinished(int32_t type) {
    if (!mStarBase) return;
    mStarBase->callScript("onArtifactUpgradeFinished", {ScriptArg::i(type)});
    if (!knownType(type)) return;
    if (ownerOf(type) == Owner::hero) recalculatePower("heroes");
    else if (ownerOf(type) == Owner::tower) recalculatePower("towers");
}

bool ArtifactList::sellArtifactParts(int32_t type) {
    Artifact* artifact = getArtifactByType(type);
    if (!artifact || !mStarBase) return false;
    plist::Elem first = upgradeInfo().get("artifact_upgrade").getAt(0);
    if (!first) return false;
    const int32_t resourceType =
        resources::getResourceTypeByName(first.get("sell_cost_resource_type").getString(""));
    const int64_t amount =
        static_cast<int64_t>(artifact->mPartsCount) * first.get("sell_cost_resource_amount").getInt(0);
    mStarBase->addResource(resourceType, static_cast<int32_t>(amount > INT32_MAX ? INT32_MAX : amount), false);
    artifact->mPartsCount = 0;
    actions::own("sell_excess_artifact_parts", {actions::Param("artifact_type", type + 1)});
    return true;
}

bool ArtifactList::setArtifactPlayerSeen(int32_t type) {
    Artifact* artifact = getArtifactByType(type);
    if (!artifact) return false;
    if (artifact->mPlayerNotSeenCount > 0 || artifact->mNeedUpgradeNotification) {
        artifact->mPlayerNotSeenCount = 0;
        artifact->mNeedUpgradeNotification = false;
        actions::own("artifacts_set_player_see_setup", {actions::Param("artifact_type", type + 1)});
    }
    return true;
}

Artifact* ArtifactList::create(int32_t type, int32_t level) {
    if (!QUV_CHECK_AS(knownType(type), "type < Artifact::numTypes")) return nullptr;
    if (!QUV_CHECK_AS(level >= 0 && level <= Artifact::getMaxLevel(), "Fail to add artifact, level is too high!"))
        return nullptr;
    auto artifact = std::make_unique<Artifact>();
    artifact->mType = type;
    artifact->mLevel = static_cast<uint32_t>(level);
    artifact->mPlayerNotSeenCount = level + 1;
    artifact->mListener = this;
    mArtifacts.push_back(std::move(artifact));
    return mArtifacts.back().get();
}

bool ArtifactList::addArtifacts(int32_t type, int32_t count) {
    if (count < 0) {
        QUV_LOG_ERROR("addArtifacts(): negative count %d\n", count);
        return false;
    }
    Artifact* artifact = getArtifactByType(type);
    if (artifact) {
        const int32_t before = artifact->mPartsCount;
        artifact->mPartsCount = static_cast<int32_t>(static_cast<int64_t>(before) + count > INT32_MAX
                                                         ? INT32_MAX
                                                         : before + count);
        if (before == 0 && artifact->mPartsCount != 0) artifact->mNeedUpgradeNotification = true;
    } else {
        artifact = create(type, 0);
        if (!artifact) return false;
        if (count > 1) {
            artifact->mPartsCount = count - 1;
            artifact->mNeedUpgradeNotification = true;
        }
    }
    if (artifact->mNeedUpgradeNotification) mNewArtifactParts = true;
    return true;
}

void ArtifactList::addCompensationArtifacts(int32_t type, int32_t count) {
    if (!QUV_CHECK_AS(count >= 1, "count >= 1")) return;
    if (!QUV_CHECK_AS(static_cast<int32_t>(mDuplicateArtifactsSumLevel) >= count,
                      "(int)mDuplicateArtifactsSumLevel >= count"))
        return;
    if (Artifact* artifact = getArtifactByType(type)) {
        const int64_t level = static_cast<int64_t>(artifact->mLevel) + count;
        if (!QUV_CHECK_AS(level <= Artifact::getMaxLevel(), "ok")) return;
        artifact->mLevel = static_cast<uint32_t>(level);
    } else if (!QUV_CHECK_AS(count - 1 <= Artifact::getMaxLevel() && create(type, count - 1), "ok")) {
        return;
    }
    mDuplicateArtifactsSumLevel -= static_cast<uint32_t>(count);
    if (mExpiringResetTimestamp == 0)
        mExpiringResetTimestamp =
            static_cast<uint32_t>(upgradeNow() + cfg::getDuration(upgradeInfo().get("time_for_reset_artifacts")));
    actions::own("add_compensation_artifacts",
                 {actions::Param("artifact_type", type + 1), actions::Param("count", count)});
}

void ArtifactList::resetArtifacts() {
    if (mResetRequest.isPending()) return;
    const bool started = mResetRequest.start(
        protocol::starBaseRequestPath("reset_artifacts"), gs_protocol::KeyValues(), [this](const GSResponseInfo& info) {
            const auto read = [this](const void* data, uint32_t size) { return applyResetAnswer(data, size); };
            tellResetOutcome(protocol::readAnswer(info, kResetFailed, read, protocol::Refused::failed));
        });
    if (!started) {
        QUV_LOG_ERROR("resetArtifacts():error in request \"/proto_gs_api/star_base/owner/reset_artifacts\".\n");
        tellResetOutcome(false);
    }
}

bool ArtifactList::applyResetAnswer(const void* data, uint32_t size) {
    game_logic::modules::ResetArtifacts answer;
    if (!answer.ParseFromArray(data, static_cast<int>(size))) {
        QUV_LOG_ERROR("reset_artifacts: the answer does not parse\n");
        return false;
    }
    if (mStarBase) {
        for (const auto& resource : answer.resources()) {
            const int32_t type = resources::fromProtoResourceType(static_cast<int32_t>(resource.type()));
            const int32_t amount = clampToInt(resource.count());
            if (type < resources::numResourceTypes && amount > 0) mStarBase->addResource(type, amount, false);
        }
    }
    load(answer.player_modules());
    return true;
}

bool ArtifactList::isNeedHUDNotification() const {
    for (const auto& artifact : mArtifacts)
        if (artifact->mPlayerNotSeenCount == artifact->mPartsCount + 1) return true;
    if (!mNewArtifactParts) return false;
    for (const auto& artifact : mArtifacts)
        if (artifact->mNeedUpgradeNotification) return true;
    return false;
}

}  // namespace gameAPI
