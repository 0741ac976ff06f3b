#include "sources/gameAPI/logic/shop/ResourceWS.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/BaseContext.h"
#include "sources/gameAPI/logic/army/Vip.h"
#include "sources/gameAPI/logic/buildings/Building.h"
#include "sources/gameAPI/logic/configs.h"

namespace gameAPI {

int32_t ResourceWS::fromWire(int32_t protoRT) {
    if (protoRT <= 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "(int)protoRT > 0");
        QUV_ASSERT_AT(__FILE__, __LINE__, "rt < ResourceType::numResourceWSTypes");
        return numResourceWSTypes;
    }
    if (!QUV_CHECK_AS(protoRT - 1 < numResourceWSTypes, "rt < ResourceType::numResourceWSTypes"))
        return numResourceWSTypes;
    return protoRT - 1;
}

int32_t ResourceWS::typeOf(const game_logic::resources::ResourceWithoutStorage& record) {
    return fromWire(record.has_type() ? record.type() : 0);
}

void ResourceWS::load(const google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage>& list) {
    for (const auto& record : list) {
        const int32_t rt = typeOf(record);
        if (rt != numResourceWSTypes) add(rt, record.count());
    }
}

ResourceWS::Item* ResourceWS::find(int32_t type) {
    for (Item& item : mItems)
        if (item.type == type) return &item;
    return nullptr;
}

void ResourceWS::add(int32_t type, int32_t count) {
    const bool valid = type >= 0 && type < numResourceWSTypes;
    if (!QUV_CHECK_AS(valid, "type != ResourceWS::ResourceType::numResourceWSTypes")) return;
    Item* item = find(type);
    if (item)
        item->count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{item->count} + count, INT32_MIN, INT32_MAX));
    else mItems.push_back({type, count});
    if (mStarBase) mStarBase->callScript("onChangeResourcesCount");
}

bool ResourceWS::spend(int32_t type, int32_t count) {
    Item* item = find(type);
    if (!QUV_CHECK_AS(item, "it != mResources.end()")) return false;
    // A negative take would be a hidden gift.
    if (!QUV_CHECK(count >= 0)) return false;
    const int32_t mCount = item->count;
    if (!QUV_CHECK(mCount >= count)) return false;
    item->count -= count;
    return true;
}

int32_t ResourceWS::getCount(int32_t type) const {
    for (const Item& item : mItems)
        if (item.type == type) return item.count;
    return 0;
}

