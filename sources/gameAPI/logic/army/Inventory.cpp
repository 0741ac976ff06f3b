#include "sources/gameAPI/logic/army/Inventory.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/event.h"
#include "core/event_ids.h"
#include "core/prerequisites.h"
#include "core/quv_log.h"
#include "modules.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/actions.h"
#include "sources/gameAPI/logic/army/Artifacts.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"
#include "sources/gameAPI/logic/resources.h"
#include "sources/gameAPI/protocol/protocol.h"

namespace gameAPI {

namespace {

// A failed answer is announced as a server error and changes nothing.
bool isCompleted(const GSResponseInfo& info) {
    if (info.status == sCompleted) return true;
    quv_sendEvent(EVENT_SERVER_ERROR, const_cast<GSResponseInfo*>(&info));
    return false;
}

constexpr const char* kHeroTypeNames[Inventory::kHeroTypes] = {"tank", "killer", "healer"};

const char* heroTypeName(int32_t heroType) {
    return heroType >= 0 && heroType < Inventory::kHeroTypes ? kHeroTypeNames[heroType] : "";
}

// The request of a random module: a free one spends freeCount summons, a paid one none.
gs_protocol::KeyValues randomModuleParams(bool isFree, int32_t safeId, int32_t freeCount) {
    gs_protocol::KeyValues params;
    gs_protocol::addBool(params, "is_free", isFree);
    gs_protocol::addInt32(params, "safe_id", safeId);
    gs_protocol::addInt32(params, "free_count", freeCount);
    return params;
}

}  // namespace

Inventory::Inventory(BaseContext* starBase) : mStarBase(starBase) {
    QUV_ASSERT(mStarBase);
    plist::Elem modules = cfg::get(cfg::docModules);
    mFreeSummonEnabled = modules.get("free_summon_enabled").getBool(false);
    mFreeModulesNum = modules.get("free_modules_num").getInt(1);
    mAdSummonEnabled = mFreeSummonEnabled && modules.get("ad_summon_enabled").getBool(false);
    mAdSummonEnabledForPayers = mAdSummonEnabled && modules.get("ad_summon_enabled_for_payers").getBool(false);
}

Inventory::~Inventory() {
    clear();
    mStarBase = nullptr;
}

void Inventory::clear() {
    for (Module* module : mModules) delete module;
    mModules.clear();
    mLastBoughtSupplyPackSlots.clear();
    for (auto& slots : mHeroSlots)
        for (Module*& slot : slots) slot = nullptr;
}

bool Inventory::load(const game_logic::modules::PlayerModules* info) {
    if (!QUV_CHECK(info)) return false;
    // The settings may arrive with the documents after the base was made.
    mFreeSummonEnabled = cfg::get(cfg::docModules).get("free_summon_enabled").getBool(mFreeSummonEnabled);
    clear();
    mModules.reserve(static_cast<size_t>(info->modules_size()));
    // A record without attributes is dropped; its object, touched only by load, serves
    // the next record.
    Module* spare = nullptr;
    for (const auto& record : info->modules()) {
        Module* module = spare ? spare : new Module();
        spare = nullptr;
        if (!QUV_CHECK_AS(module->load(&record), "loadRes")) {
            delete module;
            continue;
        }
        bool any = false;
        for (int32_t a = 0; a < Module::numAttributes; ++a) any = any || module->hasAttribute(a);
        if (!any) {
            spare = module;
            continue;
        }
        insert(module);
    }
    delete spare;
    for (Module* module : mModules) {
        if (!module->isActive()) continue;
        const int32_t heroType = module->getHeroTypeMatching();
        if (heroType >= kHeroTypes) continue;
        Module** slots = mHeroSlots[heroType];
        Module** free = std::find(slots, slots + kHeroSlots, nullptr);
        if (free != slots + kHeroSlots) {
            *free = module;
            continue;
        }
        QUV_LOG_ERROR("Too match active modules for hero '%s', module name = '%s'\n", heroTypeName(heroType),
                      Module::getTypeName(module->getType()));
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Too match active modules for hero!\"");
    }
    mNeedHUDNotification = info->need_hud_notification();
    return true;
}

