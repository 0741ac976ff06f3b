#pragma once
// The unit, hero and technology types as the scripts ask for them by number or by name:
// a type outside its list is asserted and named "", an unknown name is asserted and
// gives the list's count.

#include <cstdint>

namespace gameAPI::units {
const char* getTypeNameChecked(int32_t type);
int32_t getTypeByNameChecked(const char* name);
// The protocol numbers units from 1; a type outside the list is asserted and numbered all the same.
int32_t getProtoType(int32_t type);
}  // namespace gameAPI::units

namespace gameAPI::techs {
const char* getTypeNameChecked(int32_t type);
int32_t getTypeByNameChecked(const char* name);
}  // namespace gameAPI::techs

namespace gameAPI::heroes {
const char* getTypeNameChecked(int32_t type);
int32_t getTypeByNameChecked(const char* name);
}  // namespace gameAPI::heroes
