#pragma once
// Configuration documents read only by the military and special buildings, by their
// index in the configuration table.

#include "sources/gameAPI/logic/configs.h"

namespace gameAPI::cfg {

constexpr Document docCorporationHQ = static_cast<Document>(19);
// Its "buildings" key holds the totems' level tables.
constexpr Document docDailyRewards = static_cast<Document>(40);

}  // namespace gameAPI::cfg
