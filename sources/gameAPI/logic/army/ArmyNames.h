#pragma once
// Names of unit, technology and hero types in the configuration documents.

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace gameAPI::units {
constexpr int32_t numUnitTypes = 10;
inline const char* getName(int32_t type) {
    static constexpr const char* kNames[numUnitTypes] = {"space_marine", "grenadier",          "raider",
                                                         "light_robot",  "robomine",           "helicopter",
                                                         "buggy",        "protoplasm_emitter", "battlecruiser",
                                                         "heavy_robot"};
    return type >= 0 && type < numUnitTypes ? kNames[type] : "";
}
}  // namespace gameAPI::units

namespace gameAPI::techs {
constexpr int32_t numTechTypes = 10;
inline const char* getName(int32_t type) {
    static constexpr const char* kNames[numTechTypes] = {
        "rocket_strike", "kinetic_armor", "earthquake",    "fury",       "emp_strike",
        "nano_heal",     "teleport",      "energy_shield", "durty_bomb", "hacking"};
    return type >= 0 && type < numTechTypes ? kNames[type] : "";
}
}  // namespace gameAPI::techs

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
