// The replay of an applied offer's sync actions on the base: the client takes the
// server's changes without reloading the profile.

#include <algorithm>
#include <climits>
#include <vector>

#include "builds.pb.h"
#include "core/quv_log.h"
#include "modules.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "resources.pb.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/Clock.h"
#include "sources/gameAPI/logic/StarBaseView.h"
#include "sources/gameAPI/logic/army/ArmyInfo.h"
#include "sources/gameAPI/logic/army/Heroes.h"
#include "sources/gameAPI/logic/army/Inventory.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/research/ResearchBuilding.h"
#include "sources/gameAPI/logic/drones/Drones.h"
#include "sources/gameAPI/logic/garbage/Garbage.h"
#include "sources/gameAPI/logic/player/PlayerInfo.h"
#include "sources/gameAPI/logic/processes/Process.h"
#include "sources/gameAPI/logic/quests/Quest.h"
#include "sources/gameAPI/logic/quests/QuestList.h"
#include "sources/gameAPI/logic/shop/PremiumAdvisor.h"
#include "sources/gameAPI/logic/special_offers/SpecialOffers.h"
#include "sources/gameAPI/logic/surfaces/Surfaces.h"
#include "special_offers.pb.h"

namespace gameAPI {

namespace so = game_logic::special_offers;

namespace {

// Whether the graphics of a building type at a level are loaded; a script that cannot
// tell counts as "no", which restarts the game after the list.
bool hasResourcesForBuilding(BaseContext& base, int32_t type, int32_t level) {
    ScriptResult result;
    if (!base.callScriptFunction("hasResourcesForBuilding", result,
                                 {ScriptArg::t(Building::getTypeName(type)), ScriptArg::i(level)}))
        return false;
    return result.kind == ScriptResult::kBool && result.boolean;
}

struct Replay {
    BaseContext& base;
    bool applied = false;
    bool restart = false;

    void report(int32_t type, int32_t a, int32_t b, int32_t c) {
        applied = true;
        base.callScript("onOfferRewardAction", {ScriptArg::i(type), ScriptArg::i(a), ScriptArg::i(b), ScriptArg::i(c)});
    }

    // Antimatter and resource counts change only on the own base; the developer's base
    // skips them quietly.
    bool canChangeResources() {
        if (base.isDeveloper()) return false;
        return QUV_CHECK_AS(base.canChange(), "canChange()");
    }

    void addBuilding(const so::SyncAction& a) {
        if (!a.has_build()) return;
        Building* building = base.addBuildingFromRecord(a.build());
        if (!building) return;
        BaseObjectUID::setUIDCounter(BaseObjectUID::getUIDCounter() + 1);
        const int32_t uid = building->getUID();
        if (hasResourcesForBuilding(base, building->getBuildingType(), building->getLevel())) {
            base.getView().createBuildingObject(*building);
            base.callScript("onBuildingCreated", {ScriptArg::i(uid)});
        } else {
            restart = true;
        }
        report(SpecialOffers::satBuildAdd, uid, -1, -1);
    }

    void upgradeBuilding(const so::SyncAction& a) {
        const uint32_t uid = a.build().id();
        Building* building =
            uid <= static_cast<uint32_t>(INT_MAX) ? base.findBuilding(static_cast<int32_t>(uid)) : nullptr;
        if (!building) return;
        // The server's level holds: a running upgrade ends now.
        if (Process* process = building->getUpgradeProcess(); process && !process->isFinished()) process->finishNow();
        building->setLevel(static_cast<int32_t>(a.build().level()));
        if (hasResourcesForBuilding(base, building->getBuildingType(), building->getLevel()))
            base.callScript("onBuildingApiUpdatedFromOffer", {ScriptArg::i(building->getUID())});
        else
            restart = true;
        report(SpecialOffers::satBuildUpgrade, building->getUID(), -1, -1);
    }

    void removeGarbage(const so::SyncAction& a) {
        auto& list = base.garbageList();
        for (unsigned i = 0; i < list.size(); ++i) {
            Garbage* garbage = list[i];
            if (static_cast<uint32_t>(garbage->getUID()) != a.garbage_uid()) continue;
            base.callScript("onGarbageRemoved", {ScriptArg::i(garbage->getUID())});
            delete garbage;
            break;
        }
        report(SpecialOffers::satRemoveGarbage, -1, -1, -1);
    }

    void addModule(const so::SyncAction& a) {
        const int32_t type = static_cast<int32_t>(a.module().type()) - 1;
        QUV_CHECK_AS(type <= 34, "moduleType < numTypes");
        const int32_t tier = static_cast<int32_t>(a.module().tier()) - 1;
        QUV_CHECK_AS(tier <= 2, "moduleTier < numTiers");
        report(SpecialOffers::satModuleAdd, type, tier, static_cast<int32_t>(a.module().level()));
    }

    void takeUpTo(int32_t type, int64_t amount) {
        const int32_t taken = static_cast<int32_t>(std::min<int64_t>(amount, base.getResource(type)));
        if (taken > 0) base.takeResourceFromStorages(type, taken);
    }