void Inventory::insert(Module* module) {
    if (!QUV_CHECK_AS(!contains(module), "!\"Invalid module to insert!\"")) {
        delete module;
        return;
    }
    auto pos = std::find_if(mModules.begin(), mModules.end(), [module](const Module* m) {
        return m->getTier() < module->getTier() ||
               (m->getTier() == module->getTier() && m->getLevel() < module->getLevel());
    });
    module->setListener(this);
    mModules.insert(pos, module);
}

Module* Inventory::getModule(uint32_t index) const {
    if (!QUV_CHECK_AS(index < mModules.size(), "index < mModules.size()")) return nullptr;
    return mModules[index];
}

int32_t Inventory::getNumModulesByTier(int32_t tier) const {
    return static_cast<int32_t>(
        std::count_if(mModules.begin(), mModules.end(), [tier](const Module* m) { return m->getTier() == tier; }));
}

Module* Inventory::getModuleByTier(int32_t tier, uint32_t index) const {
    for (Module* module : mModules) {
        if (module->getTier() != tier) continue;
        if (index == 0) return module;
        --index;
    }
    return nullptr;
}

Module* Inventory::getModuleByTypeAndTier(int32_t type, int32_t tier) const {
    for (Module* module : mModules)
        if (module->getType() == type && module->getTier() == tier) return module;
    return nullptr;
}

Module* Inventory::getActiveModuleByType(int32_t type) const {
    if (!QUV_CHECK_AS(type >= 0 && type < Module::numTypes, "type < Module::numTypes")) return nullptr;
    for (Module* module : mModules)
        if (module->isActive() && module->getType() == type) return module;
    return nullptr;
}

Module* Inventory::getModuleFromHero(int32_t heroType, uint32_t slot) const {
    if (!QUV_CHECK_AS(heroType >= 0 && heroType < kHeroTypes, "heroType < Hero::numTypes")) return nullptr;
    if (!QUV_CHECK_AS(slot < kHeroSlots, "slotID < Hero::HERO_MODULE_SLOTS_NUM")) return nullptr;
    return mHeroSlots[heroType][slot];
}

bool Inventory::contains(const Module* module) const {
    return module && std::find(mModules.begin(), mModules.end(), module) != mModules.end();
}

bool Inventory::canActivateModule(const Module* module) const {
    if (!contains(module) || module->isActive()) return false;
    if (Module::isForHero(module->getType())) return true;
    const Module* active = getActiveModuleByType(module->getType());
    return !active || canDeactivateModule(active);
}

bool Inventory::canDeactivateModule(const Module* module) const { return contains(module) && module->isActive(); }

void Inventory::addAction(const char* name, const Module& module) const {
    actions::own(name, {actions::Param("module_type", module.getType() + 1),
                        actions::Param("module_tier", module.getTier() + 1)});
}

void Inventory::recalculatePower(const char* group) {
    if (!mStarBase) return;
    mStarBase->recalculatePower(group);
    mStarBase->callScript("onUpdatePower");
}

bool Inventory::activateModule(Module* module) {
    if (!QUV_CHECK_AS(canActivateModule(module), "can")) return false;
    if (Module::isForHero(module->getType())) {
        QUV_LOG_ERROR("hero mudules must bee activate by activateModuleToHero(..) only!\n");
        return false;
    }
    if (Module* active = getActiveModuleByType(module->getType()); active && !deactivateModule(active)) return false;
    module->setActive(true);
    addAction("module_enable", *module);
    if (Module::isForBuilding(module->getType())) recalculatePower("towers");
    return true;
}

