#pragma once
// Names of unit, technology and hero types in the configuration documents.

#include <cstdint>
#include <cstring>
#include <initializer_list>

// Unit and technology types in value order: the script constant and the name in the
// configuration documents.
#define QUV_UNIT_TYPES(X)                      \
    X(utMarine, space_marine)                  \
    X(utGrenadier, grenadier)                  \
    X(utRider, raider)                         \
    X(utLightRobot, light_robot)               \
    X(utRoboMine, robomine)                    \
    X(utHelicopter, helicopter)                \
    X(utBuggy, buggy)                          \
    X(utProtoplasmemitter, protoplasm_emitter) \
    X(utBattleCruiser, battlecruiser)          \
    X(utHeavyRobot, heavy_robot)
#define QUV_TECH_TYPES(X)            \
    X(ttAirStrike, rocket_strike)    \
    X(ttKineticArmor, kinetic_armor) \
    X(ttEarthQuake, earthquake)      \
    X(ttFury, fury)                  \
    X(ttEMPBlock, emp_strike)        \
    X(ttNanoHeal, nano_heal)         \
    X(ttTeleport, teleport)          \
    X(ttEnergyShield, energy_shield) \
    X(ttDurtyBomb, durty_bomb)       \
    X(ttHacking, hacking)
#define QUV_TYPE_ENUMERATOR(constant, name) constant,
#define QUV_TYPE_NAME(constant, name) #name,

namespace gameAPI::units {
enum UnitType : int32_t { QUV_UNIT_TYPES(QUV_TYPE_ENUMERATOR) numUnitTypes };
inline const char* getName(int32_t type) {
    static constexpr const char* kNames[numUnitTypes] = {QUV_UNIT_TYPES(QUV_TYPE_NAME)};
    return type >= 0 && type < numUnitTypes ? kNames[type] : "";
}
}  // namespace gameAPI::units

namespace gameAPI::techs {
enum TechType : int32_t { QUV_TECH_TYPES(QUV_TYPE_ENUMERATOR) numTechTypes };
inline const char* getName(int32_t type) {
    static constexpr const char* kNames[numTechTypes] = {QUV_TECH_TYPES(QUV_TYPE_NAME)};
    return type >= 0 && type < numTechTypes ? kNames[type] : "";
}
}  // namespace gameAPI::techs
#undef QUV_TYPE_NAME
#undef QUV_TYPE_ENUMERATOR

namespace gameAPI::heroes {
constexpr int32_t numHeroTypes = 3;
inline const char* getName(int32_t type) {
    static constexpr const char* kNames[numHeroTypes] = {"tank", "killer", "healer"};
    return type >= 0 && type < numHeroTypes ? kNames[type] : "";
}
}  // namespace gameAPI::heroes

namespace gameAPI {
// The type whose name `getName` gives, among `count` types in type order; `count` when
// the name is missing or unknown.
inline int32_t typeOfName(const char* name, const char* (*getName)(int32_t), int32_t count) {
    for (int32_t type = 0; name && type < count; ++type)
        if (std::strcmp(getName(type), name) == 0) return type;
    return count;
}

// The position of `name` among the names a document may give; a missing or unknown
// name asserts `unknownText` and gives the count of names.
int32_t nameIndex(const char* name, std::initializer_list<const char*> names, const char* unknownText);
}  // namespace gameAPI
