#pragma once
// The factory of buildings: the class of each building type, made and entered in the
// base's list of its type. It stands above every kind of building, which the base
// class below them does not know.

#include <cstdint>

namespace gameAPI {

class Building;
class BaseContext;
struct vec2;

// Null, with an assertion, for a type outside the table or one without a class.
Building* makeBuilding(int32_t type, int32_t uid, BaseContext* starBase);
// A player's new building of `type` at `position` (`action` one of Building::BuildAction);
// null when refused or when it could not stand.
Building* buildNewBuilding(int32_t type, BaseContext* starBase, const vec2& position, int32_t action);

}  // namespace gameAPI