    void addAntimatter(int32_t count) {
        if (canChangeResources()) {
            if (count > 0) base.addResourceToStorages(resources::rtAntimatter, count, true);
            // The storages give what they hold: the server's count is not checked against ours.
            else if (count < 0)
                takeUpTo(resources::rtAntimatter, -static_cast<int64_t>(count));
        }
        base.callScript("onChangeResourcesCount");
        report(SpecialOffers::satAntimatterAdd, count, -1, -1);
    }

    void addCrystals(int32_t count, const char* reason, int32_t type) {
        base.addCrystals(count, reason);
        base.callScript("onChangeResourcesCount");
        report(type, count, -1, -1);
    }

    void setResources(const so::SyncAction& a) {
        const int32_t type = SpecialOffers::gameResourceOfProto(a.resource().type());
        const int32_t count = static_cast<int32_t>(a.resource().count());
        if ((type == resources::rtTitan || type == resources::rtEnergy) && canChangeResources()) {
            const int64_t delta = static_cast<int64_t>(count) - base.getResource(type);
            if (delta > 0)
                base.addResourceToStorages(type, static_cast<int32_t>(std::min<int64_t>(delta, INT_MAX)), false);
            else if (delta < 0)
                takeUpTo(type, -delta);
        }
        base.callScript("onChangeResourcesCount");
        report(SpecialOffers::satSetResourcesCount, type, count, -1);
    }

    void addReinforcement(int32_t count) {
        if (QUV_CHECK_AS(base.getMode() == BaseContext::modeOwn,
                         "mStarBase && mStarBase->getMode() == StarBase::modeOwn")) {
            const int64_t value = static_cast<int64_t>(base.getPlayerInfo().getForceUnitCounter()) + count;
            if (QUV_CHECK_AS(value >= 0, "v >= 0"))
                base.getPlayerInfoPtr()->setForceUnitCounter(static_cast<int32_t>(std::min<int64_t>(value, INT_MAX)));
        }
        report(SpecialOffers::satReinforcementAdd, count, -1, -1);
    }

    void extendPremiumAdvisor(const so::SyncAction& a) {
        const int64_t left = static_cast<int64_t>(a.premium_advisor_end_timestamp()) - clock().getServerTimeCurrent();
        const auto seconds = static_cast<int32_t>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
        if (base.getPremiumAdvisor().hireFor(seconds))
            report(SpecialOffers::satEnabledOrExtendPremiumAdvisor, seconds, -1, -1);
    }

    StarPort* findStarPort(const so::SyncAction& a) {
        const uint32_t uid = a.build().id();
        Building* building =
            uid <= static_cast<uint32_t>(INT_MAX) ? base.findBuilding(static_cast<int32_t>(uid)) : nullptr;
        if (building && building->getBuildingType() == Building::btStarPort) return static_cast<StarPort*>(building);
        QUV_LOG_WARNING("applyActions(): Bad building.\n");
        return nullptr;
    }

    void addStarShip(const so::SyncAction& a) {
        StarPort* port = findStarPort(a);
        if (!port) return;
        if (!port->addShip()) {
            QUV_LOG_ERROR("applyActions(): Error in add ship.\n");
            return;
        }
        report(SpecialOffers::satStarShipAdd, port->getUID(), -1, -1);
    }

    void upgradeStarShip(const so::SyncAction& a) {
        StarPort* port = findStarPort(a);
        if (!port) return;
        const int32_t index = static_cast<int32_t>(std::min<uint32_t>(a.ship_index(), INT_MAX)) - 1;
        const auto level = static_cast<int32_t>(std::min<uint32_t>(a.ship_level(), INT_MAX));
        // A running upgrade ends first (paid as a finish now); the server's level holds either way.
        const bool known = QUV_CHECK_AS(index >= 0 && index < port->getNumShips(), "(uint)index < mShips.size()");
        if (!known || (port->isShipUpgrading(index) && !port->finishShipUpgradeNow(index)))
            QUV_LOG_ERROR("applyActions(): Error in finish ship upgrade: index = %d, level = %d.\n", index, level);
        if (!port->setShipLevel(index, level)) {
            QUV_LOG_ERROR("applyActions(): Error in set ship level: index = %d, level = %d.\n", index, level);
            return;
        }
        report(SpecialOffers::satStarShipUpgrade, port->getUID(), -1, -1);
    }

