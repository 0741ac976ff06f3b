#pragma once
// Resources kept outside the storages: cards, credits, VIP experience, duel tickets and
// hearts (types 0..54), with the card of each building, unit and technology.

#include <cstdint>
#include <vector>

#include "core/enum_list.h"
#include "resources.pb.h"

// The 55 types in value order: the script constant and the name in configurations and
// the server's texts.
#define QUV_RESOURCE_WS_TYPES(X) \
    X(HEADQUARTERS_CARD, headquarters_card) \
    X(TITANMINE_CARD, titanmine_card) \
    X(ENERGY_GENERATOR_CARD, energy_generator_card) \
    X(TITAN_STORAGE_CARD, titan_storage_card) \
    X(ENERGY_STORAGE_CARD, energy_storage_card) \
    X(COMMAND_CENTER_CARD, command_center_card) \
    X(STAR_PORT_CARD, star_port_card) \
    X(ACADEMY_CARD, academy_card) \
    X(MACHINE_SHOP_CARD, machine_shop_card) \
    X(HEAVY_VEHICLE_FACTORY_CARD, heavy_vehicle_factory_card) \
    X(EXPERIMENTAL_LAB_CARD, experimental_lab_card) \
    X(CORPORATEHQ_CARD, corporatehq_card) \
    X(GATTLING_TOWER_CARD, gattling_tower_card) \
    X(ROCKET_LAUNCHER_CARD, rocket_launcher_card) \
    X(MULTI_ROCKET_CARD, multi_rocket_card) \
    X(ANTIAIRCRAFT_TOWER_CARD, antiaircraft_tower_card) \
    X(TESLA_TOWER_CARD, tesla_tower_card) \
    X(PLASMA_TOWER_CARD, plasma_tower_card) \
    X(WALL_CARD, wall_card) \
    X(AMPLIFYING_TOWER_CARD, amplifying_tower_card) \
    X(TECH_FACILITY_CARD, tech_facility_card) \
    X(HERO_PAD_CARD, hero_pad_card) \
    X(TANK_CARD, tank_card) \
    X(KILLER_CARD, killer_card) \
    X(HEALER_CARD, healer_card) \
    X(SPACE_MARINE_CARD, space_marine_card) \
    X(GRENADIERS_CARD, grenadiers_card) \
    X(RAIDERS_CARD, raiders_card) \
    X(LIGHT_ROBOTS_CARD, light_robots_card) \
    X(ROBOTIC_MINES_CARD, robotic_mines_card) \
    X(HELICOPTER_CARD, helicopter_card) \
    X(BUGGY_CARD, buggy_card) \
    X(PROTOPLASM_EMITTERS_CARD, protoplasm_emitters_card) \
    X(BATTLE_CRUISERS_CARD, battle_cruisers_card) \
    X(HEAVY_ROBOTS_CARD, heavy_robots_card) \
    X(SPACE_SHUTTLE_CARD, space_shuttle_card) \
    X(SPACE_SB_ANTIMATTER_GENERATOR_TT_CARD, space_sb_antimatter_generator_tt_card) \
    X(SPACE_SB_ANTIMATTER_GENERATOR_TE_CARD, space_sb_antimatter_generator_te_card) \
    X(SPACE_SB_ANTIMATTER_STORAGE_CARD, space_sb_antimatter_storage_card) \
    X(RED_CREDITS, red_credits) \
    X(BLUE_CREDITS, blue_credits) \
    X(ROCKET_STRIKE_CARD, rocket_strike_card) \
    X(KINETIC_ARMOR_CARD, kinetic_armor_card) \
    X(EARTHQUAKE_CARD, earthquake_card) \
    X(FURY_CARD, fury_card) \
    X(EMP_STRIKE_CARD, emp_strike_card) \
    X(NANO_HEAL_CARD, nano_heal_card) \
    X(TELEPORT_CARD, teleport_card) \
    X(ENERGY_SHIELD_CARD, energy_shield_card) \
    X(DURTY_BOMB_CARD, durty_bomb_card) \
    X(HACKING_CARD, hacking_card) \
    X(VIP_EXP, vip_exp) \
    X(DUEL_TICKET, duel_ticket) \
    X(HEART, heart) \
    X(HEART_EVENT, heart_event)

