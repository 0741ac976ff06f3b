#include "sources/gameAPI/logic/shop/ResourceWS.h"

#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/StarBase.h"
#include "sources/gameAPI/logic/buildings/Building.h"

namespace gameAPI {

void ResourceWS::load(const google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage>& list) {
    for (const auto& record : list) {
        const int32_t protoRT = record.type();
        if (!QUV_CHECK((int)protoRT > 0)) continue;
        const int32_t rt = protoRT - 1;
        if (!QUV_CHECK(rt < numResourceWSTypes)) continue;
        add(rt, record.count());
    }
}

ResourceWS::Item* ResourceWS::find(int32_t type) {
    for (Item& item : mItems)
        if (item.type == type) return &item;
    return nullptr;
}

void ResourceWS::add(int32_t type, uint32_t count) {
    Item* item = find(type);
    if (item) item->count += count;
    else mItems.push_back({type, count});
    if (mStarBase) mStarBase->callScript("onChangeResourcesCount");
}

bool ResourceWS::spend(int32_t type, uint32_t count) {
    Item* item = find(type);
    if (!QUV_CHECK_AS(item, "it != mResources.end()")) return false;
    const uint32_t mCount = item->count;
    if (!QUV_CHECK(mCount >= count)) return false;
    item->count -= count;
    return true;
}

uint32_t ResourceWS::getCount(int32_t type) const {
    for (const Item& item : mItems)
        if (item.type == type) return item.count;
    return 0;
}

int32_t ResourceWS::getCardTypeForBuilding(int32_t buildingType) {
    switch (Building::getBaseBuildingType(buildingType)) {
        case Building::btHeadquarters:
        case Building::btSpaceHeadquarters: return 0;
        case Building::btTitanMine: return 1;
        case Building::btEnergyGenerator: return 2;
        case Building::btTitanStorage: return 3;
        case Building::btEnergyStorage: return 4;
        case Building::btCommandCenter:
        case Building::btSpaceCommandCenter: return 5;
        case Building::btStarPort: return 6;
        case Building::btAcademy:
        case Building::btSpaceAcademy: return 7;
        case Building::btMachineShop:
        case Building::btSpaceMachineShop: return 8;
        case Building::btHeavyVehicleFactory:
        case Building::btSpaceHeavyVehicleFactory: return 9;
        case Building::btExperimentalLab: return 10;
        case Building::btCorporateHQ: return 11;
        case Building::btGattlingTower:
        case Building::btSpaceGattlingTower: return 12;
        case Building::btRocketLauncher:
        case Building::btSpaceRocketLauncher: return 13;
        case Building::btMultiRocket:
        case Building::btSpaceMultiRocket: return 14;
        case Building::btAntiAircraftTower:
        case Building::btSpaceAntiAircraftTower: return 15;
        case Building::btTeslaTower:
        case Building::btSpaceTeslaTower: return 16;
        case Building::btPlasmaTower:
        case Building::btSpacePlasmaTower: return 17;
        case Building::btWall:
        case Building::btSpaceWall: return 18;
        case Building::btAmplifyingTower:
        case Building::btSpaceAmplifyingTower: return 19;
        case Building::btTechCenter:
        case Building::btSpaceTechCenter: return 20;
        case Building::btHeroPad:
        case Building::btSpaceHeroPad: return 21;
        case Building::btSpaceShuttle: return 35;
        case Building::btGenerator_TT_am: return 36;
        case Building::btGenerator_TE_am: return 37;
        case Building::btAntimatterStorage: return 38;
        default: return numResourceWSTypes;
    }
}

int32_t ResourceWS::getCardTypeForUnit(int32_t unitType) {
    return unitType >= 0 && unitType < 10 ? 25 + unitType : numResourceWSTypes;
}

int32_t ResourceWS::getCardTypeForTech(int32_t techType) {
    return techType >= 0 && techType < 10 ? 41 + techType : numResourceWSTypes;
}

namespace {
constexpr const char* kResourceWSNames[ResourceWS::numResourceWSTypes] = {
    "headquarters_card", "titanmine_card", "energy_generator_card", "titan_storage_card", "energy_storage_card",
    "command_center_card", "star_port_card", "academy_card", "machine_shop_card", "heavy_vehicle_factory_card",
    "experimental_lab_card", "corporatehq_card", "gattling_tower_card", "rocket_launcher_card", "multi_rocket_card",
    "antiaircraft_tower_card", "tesla_tower_card", "plasma_tower_card", "wall_card", "amplifying_tower_card",
    "tech_facility_card", "hero_pad_card", "tank_card", "killer_card", "healer_card", "space_marine_card",
    "grenadiers_card", "raiders_card", "light_robots_card", "robotic_mines_card", "helicopter_card", "buggy_card",
    "protoplasm_emitters_card", "battle_cruisers_card", "heavy_robots_card", "space_shuttle_card",
    "space_sb_antimatter_generator_tt_card", "space_sb_antimatter_generator_te_card",
    "space_sb_antimatter_storage_card", "red_credits", "blue_credits", "rocket_strike_card", "kinetic_armor_card",
    "earthquake_card", "fury_card", "emp_strike_card", "nano_heal_card", "teleport_card", "energy_shield_card",
    "durty_bomb_card", "hacking_card", "vip_exp", "duel_ticket", "heart", "heart_event",
};
}  // namespace

const char* ResourceWS::getResourceTypeNameWS(int32_t type) {
    if (type < 0 || type >= numResourceWSTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "rt < numResourceWSTypes");
        return "";
    }
    return kResourceWSNames[type];
}

int32_t ResourceWS::getResourceTypeByNameWS(const char* name) {
    if (!name || !*name) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "name && *name");
        return numResourceWSTypes;
    }
    for (int32_t type = 0; type < numResourceWSTypes; ++type)
        if (std::strcmp(kResourceWSNames[type], name) == 0) return type;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown resource name!\"");
    return numResourceWSTypes;
}

}  // namespace gameAPI