bool Inventory::activateModuleToHero(Module* module, int32_t heroType, uint32_t slot) {
    if (!module) return false;
    if (module->getHeroTypeMatching() != heroType) {
        QUV_LOG_ERROR("Can't activate module '%s' , it not suitable for hero '%s'\n",
                      Module::getTypeName(module->getType()), heroTypeName(heroType));
        return false;
    }
    if (module->isActive()) return false;
    if (!QUV_CHECK_AS(heroType >= 0 && heroType < kHeroTypes, "heroType < Hero::numTypes")) return false;
    if (!QUV_CHECK_AS(slot < kHeroSlots, "slotID < Hero::HERO_MODULE_SLOTS_NUM")) return false;
    if (mHeroSlots[heroType][slot]) {
        QUV_LOG_ERROR("hero slot(%d) is not empty for hero '%s', can't activate module name = '%s'\n",
                      static_cast<int>(slot), heroTypeName(heroType), Module::getTypeName(module->getType()));
        return false;
    }
    if (!canActivateModule(module)) {
        QUV_LOG_WARNING("failed activate module('%s') to hero slot(%d)! Hero name is '%s'\n",
                        Module::getTypeName(module->getType()), static_cast<int>(slot), heroTypeName(heroType));
        return false;
    }
    module->setActive(true);
    addAction("module_enable", *module);
    mHeroSlots[heroType][slot] = module;
    recalculatePower("heroes");
    return true;
}

bool Inventory::deactivateModule(Module* module) {
    if (!QUV_CHECK_AS(canDeactivateModule(module), "can")) return false;
    module->setActive(false);
    const int32_t heroType = module->getHeroTypeMatching();
    if (heroType < kHeroTypes) {
        Module** slots = mHeroSlots[heroType];
        Module** held = std::find(slots, slots + kHeroSlots, module);
        if (held != slots + kHeroSlots) *held = nullptr;
    }
    addAction("module_disable", *module);
    if (heroType < kHeroTypes) recalculatePower("heroes");
    else if (Module::isForBuilding(module->getType())) recalculatePower("towers");
    return true;
}

bool Inventory::startUpgrade(int32_t type, int32_t tier) {
    Module* module = getModuleByTypeAndTier(type, tier);
    if (!module || !mStarBase) return false;
    plist::Elem entry = cfg::get(cfg::docModules)
                            .get("upgrade")
                            .get("module_upgrade")
                            .getAt(static_cast<int>(module->getLevel()))
                            .get(Module::getTierName(tier));
    plist::Elem typeElem = entry.get("resource_type");
    const int32_t resource =
        resources::getResourceTypeByName(typeElem.getType() == plist::tString ? typeElem.getString("titan") : "titan");
    plist::Elem amountElem = entry.get("resource_amount");
    const int32_t price = amountElem.getType() == plist::tInt ? amountElem.getInt(0) : 0;
    int32_t stored = 0;
    if (QUV_CHECK_AS(resource >= 0 && resource < resources::numResourceTypes, "resourceType < numResourceTypes"))
        stored = mStarBase->getResource(resource);
    if (price > stored) return false;
    if (!module->startUpgrade()) return false;
    if (price > 0) mStarBase->addResource(resource, -price, false);
    addAction("start_upgrade_module", *module);
    return true;
}

bool Inventory::finishNowUpgrade(int32_t type, int32_t tier) {
    Module* module = getModuleByTypeAndTier(type, tier);
    // Only a running upgrade below the top level is finished: anything else would be a
    // free level.
    if (!module || !mStarBase || !module->canFinishUpgrade()) return false;
    const int64_t left = static_cast<int64_t>(module->getUpgradeTimestamp()) - clock().getServerTimeCurrent();
    const int32_t price = resources::getCrystalsForTime(left >= 1 ? static_cast<int32_t>(left) : 0);
    if (mStarBase->getCrystals() < price) return false;
    module->finishUpgrade();
    mStarBase->addCrystals(-price, "finish now module upgrade");
    addAction("finish_now_upgrade_module", *module);
    return true;
}