    void upgradeUnit(const so::SyncAction& a) {
        const int32_t unitType = static_cast<int32_t>(a.unit_type()) - 1;
        if (!QUV_CHECK_AS(unitType >= 0 && unitType < ResearchBuilding::kNumTypes, "unitType < numUnitTypes")) return;
        const int32_t level = static_cast<int32_t>(std::min<uint32_t>(a.unit_level(), INT_MAX));
        const int32_t buildingType = units::getResearcherType(unitType, level);
        if (buildingType >= Building::numBuildingTypes) {
            QUV_LOG_ERROR("applyActions(): Error in upgrade unit: building type =  %d.\n", Building::numBuildingTypes);
            return;
        }
        const bool researcher = buildingType == Building::btAcademy || buildingType == Building::btMachineShop ||
                                buildingType == Building::btHeavyVehicleFactory;
        QUV_CHECK_AS(researcher,
                     "buildingType == Building::btAcademy || buildingType == Building::btMachineShop || "
                     "buildingType == Building::btHeavyVehicleFactory");
        const std::vector<Building*>& candidates =
            researcher ? base.getBuildings(buildingType) : std::vector<Building*>();
        auto* building = candidates.empty() ? nullptr : static_cast<ResearchBuilding*>(candidates.front());
        if (!building) {
            QUV_LOG_ERROR("applyActions(): Cannot create BaseUnitResearch.\n");
            return;
        }
        if (!building->setLevelOf(unitType, level)) {
            QUV_LOG_ERROR("applyActions(): Error in upgrade unit: type =  %d, level = %d.\n", unitType, level);
            return;
        }
        base.getQuestList().onAction(Quest::atUnitResearch);
        if (building->isResearching() && building->canFinishResearch()) {
            const int32_t price = building->getNumCrystalsForFinishResearch();
            if (price >= 0 && price <= base.getCrystals()) building->finishResearch(false);
        }
        report(SpecialOffers::satUnitUpgrade, unitType, level, -1);
    }

    void apply(const so::SyncAction& a) {
        const int32_t proto = static_cast<int32_t>(a.type());
        const int32_t type = proto - 1;
        const auto count = static_cast<int32_t>(a.count());
        if (base.isEventOwnMode()) {
            if (type == SpecialOffers::satCrystalsAdd) addCrystals(count, "new special offer", type);
            return;
        }
        switch (type) {
            case SpecialOffers::satBuildAdd:
                addBuilding(a);
                return;
            case SpecialOffers::satBuildUpgrade:
                upgradeBuilding(a);
                return;
            case SpecialOffers::satRemoveGarbage:
                removeGarbage(a);
                return;
            case SpecialOffers::satModuleAdd:
                addModule(a);
                return;
            case SpecialOffers::satModuleUpdate:
                base.getInventory().requestCurrentModules();
                report(type, -1, -1, -1);
                return;
            case SpecialOffers::satAntimatterAdd:
                addAntimatter(count);
                return;
            case SpecialOffers::satCrystalsAdd:
                addCrystals(count, "new special offer", type);
                return;
            case SpecialOffers::satReinforcementAdd:
                addReinforcement(count);
                return;
            case SpecialOffers::satSetResourcesCount:
                setResources(a);
                return;
            case SpecialOffers::satError:
                QUV_LOG_ERROR("applyActions(): SyncAction with error '%s'.\n", a.error().c_str());
                report(type, -1, -1, -1);
                return;
            case SpecialOffers::satCrystalsJeckpotAdd:
                addCrystals(count, "new special offer jeckpot", type);
                return;
            case SpecialOffers::satAdditionalDrone:
                base.getCurrentDrones().addAdditionalDron(
                    static_cast<int32_t>(std::min<uint32_t>(a.drone_end_timestamp(), INT_MAX)),
                    static_cast<int32_t>(std::min<uint32_t>(a.drone_uid(), INT_MAX)));
                report(type, -1, -1, -1);
                return;
            case SpecialOffers::satHeroCards: {
                const int32_t hero = static_cast<int32_t>(a.hero_type());
                QUV_CHECK_AS(hero <= 3, "!\"Unknown hero type from proto!\"");
                if (hero >= 1 && hero <= 3)
                    base.getHeroesInventory().addHeroCards(
                        hero - 1, static_cast<int32_t>(std::min<uint32_t>(a.hero_cards_count(), INT_MAX)));
                report(type, -1, -1, -1);
                return;
            }
            case SpecialOffers::satSurfaceBought:
                if (a.surface_index() <= 5) base.getSurfaces().markPurchased(static_cast<int32_t>(a.surface_index()));
                return;
            case SpecialOffers::satUnitUpgrade:
                upgradeUnit(a);
                return;
            case SpecialOffers::satEnabledOrExtendPremiumAdvisor:
                extendPremiumAdvisor(a);
                return;
            case SpecialOffers::satStarShipAdd:
                addStarShip(a);
                return;
            case SpecialOffers::satStarShipUpgrade:
                upgradeStarShip(a);
                return;
            default:
                QUV_CHECK_AS(proto <= SpecialOffers::numSyncActionTypes, "syncActionType < numSyncActionTypes");
                QUV_LOG_ERROR("applyActions(): unknown action '%d'.\n", type);
                return;
        }
    }
};

}  // namespace

void SpecialOffers::applyActions(BaseContext& base, const so::SyncActions& actions) {
    Replay replay{base};
    for (const so::SyncAction& action : actions.actions()) replay.apply(action);
    if (!replay.applied)
        base.callScript("onOfferRewardAction",
                        {ScriptArg::i(numSyncActionTypes), ScriptArg::i(-1), ScriptArg::i(-1), ScriptArg::i(-1)});
    if (replay.restart) scheduleGameRestart();
}

}  // namespace gameAPI
