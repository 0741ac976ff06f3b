#pragma once
// What the stand-in game server answers for the player's own game: a new player's base
// with its starting buildings, and the names of the user actions a batch carries.

#include <string>
#include <utility>
#include <vector>

#include "profile_data.pb.h"

namespace local_server {

struct StartingBuilding {
    const char* className;  // the building type's name, as the scripts know it
    game_logic::builds::BuildingType type;
    int x, y;
};

// The six buildings a new player starts with, on free cells around the map's centre.
const std::vector<StartingBuilding>& startingBuildings();

// A new player's base in `mode`: player information, the starting buildings at level 1
// with the starting titan and energy in them, and `last_uid` past the last building.
game_logic::profile_data::ProfileData newPlayersBase(game_logic::profile_data::StarBaseEnterMode mode);

// The names of the user actions in a request's parameters (each "action" value is one
// serialised action); a value that does not parse is named "?".
std::vector<std::string> actionNames(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace local_server