bool Inventory::sellModuleParts(int32_t type, int32_t tier) {
    Module* module = getModuleByTypeAndTier(type, tier);
    if (!module || !mStarBase) return false;
    // Counts from the server may be large: the sum is bounded, never wrapped.
    const int64_t sum = static_cast<int64_t>(module->getPartsCount()) * Module::getSalePrice(tier);
    const int32_t amount = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
    const int32_t resource = module->getSellResourceType();
    if (amount > 0 && resource < resources::numResourceTypes) mStarBase->addResource(resource, amount, false);
    module->setPartsCount(0);
    addAction("sell_excess_module_parts", *module);
    return true;
}

bool Inventory::setModulePlayerSeen(int32_t type, int32_t tier) {
    Module* module = getModuleByTypeAndTier(type, tier);
    if (!module) return false;
    if (module->markSeen()) addAction("modules_set_player_see_setup", *module);
    return true;
}

bool Inventory::isModuleUpgrading(int32_t type, int32_t tier) const {
    const Module* module = getModuleByTypeAndTier(type, tier);
    return module && module->isUpgrading();
}

int32_t Inventory::getNumUpgradingModules() {
    mUpgradingModulesCache.clear();
    for (const Module* module : mModules)
        if (module->isUpgrading()) mUpgradingModulesCache.push_back(module->getTier() * 100 + module->getType());
    return static_cast<int32_t>(mUpgradingModulesCache.size());
}

int32_t Inventory::getUpgradingModuleByIndex(int32_t index) const {
    if (!QUV_CHECK_AS(index >= 0 && index < static_cast<int32_t>(mUpgradingModulesCache.size()),
                      "index < (int)mUpgradingModulesCache.size()"))
        return 0;
    return mUpgradingModulesCache[static_cast<size_t>(index)];
}

bool Inventory::isNeedHUDNotification() const {
    for (const Module* module : mModules)
        if (module->getUnseenCount() == module->getPartsCount() + 1) return true;
    if (!mNeedHUDNotification) return false;
    for (const Module* module : mModules)
        if (module->isNeedUpgradeNotification()) return true;
    return false;
}

int32_t Inventory::getHealthBuildingsBonus() const {
    if (!mStarBase) return 0;
    const bool space = mStarBase->getState() == BaseContext::stateSpace;
    const int32_t first = space ? Building::btGenerator_TT_am : 0;
    const int32_t last = space ? Building::btSpaceAmplifyingTower : Building::btHeroPad;
    std::vector<int32_t> types;
    for (int32_t type = first; type <= last; ++type) {
        if (Building::getGroupByBuildingType(type) != Building::bgTower || mStarBase->getBuildingsCount(type) == 0)
            continue;
        const int32_t moduleType = Module::getTypeForBuilding(type);
        if (std::find(types.begin(), types.end(), moduleType) == types.end()) types.push_back(moduleType);
    }
    int32_t bonus = 0;
    for (int32_t moduleType : types) {
        const Module* module = getActiveModuleByType(moduleType);
        if (module && module->hasAttribute(Module::aHealthBuildings))
            bonus += Module::getStatValue("module_stat", Module::aHealthBuildings, module->getTier(),
                                          static_cast<int32_t>(module->getLevel()));
    }
    return bonus;
}

void Inventory::completeUpgrades(int64_t now) {
    // A listener may reload the inventory: walk a copy of the list and skip what went.
    const std::vector<Module*> modules = mModules;
    for (Module* module : modules) {
        if (!contains(module) || !module->isUpgrading() || module->getUpgradeTimestamp() > now) continue;
        module->finishUpgrade();
    }
}

void Inventory::onModuleUpgradeFinished(int32_t type, int32_t tier) {
    if (!mStarBase) return;
    mStarBase->callScript("onModuleUpgradeFinished", {ScriptArg::i(type), ScriptArg::i(tier)});
    if (Module::isForHero(type)) recalculatePower("heroes");
    else if (Module::isForBuilding(type)) recalculatePower("towers");
}

