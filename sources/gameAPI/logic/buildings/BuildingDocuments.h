#pragma once
// Configuration documents read only by the military and special buildings, by their
// index in the configuration table.

#include "sources/gameAPI/logic/configs.h"

namespace gameAPI::cfg {

constexpr Document docCorporationHQ = static_cast<Document>(19);

}  // namespace gameAPI::cfg
