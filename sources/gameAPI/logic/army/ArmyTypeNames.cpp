#include "sources/gameAPI/logic/army/ArmyTypeNames.h"

#include <cstring>

#include "core/prerequisites.h"
#include "sources/gameAPI/logic/army/ArmyNames.h"

namespace gameAPI {

int32_t nameIndex(const char* name, std::initializer_list<const char*> names, const char* unknownText) {
    int32_t index = 0;
    for (const char* known : names) {
        if (name && std::strcmp(name, known) == 0) return index;
        ++index;
    }
    QUV_ASSERT_AS(false, unknownText);
    return index;
}

namespace {
using NameOf = const char* (*)(int32_t);

const char* nameIn(int32_t type, NameOf getName, int32_t count, const char* assertText) {
    return QUV_CHECK_AS(type >= 0 && type < count, assertText) ? getName(type) : "";
}

int32_t typeIn(const char* name, NameOf getName, int32_t count, const char* assertText) {
    const int32_t type = typeOfName(name, getName, count);
    QUV_ASSERT_AS(type != count, assertText);
    return type;
}
}  // namespace

const char* units::getTypeNameChecked(int32_t type) {
    return nameIn(type, units::getName, units::numUnitTypes, "unitType < numUnitTypes");
}
int32_t units::getTypeByNameChecked(const char* name) {
    return typeIn(name, units::getName, units::numUnitTypes, "!\"Unknown unit type name!\"");
}
int32_t units::getProtoType(int32_t type) {
    QUV_ASSERT_AS(type >= 0 && type < numUnitTypes, "unitType < numUnitTypes");
    return type + 1;
}

const char* techs::getTypeNameChecked(int32_t type) {
    return nameIn(type, techs::getName, techs::numTechTypes, "techType < numTechTypes");
}
int32_t techs::getTypeByNameChecked(const char* name) {
    return typeIn(name, techs::getName, techs::numTechTypes, "!\"Unknown tech type name!\"");
}

const char* heroes::getTypeNameChecked(int32_t type) {
    return nameIn(type, heroes::getName, heroes::numHeroTypes, "type < numTypes");
}
int32_t heroes::getTypeByNameChecked(const char* name) {
    return typeIn(name, heroes::getName, heroes::numHeroTypes, "!\"Unknown hero type name!\"");
}

}  // namespace gameAPI