bool Inventory::sendPurchase(const std::string& url, const gs_protocol::KeyValues& params) {
    return mPurchase.start(url, params, [this](const GSResponseInfo& info) {
        if (isCompleted(info)) applyPurchaseAnswer(info.data, info.dataSize);
    });
}

bool Inventory::requestCurrentModules() {
    const bool can =
        mStarBase && mStarBase->getMode() == BaseContext::modeOwn && !isRequestPending() && !isPurchasePending();
    if (!QUV_CHECK_AS(can, "can")) return false;
    return mModulesRequest.start(protocol::starBaseRequestPath("player_modules"), gs_protocol::KeyValues(),
                                 [this](const GSResponseInfo& info) {
                                     if (isCompleted(info)) applyModulesAnswer(info.data, info.dataSize);
                                 });
}

bool Inventory::canBuySupplyPack(const char* pack, bool isModuleTutorial) const {
    if (!mStarBase || mStarBase->getMode() != BaseContext::modeOwn) return false;
    if (isModuleTutorial) return true;
    const int32_t cost = ModulesSupplyPacks::getPackCost(pack);
    if (ModulesSupplyPacks::isPackByCrystals(pack)) return cost > 0 && mStarBase->hasCrystals(cost);
    const int32_t type = ModulesSupplyPacks::getPackCostType(pack);
    return type >= 0 && type < resources::numResourceTypes && cost > 0 && mStarBase->hasResource(type, cost);
}

void Inventory::pay(int32_t cost, const char* resource) {
    if (resource && std::strcmp(resource, "crystals") == 0) mStarBase->addCrystals(-cost, "buy supply pack");
    else mStarBase->addResource(resources::getResourceTypeByName(resource), -cost, false);
}

bool Inventory::buySupplyPack(const char* pack, bool isModuleTutorial) {
    const bool can = canBuySupplyPack(pack, isModuleTutorial) && !isRequestPending() && !isPurchasePending();
    if (!QUV_CHECK_AS(can, "can")) return false;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "pack_name", 9, pack, static_cast<unsigned>(std::strlen(pack)));
    const char* tutorial = isModuleTutorial ? "true" : "false";
    gs_protocol::add(params, "is_module_tutorial", 18, tutorial, static_cast<unsigned>(std::strlen(tutorial)));
    // Captured before the request: forcing the actions out must not change the price.
    const int32_t cost = ModulesSupplyPacks::getPackCost(pack);
    const bool byCrystals = ModulesSupplyPacks::isPackByCrystals(pack);
    const int32_t costType = byCrystals ? 0 : ModulesSupplyPacks::getPackCostType(pack);
    if (!sendPurchase(protocol::starBaseRequestPath("buy_supply_pack"), params)) return false;
    if (!isModuleTutorial) {
        if (byCrystals) mStarBase->addCrystals(-cost, "buy supply pack");
        else mStarBase->addResource(costType, -cost, false);
    }
    return true;
}

bool Inventory::canBuyModule(int32_t cost, const char* resource) const {
    if (!mStarBase) return false;
    if (resource && std::strcmp(resource, "crystals") == 0) return mStarBase->hasCrystals(cost);
    const int32_t type = resources::getResourceTypeByName(resource);
    return type >= 0 && type < resources::numResourceTypes && mStarBase->hasResource(type, cost);
}

bool Inventory::buyModuleForResource(int32_t cost, const char* resource, const char* request,
                                     const gs_protocol::KeyValues& params) {
    // A second purchase while one is pending would pay again and drop the first answer.
    const bool can = canBuyModule(cost, resource) && !isPurchasePending();
    if (!QUV_CHECK_AS(can, "can")) return false;
    if (!sendPurchase(protocol::starBaseRequestPath(request), params)) return false;
    pay(cost, resource);
    return true;
}

bool Inventory::buyModule(const char* instanceName, int32_t count, int32_t cost, const char* resource) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "instance_name", instanceName ? instanceName : "");
    gs_protocol::addInt32(params, "count", count);
    return buyModuleForResource(cost, resource, "buy_module", params);
}

