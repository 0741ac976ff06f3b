#include "sources/gameAPI/logic/army/ArtifactProtections.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "artifact_protection.pb.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/army/Module.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"

namespace gameAPI {

namespace {

constexpr cfg::Document kDocument = static_cast<cfg::Document>(60);  // "artifact_protection"
constexpr size_t kMaxNumberLength = 31;

bool validType(int32_t type) { return type >= 0 && type < ArtifactProtections::kNumTypes; }

plist::Elem upgradeInfos(int32_t type) {
    const char* name = "";
    if (validType(type))
        name = Artifact::getArtifactTypeName(type);
    else
        QUV_ASSERT_AT(__FILE__, __LINE__, "artifactType < numTypes");
    return cfg::get(kDocument).get("upgrade_infos").get(name);
}

// The headquarters level the protections ask for; -1 (asserted) without one.
int32_t headquartersLevel(const BaseContext* base) {
    const Building* hq = base ? base->getBuildingOfType(Building::btHeadquarters, 0) : nullptr;
    if (!hq) {
        QUV_ASSERT(!"Headquarters not found, wtf!?");
        return -1;
    }
    return hq->getLevel();
}

}  // namespace

std::vector<ArtifactProtections::Pair> ArtifactProtections::parseParts(const char* parts) {
    std::vector<Pair> out;
    if (!parts) return out;
    // One number of at most 31 characters; a longer one is cut.
    auto number = [](const char*& p) {
        const char* start = p;
        while (*p && *p != '|') ++p;
        size_t len = static_cast<size_t>(p - start);
        if (!QUV_CHECK_AS(len < kMaxNumberLength + 1, "len < SIZE")) len = kMaxNumberLength;
        const std::string text(start, len);
        return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
    };
    const char* p = parts;
    while (*p) {
        const int32_t type = number(p);
        if (*p != '|') break;  // a type without its amount names no pair
        ++p;
        const int32_t amount = number(p);
        out.push_back({type, amount});
        if (*p == '|') ++p;
    }
    return out;
}

bool ArtifactProtections::load(const game_logic::artifact_protection::ArtifactProtections* info) {
    if (!info) return false;
    mAmplifyingPoints = info->amplifying_points();
    std::fill(std::begin(mLevels), std::end(mLevels), 0u);
    for (const auto& protection : info->protections()) {
        const int32_t type = static_cast<int32_t>(protection.artifact_type()) - 1;  // the wire counts from 1
        if (!QUV_CHECK_AS(validType(type), "artifactType < numTypes")) {
            QUV_ASSERT(!"Invalid artifact type for protection!");
            continue;
        }
        mLevels[type] = protection.protect_level();
    }
    mExchangeOptions.clear();
    // Other bases have no exchange options.
    if (!mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return true;

    const plist::Elem options = cfg::get(kDocument).get("exchange_options");
    for (int i = 0; i < options.getNumElems(); ++i) {
        const plist::Elem child = options.getAt(i);
        auto option = std::make_unique<ExchangeOption>();
        const char* key = child.element() ? child.element()->getName() : nullptr;
        if (key && *key) option->id = static_cast<int32_t>(std::strtol(key, nullptr, 10));
        if (const plist::Elem resource = child.get("resource_type")) {
            std::string name = resource.getString("");
            if (name.size() > kMaxNumberLength) name.resize(kMaxNumberLength);
            if (name == "crystal") {
                option->costType = aptCrystal;
            } else {
                option->resourceType = resources::getResourceTypeByName(name.c_str());
                if (option->resourceType < resources::numResourceTypes) option->costType = aptResource;
            }
        } else if (const plist::Elem tier = child.get("module_tier")) {
            option->moduleTier = Module::getTierByName(tier.getString(""));
            if (option->moduleTier < Module::numTiers) option->costType = aptModule;
        } else if (child.get("artifact").getType() == plist::tBool && child.get("artifact").getBool(false)) {
            option->costType = aptArtifact;
        }
        const int count = child.get("count").getInt(0);
        const int points = child.get("points").getInt(0);
        option->costAmount = count > 0 ? static_cast<uint32_t>(count) : 0;
        option->points = points > 0 ? static_cast<uint32_t>(points) : 0;
        if (option->id == -1 || option->costType >= numExchangeOptionCostType || option->costAmount == 0 ||
            option->points == 0) {
            QUV_ASSERT(!"Invalid exchange option params!");
            continue;
        }
        mExchangeOptions.push_back(std::move(option));
    }
    std::stable_sort(mExchangeOptions.begin(), mExchangeOptions.end(),
                     [](const auto& a, const auto& b) { return a->id < b->id; });
    for (uint32_t id : info->used_exchange_options()) {
        for (auto& option : mExchangeOptions) {
            if (option->id != static_cast<int32_t>(id)) continue;
            option->used = true;
            break;
        }
    }
    return true;
}

uint32_t ArtifactProtections::getProtectLevel(int32_t type) const {
    if (!validType(type)) {
        QUV_ASSERT(!"Invalid artifact type!");
        return 0;
    }
    return mLevels[type];
}

int32_t ArtifactProtections::getLevel(int32_t type) const {
    return validType(type) ? static_cast<int32_t>(mLevels[type]) : 0;
}

plist::Elem ArtifactProtections::getUpgradeInfo(int32_t type, uint32_t level) {
    const plist::Elem result = upgradeInfos(type).getAt(static_cast<int>(level));
    if (result.isNull()) QUV_ASSERT(!"Fail to get artifact protection info from config!");
    return result;
}

uint32_t ArtifactProtections::getInfo_maxLevel(int32_t type) {
    const plist::Elem levels = upgradeInfos(type);
    if (!levels.isContainer() || levels.getNumElems() <= 0) {
        QUV_ASSERT(!"Fail to get artifact protection info from config!");
        return 0;
    }
    return static_cast<uint32_t>(levels.getNumElems() - 1);
}

int32_t ArtifactProtections::getInfo_protectionValue(int32_t type, uint32_t level) {
    return getUpgradeInfo(type, level).get("bonus").getInt(0);
}

int32_t ArtifactProtections::getInfo_minHQLevel(int32_t type, uint32_t level) {
    return getUpgradeInfo(type, level).get("hq_required").getInt(0);
}

int32_t ArtifactProtections::getProtectionValue(int32_t type) const {
    const uint32_t level = getProtectLevel(type);
    return level == 0 ? 0 : getInfo_protectionValue(type, level);
}

uint32_t ArtifactProtections::getUpgradeCost(int32_t type) const {
    uint32_t level = 0;
    if (validType(type))
        level = mLevels[type];
    else
        QUV_ASSERT(!"Invalid artifact type!");
    const int cost = getUpgradeInfo(type, level + 1).get("points_required").getInt(0);
    return cost > 0 ? static_cast<uint32_t>(cost) : 0;
}

bool ArtifactProtections::canUpgrade(int32_t type) const {
    if (!validType(type)) {
        QUV_ASSERT(!"Invalid artifact type!");
        return false;
    }
    if (mLevels[type] >= getInfo_maxLevel(type)) return false;
    if (mAmplifyingPoints < getUpgradeCost(type)) return false;
    return headquartersLevel(mStarBase) >= getInfo_minHQLevel(type, mLevels[type] + 1);
}

bool ArtifactProtections::upgrade(int32_t type) {
    if (!canUpgrade(type)) {
        QUV_ASSERT(!"Attemp to impossible protection upgrade!");
        return false;
    }
    mAmplifyingPoints -= getUpgradeCost(type);
    ++mLevels[type];
    actions::own("upgrade_artifact_protection", {actions::Param("artifact_type", static_cast<uint32_t>(type + 1))});
    if (mStarBase) {
        mStarBase->recalculatePower("anti_artifacts");
        if (mStarBase->hasScriptObject()) mStarBase->callScript("onUpdatePower");
    }
    return true;
}

const ArtifactProtections::ExchangeOption* ArtifactProtections::getExchangeOption(int32_t index) const {
    if (index < 0 || index >= getNumExchangeOptions()) {
        QUV_ASSERT(!"Invalid exchange option index!");
        return nullptr;
    }
    return mExchangeOptions[static_cast<size_t>(index)].get();
}

bool ArtifactProtections::isExchangeOptionAvailable(int32_t index) const {
    const ExchangeOption* option = getExchangeOption(index);
    return option && !option->used;
}

bool ArtifactProtections::canUseExchangeOption(int32_t index, const char* parts) const {
    const ExchangeOption* option = getExchangeOption(index);
    if (!option || option->used || !mStarBase) return false;
    const int64_t cost = option->costAmount;
    const bool listed = parts && *parts;
    switch (option->costType) {
        case aptResource:
            return mStarBase->hasResource(option->resourceType, static_cast<int32_t>(cost));
        case aptCrystal:
            return mStarBase->hasCrystals(static_cast<int32_t>(cost));
        case aptModule: {
            Inventory& inventory = mStarBase->getInventory();
            int64_t sum = 0;
            if (listed) {
                for (const Pair& pair : parseParts(parts)) {
                    const Module* module = inventory.getModuleByTypeAndTier(pair.type, option->moduleTier);
                    if (!module || module->getPartsCount() < pair.amount) return false;
                    sum += pair.amount;
                }
                return sum >= cost;
            }
            for (int32_t i = 0; i < inventory.getNumModules() && sum < cost; ++i) {
                const Module* module = inventory.getModule(static_cast<uint32_t>(i));
                if (module && module->getTier() == option->moduleTier) sum += module->getPartsCount();
            }
            return sum >= cost;
        }
        case aptArtifact: {
            ArtifactList& list = mStarBase->getArtifactList();
            int64_t sum = 0;
            if (listed) {
                for (const Pair& pair : parseParts(parts)) {
                    const Artifact* artifact = list.getArtifactByType(pair.type);
                    if (!artifact || artifact->getPartsCount() < pair.amount) return false;
                    sum += pair.amount;
                }
                return sum >= cost;
            }
            for (int32_t i = 0; i < list.getArtifactsCount() && sum < cost; ++i)
                if (const Artifact* artifact = list.getArtifactByIndex(i)) sum += artifact->getPartsCount();
            return sum >= cost;
        }
        default:
            return true;
    }
}

bool ArtifactProtections::useExchangeOption(int32_t index, const char* parts) {
    if (!canUseExchangeOption(index, parts)) {
        QUV_ASSERT(!"Invalid attempt to use exchange option!");
        return false;
    }
    ExchangeOption& option = *mExchangeOptions[static_cast<size_t>(index)];
    game_logic::artifact_protection::ExchangeAmplifyingPointsData report;
    report.set_option_id(static_cast<uint32_t>(option.id));
    const int32_t cost = static_cast<int32_t>(option.costAmount);
    switch (option.costType) {
        case aptResource:
            mStarBase->addResource(option.resourceType, -cost, false);
            break;
        case aptCrystal:
            mStarBase->addCrystals(-cost, "exchange option");
            break;
        case aptModule: {
            if (!parts || !*parts) {
                QUV_ASSERT(!"Invalid modules information!");
                return false;
            }
            for (const Pair& pair : parseParts(parts)) {
                Module* module = mStarBase->getInventory().getModuleByTypeAndTier(pair.type, option.moduleTier);
                if (!module) continue;
                if (module->getPartsCount() < pair.amount)
                    QUV_ASSERT(!"Invalid attempt to spend module parts!");
                else
                    module->setPartsCount(module->getPartsCount() - pair.amount);
                auto* record = report.add_modules();
                record->set_module_type(static_cast<game_logic::modules::ModuleType>(pair.type + 1));
                record->set_module_tier(static_cast<game_logic::modules::ModuleTier>(option.moduleTier + 1));
                record->set_parts_count(static_cast<uint32_t>(pair.amount));
            }
            break;
        }
        case aptArtifact: {
            if (!parts || !*parts) {
                QUV_ASSERT(!"Invalid artifact information!");
                return false;
            }
            for (const Pair& pair : parseParts(parts)) {
                Artifact* artifact = mStarBase->getArtifactList().getArtifactByType(pair.type);
                if (!artifact) continue;
                // A type named twice can ask for more than the artifact holds: its parts
                // never go below zero.
                if (artifact->getPartsCount() < pair.amount)
                    QUV_ASSERT(!"Invalid attempt to spend artifact parts!");
                else
                    artifact->setPartsCount(artifact->getPartsCount() - pair.amount);
                auto* record = report.add_artifacts();
                record->set_artifact_type(static_cast<game_logic::modules::ArtifactType>(pair.type + 1));
                record->set_parts_count(static_cast<uint32_t>(pair.amount));
            }
            break;
        }
        default:
            break;
    }
    mAmplifyingPoints += option.points;
    option.used = true;
    const std::string bytes = report.SerializeAsString();
    actions::own("exchange_amplifying_points", {protocol::bytesParam("exchange_amplifying_points_data", bytes.data(),
                                                                     static_cast<uint32_t>(bytes.size()))});
    return true;
}

}  // namespace gameAPI