namespace gameAPI {

class BaseContext;

class ResourceWS {
public:
#define QUV_RESOURCE_WS_GROUPS(X) \
    X(CARD_HERO, 0)               \
    X(CARD_UNIT, 1)               \
    X(CARD_TECH, 2)               \
    X(CARD_BUILDING, 3)           \
    X(CREDITS, 4)                 \
    X(VIP_GROUP, 5)               \
    X(DUEL_GROUP, 6)              \
    X(HEARTS_GROUP, 7)
    enum ResourceGroup : int32_t {
        QUV_RESOURCE_WS_GROUPS(QUV_ENUMERATOR) numResourceGroups,  // 8, the group of anything outside 0..54
    };

#define QUV_RESOURCE_WS_ENUMERATOR(constant, name) constant,
    enum ResourceType : int32_t {
        QUV_RESOURCE_WS_TYPES(QUV_RESOURCE_WS_ENUMERATOR)
        numResourceWSTypes,  // 55, also no type
    };
#undef QUV_RESOURCE_WS_ENUMERATOR
    static constexpr int32_t rwsVipExp = VIP_EXP;
    static constexpr int32_t rwsDuelTicket = DUEL_TICKET;
    static constexpr int32_t kNoUnit = 10;
    static constexpr int32_t kNoHero = 3;
    static constexpr int32_t kNoTech = 10;

    explicit ResourceWS(BaseContext* starBase) : mStarBase(starBase) {}

    void load(const google::protobuf::RepeatedPtrField<game_logic::resources::ResourceWithoutStorage>& list);
    // Creates the item when missing; tells the base's script object. `count` may be
    // negative, and so may a count become.
    void add(int32_t type, int32_t count);
    // False when the item is missing or holds less (nothing changes then).
    bool spend(int32_t type, int32_t count);
    // 0 when absent.
    int32_t getCount(int32_t type) const;
    // What the player gains: VIP experience also raises the VIP level, duel tickets stop
    // at their cap.
    void grant(int32_t type, uint32_t count);
    // Spends and tells the script the counts changed.
    void spendAndTell(int32_t type, uint32_t count);

    // The type of a wire value (type + 1); numResourceWSTypes, asserted, out of range.
    static int32_t fromWire(int32_t protoType);
    // A record's type; a value the message did not know (it reads as the first type
    // then) is no type.
    static int32_t typeOf(const game_logic::resources::ResourceWithoutStorage& record);
    static int32_t getResourceGroup(int32_t type);
    // numResourceWSTypes when the building, unit, hero or technology has no card.
    static int32_t getCardTypeForBuilding(int32_t buildingType);
    static int32_t getCardTypeForUnit(int32_t unitType);
    static int32_t getCardTypeForHero(int32_t heroType);
    static int32_t getCardTypeForTech(int32_t techType);
    // Back from a card: the ground building (numBuildingTypes for none), the unit, hero
    // or technology (kNoUnit, kNoHero, kNoTech for none).
    static int32_t getBuildingType(int32_t cardType);
    static int32_t getUnitType(int32_t cardType);
    static int32_t getHeroType(int32_t cardType);
    static int32_t getTechType(int32_t cardType);
    // The item's name in the game's texts ("" for a type out of range) and back
    // (numResourceWSTypes for an unknown name); both assert on a wrong argument.
    static const char* getResourceTypeName(int32_t type);
    static int32_t getResourceTypeByName(const char* name);

private:
    struct Item {
        int32_t type;
        int32_t count;
    };
    Item* find(int32_t type);

    BaseContext* mStarBase;
    std::vector<Item> mItems;
};

}  // namespace gameAPI