bool Inventory::buyRandomModule(int32_t safeId, int32_t cost, const char* resource) {
    return buyModuleForResource(cost, resource, "buy_random_module", randomModuleParams(false, safeId, 0));
}

bool Inventory::buyFreeRandomModule() {
    if (!mStarBase) return false;
    // The pending purchase's answer must not be dropped; the summons stay for the next try.
    if (!QUV_CHECK_AS(!isPurchasePending(), "can")) return false;
    const int32_t used = mFreeModulesNum > 0 ? mFreeModulesNum : 0;
    if (!sendPurchase(protocol::starBaseRequestPath("buy_random_module"), randomModuleParams(true, 0, used)))
        return false;
    mFreeModulesNum -= used;
    return true;
}

bool Inventory::buyModuleFree() {
    if (!QUV_CHECK_AS(canBuyModuleFree(), "can")) return false;
    return buyFreeRandomModule();
}

bool Inventory::canBuyModuleAds() const {
    if (!mAdSummonEnabled) return false;
    if (mPayer && !mAdSummonEnabledForPayers) return false;
    return canBuyModuleFree();
}

bool Inventory::buyModuleAds() {
    if (!QUV_CHECK_AS(canBuyModuleAds(), "can")) return false;
    return buyFreeRandomModule();
}

void Inventory::loadSummons(const game_logic::modules::ModulesSummon& info, int64_t now) {
    plist::Elem modules = cfg::get(cfg::docModules);
    int32_t period = cfg::parseDuration(modules.get("free_modules_timer").getString("1d"));
    // A period under a second would never catch up with the clock.
    if (period < 1) period = 1;
    int64_t next = info.free_summons().reset_time();
    if (next <= now) next += ((now - next) / period + 1) * period;
    mNextFreeTime = static_cast<uint32_t>(next);
    mSecondsToFree = static_cast<float>(next - now);
    mFreeModulesNum = modules.get("free_modules_num").getInt(1) - static_cast<int32_t>(info.free_summons().count());
}

void Inventory::updateFreeSummons(float x, int64_t now) {
    mSecondsToFree -= x;
    if (mSecondsToFree > 0) return;
    plist::Elem modules = cfg::get(cfg::docModules);
    mFreeModulesNum = modules.get("free_modules_num").getInt(1);
    int32_t period = cfg::parseDuration(modules.get("free_modules_timer").getString("1d"));
    if (period < 1) period = 1;
    mNextFreeTime += static_cast<uint32_t>(period);
    mSecondsToFree = static_cast<float>(static_cast<int64_t>(mNextFreeTime) - now);
}

bool Inventory::validSlotIndex(int32_t index) const {
    return QUV_CHECK_AS(index >= 0 && index < getBoughtSupplyPackSlotsNum(),
                        "index >= 0 && index < getBoughtSupplyPackSlotsNum()");
}

int32_t Inventory::getSupplyPackSlotType(int32_t index) const {
    if (!validSlotIndex(index)) return ModulesSupplyPacks::numSlotTypes;
    return mLastBoughtSupplyPackSlots[static_cast<size_t>(index)].type;
}

Module* Inventory::getSupplyPackSlotModule(int32_t index) const {
    if (!validSlotIndex(index)) return nullptr;
    const BoughtSlot& slot = mLastBoughtSupplyPackSlots[static_cast<size_t>(index)];
    if (!QUV_CHECK_AS(slot.type == ModulesSupplyPacks::stModule,
                      "mLastBoughtSupplyPackSlots[index].type == ModulesSupplyPacks::SlotType::stModule"))
        return nullptr;
    return getModuleByTypeAndTier(slot.moduleType, slot.moduleTier);
}