void ResourceWS::grant(int32_t type, uint32_t count) {
    if (type == rwsVipExp && mStarBase) mStarBase->getVip().addExp(count);
    if (type == rwsDuelTicket) {
        const int32_t maxTickets = cfg::get(cfg::docPvpDuel).get("max_tickets").getInt(0);
        const int64_t held = getCount(type);
        if (maxTickets > 0 && held + count > maxTickets)
            count = held > maxTickets ? 0 : static_cast<uint32_t>(maxTickets - held);
    }
    add(type, static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
}

void ResourceWS::spendAndTell(int32_t type, uint32_t count) {
    spend(type, static_cast<int32_t>(count));
    if (mStarBase) mStarBase->callScript("onChangeResourcesCount");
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
    return unitType >= 0 && unitType < kNoUnit ? SPACE_MARINE_CARD + unitType : numResourceWSTypes;
}

int32_t ResourceWS::getCardTypeForHero(int32_t heroType) {
    return heroType >= 0 && heroType < kNoHero ? TANK_CARD + heroType : numResourceWSTypes;
}

int32_t ResourceWS::getCardTypeForTech(int32_t techType) {
    return techType >= 0 && techType < kNoTech ? ROCKET_STRIKE_CARD + techType : numResourceWSTypes;
}

int32_t ResourceWS::getResourceGroup(int32_t type) {
    if (type < 0 || type >= numResourceWSTypes) return numResourceGroups;
    if (type < TANK_CARD) return CARD_BUILDING;
    if (type < SPACE_MARINE_CARD) return CARD_HERO;
    if (type < SPACE_SHUTTLE_CARD) return CARD_UNIT;
    if (type < RED_CREDITS) return CARD_BUILDING;
    if (type < ROCKET_STRIKE_CARD) return CREDITS;
    if (type < VIP_EXP) return CARD_TECH;
    if (type == VIP_EXP) return VIP_GROUP;
    if (type == DUEL_TICKET) return DUEL_GROUP;
    return HEARTS_GROUP;
}

int32_t ResourceWS::getBuildingType(int32_t cardType) {
    // The ground building of each building card, in card order (0..21, then 35..38).
    static constexpr int32_t kGround[] = {
        Building::btHeadquarters,    Building::btTitanMine,         Building::btEnergyGenerator,
        Building::btTitanStorage,    Building::btEnergyStorage,     Building::btCommandCenter,
        Building::btStarPort,        Building::btAcademy,           Building::btMachineShop,
        Building::btHeavyVehicleFactory, Building::btExperimentalLab, Building::btCorporateHQ,
        Building::btGattlingTower,   Building::btRocketLauncher,    Building::btMultiRocket,
        Building::btAntiAircraftTower, Building::btTeslaTower,      Building::btPlasmaTower,
        Building::btWall,            Building::btAmplifyingTower,   Building::btTechCenter,
        Building::btHeroPad,         Building::btSpaceShuttle,      Building::btGenerator_TT_am,
        Building::btGenerator_TE_am, Building::btAntimatterStorage,
    };
    if (getResourceGroup(cardType) != CARD_BUILDING) return Building::numBuildingTypes;
    return kGround[cardType < TANK_CARD ? cardType : cardType - SPACE_SHUTTLE_CARD + TANK_CARD];
}

int32_t ResourceWS::getUnitType(int32_t cardType) {
    return getResourceGroup(cardType) == CARD_UNIT ? cardType - SPACE_MARINE_CARD : kNoUnit;
}

int32_t ResourceWS::getHeroType(int32_t cardType) {
    return getResourceGroup(cardType) == CARD_HERO ? cardType - TANK_CARD : kNoHero;
}

int32_t ResourceWS::getTechType(int32_t cardType) {
    return getResourceGroup(cardType) == CARD_TECH ? cardType - ROCKET_STRIKE_CARD : kNoTech;
}

namespace {
#define QUV_RESOURCE_WS_NAME(constant, name) #name,
constexpr const char* kResourceWSNames[ResourceWS::numResourceWSTypes] = {QUV_RESOURCE_WS_TYPES(QUV_RESOURCE_WS_NAME)};
#undef QUV_RESOURCE_WS_NAME

// Scripts ask by name in their loops: a perfect hash of the length and three letters
// picks the one name to compare. A name added to the list may need a new multiplier:
// the table below refuses to compile while two names share a slot.
constexpr uint32_t nameSlot(const char* name, size_t length) {
    const auto letter = [&](size_t fromEnd) {
        return uint32_t(static_cast<unsigned char>(name[length >= fromEnd ? length - fromEnd : 0]));
    };
    const uint32_t second = static_cast<unsigned char>(name[length > 1 ? 1 : 0]);
    const uint32_t key = second | letter(7) << 8 | letter(6) << 16 | uint32_t(length) << 24;
    return (key * 0x500c6957u) >> 24;
}

struct NameTable {
    std::array<uint8_t, 256> typeBySlot{};  // type + 1; 0: no name
    std::array<uint8_t, ResourceWS::numResourceWSTypes> lengths{};
    bool perfect = true;
};

constexpr NameTable kNameTable = [] {
    NameTable table;
    for (int32_t type = 0; type < ResourceWS::numResourceWSTypes; ++type) {
        const size_t length = std::char_traits<char>::length(kResourceWSNames[type]);
        uint8_t& slot = table.typeBySlot[nameSlot(kResourceWSNames[type], length)];
        table.perfect = table.perfect && slot == 0;
        slot = uint8_t(type + 1);
        table.lengths[size_t(type)] = uint8_t(length);
    }
    return table;
}();
static_assert(kNameTable.perfect, "two resource names share a slot: choose another multiplier in nameSlot");
}  // namespace

const char* ResourceWS::getResourceTypeName(int32_t type) {
    if (type < 0 || type >= numResourceWSTypes) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "rt < numResourceWSTypes");
        return "";
    }
    return kResourceWSNames[type];
}

int32_t ResourceWS::getResourceTypeByName(const char* name) {
    if (!name || !*name) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "name && *name");
        return numResourceWSTypes;
    }
    const size_t length = std::strlen(name);
    const int32_t type = int32_t(kNameTable.typeBySlot[nameSlot(name, length)]) - 1;
    if (type >= 0 && kNameTable.lengths[size_t(type)] == length &&
        std::memcmp(kResourceWSNames[type], name, length) == 0)
        return type;
    QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Unknown resource name!\"");
    return numResourceWSTypes;
}

}  // namespace gameAPI
