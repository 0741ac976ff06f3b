// The mercenaries' cooldowns, and what the research, production and special parts of
// the base read of a star-base answer.
#include "core/prerequisites.h"
#include "profile_data.pb.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/StarBaseDeveloper.h"
#include "sources/gameAPI/logic/StarBaseEditor.h"
#include "sources/gameAPI/logic/buildings/military/MilitaryBuildings.h"
#include "sources/gameAPI/logic/buildings/military/StarPort.h"
#include "sources/gameAPI/logic/buildings/production/Production.h"

namespace gameAPI {

bool StarBase::hasMercenaryBuildings() const {
    for (int32_t type : {Building::btShellSquadron, Building::btAtomicCavalry, Building::btTechForceZeta,
                         Building::btHelicopterPlatform})
        if (!mBuildings[type].empty()) return true;
    return false;
}

void StarBase::finishMercenariesCooldowns() {
    for (Building* port : mBuildings[Building::btStarPort]) static_cast<StarPort*>(port)->finishMercenariesCooldown();
}

void StarBase::loadSpecialParts(const game_logic::profile_data::ProfileData& profile) {
    mDeveloper->load(profile);

    if (mMode == modeEditor) {
        mEditor = std::make_unique<StarBaseEditor>();
        const auto& preset = profile.star_base_presets_size() > 0
                                 ? profile.star_base_presets(0)
                                 : game_logic::profile_data::StarBasePreset::default_instance();
        mEditor->load(profile.star_base().builds(), profile.star_base().decorations(), preset);
    }

    if (!mBuildings[Building::btCorporateHQ].empty()) {
        CorporateHQ* hq = static_cast<CorporateHQ*>(mBuildings[Building::btCorporateHQ].front());
        for (const auto& unit : profile.corporation_reinforcements())
            hq->addReinforcement(static_cast<int32_t>(unit.unit_type()) - 1, static_cast<int32_t>(unit.level()),
                                 static_cast<int32_t>(unit.count()));
    }

    if (mMode == modeOwn) {
        gNextProductionStarPort = nullptr;
        for (Building* port : mBuildings[Building::btStarPort])
            static_cast<StarPort*>(port)->getUnitProducer()->recalcProductionTime();
        const auto& record = profile.star_base();
        if (record.has_production_star_port_uid()) {
            Building* port = findBuilding(static_cast<int32_t>(record.production_star_port_uid()));
            if (port && port->getBuildingType() == Building::btStarPort) {
                ProductionProcess* process = static_cast<StarPort*>(port)->getUnitProducer()->getProcess();
                if (process && !process->isProductionInProgress()) process->startProduction();
            }
        }
    }
}

}  // namespace gameAPI