int32_t Inventory::getSupplyPackSlotHeroCardsType(int32_t index) const {
    if (!validSlotIndex(index)) return kHeroTypes;
    const BoughtSlot& slot = mLastBoughtSupplyPackSlots[static_cast<size_t>(index)];
    if (!QUV_CHECK_AS(slot.type == ModulesSupplyPacks::stHeroCards,
                      "mLastBoughtSupplyPackSlots[index].type == ModulesSupplyPacks::SlotType::stHeroCards"))
        return kHeroTypes;
    return slot.heroType;
}

int32_t Inventory::getSupplyPackSlotHeroCardsCount(int32_t index) const {
    if (!validSlotIndex(index)) return 0;
    const BoughtSlot& slot = mLastBoughtSupplyPackSlots[static_cast<size_t>(index)];
    if (!QUV_CHECK_AS(slot.type == ModulesSupplyPacks::stHeroCards,
                      "mLastBoughtSupplyPackSlots[index].type == ModulesSupplyPacks::SlotType::stHeroCards"))
        return 0;
    return slot.heroCardCount;
}

int32_t Inventory::getModulePackItemGuaranteeTier(int32_t tier, int32_t itemIndex) {
    if (!QUV_CHECK_AS(tier >= 0 && tier < Module::numTiers, "tier < numTiers")) return Module::numTiers;
    plist::Elem list = cfg::get(cfg::docModules).get("chests_content").get(Module::getTierName(tier));
    CFG_CHECK_VALID(list, "tierElem.isValid()");
    const int count = list.isContainer() ? list.getNumElems() : 0;
    if (!QUV_CHECK_AS(itemIndex >= 0 && itemIndex < count,
                      "itemIndex >= 0 && itemIndex < (int)tierElem.getNumElems()")) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"No guarantee tiers in module pack!!!\"");
        return Module::numTiers;
    }
    plist::Elem item = list.getAt(itemIndex);
    for (int32_t t = Module::tSimple; t < Module::numTiers; ++t) {
        plist::Elem value = item.get(Module::getTierName(t));
        if (value.getType() == plist::tInt && value.getInt(0) > 0) return t;
    }
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"No guarantee tiers in module pack!!!\"");
    return Module::numTiers;
}

bool Inventory::applyModulesAnswer(const void* data, uint32_t size) {
    game_logic::modules::PlayerModules answer;
    bool success = answer.ParseFromArray(data, static_cast<int>(size));
    if (success) {
        success = load(&answer);
        if (mStarBase) mStarBase->getArtifactList().load(answer);
    }
    QUV_CHECK_AS(success, "success");
    if (mStarBase) mStarBase->callScript("onModuleInventoryUpdated", {ScriptArg::b(success)});
    return success;
}

bool Inventory::applyPurchaseAnswer(const void* data, uint32_t size) {
    game_logic::modules::BuySupplyPackResponse answer;
    const bool parsed = answer.ParseFromArray(data, static_cast<int>(size));
    bool success = parsed && load(&answer.player_modules());
    if (parsed) {
        mLastBoughtSupplyPackSlots.clear();
        for (const auto& record : answer.content().slots()) {
            BoughtSlot slot;
            if (record.has_module()) {
                Module probe;
                probe.load(&record.module());
                slot.type = ModulesSupplyPacks::stModule;
                slot.moduleType = probe.getType();
                slot.moduleTier = probe.getTier();
            } else if (record.has_hero_cards()) {
                slot.type = ModulesSupplyPacks::stHeroCards;
                const int32_t wire = static_cast<int32_t>(record.hero_cards().hero_type());
                slot.heroType = wire >= 1 && wire <= kHeroTypes ? wire - 1 : kHeroTypes;
                QUV_ASSERT_AS(slot.heroType != kHeroTypes, "!\"Unknown hero type from proto!\"");
                slot.heroCardCount = static_cast<int32_t>(record.hero_cards().count());
            } else {
                continue;
            }
            mLastBoughtSupplyPackSlots.push_back(slot);
        }
    }
    QUV_CHECK_AS(success, "success");
    if (mStarBase) mStarBase->callScript("onModuleInventoryUpdated", {ScriptArg::b(success)});
    return success;
}

}  // namespace gameAPI
