#pragma once
// What the stand-in game server answers for the player's own game: a new player's base
// with its starting buildings, the session's other requests, and the names of the user
// actions a batch carries.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "profile_data.pb.h"
#include "tools/gs_server/AttackServer.h"
#include "tools/gs_server/GsTestServer.h"

namespace local_server {

struct StartingBuilding {
    const char* className;  // the building type's name, as the scripts know it
    game_logic::builds::BuildingType type;
    int x, y;
};

// The six buildings a new player starts with, on free cells around the map's centre.
const std::vector<StartingBuilding>& startingBuildings();

// A new player's base in `mode`: player information, the starting buildings at level 1
// with the starting titan and energy in them, and `last_uid` past the last building; the
// own base and its defense battle also run a defense period of a week, the defense battle's
// headquarters at level 4, where the defense opens. The own and the event base carry the
// player's corporation (level 2), language and unseen sign-in offer.
game_logic::profile_data::ProfileData newPlayersBase(game_logic::profile_data::StarBaseEnterMode mode);

// Sets the answers of a game beyond the start-up chain: the own base with the shop and
// special offers of offers.h, kept between sessions with the action batches applied to it (local_server::KeptBase; `note`, when
// given, gets a line for each batch that changed it), the event base (a new player's), the
// own base's defense battle, the calendar of daily rewards and the daily missions from the
// kept base, other action batches and stored values with success, no
// privacy agreements, the chat's credentials with an error (there is no chat server here).
// Every other request keeps the server's successful empty answer: nothing new.
// With a `baseFile` the own base is read from it at the start and written to it after each
// batch that changed it; `error`, when given, hears why the file could not be read or
// written (a broken file is renamed beside itself and the player starts afresh; a broken
// calendar or broken missions are copied beside it and only they start afresh).
void answerGame(test::GsTestServer& server, std::function<void(const std::string&)> note = {},
                const std::string& baseFile = {}, std::function<void(const std::string&)> error = {});

// The base a search finds: another new player's ("local-defender"), in attack mode.
game_logic::profile_data::ProfileData attackTarget();
// The attacker's side of that attack: the new player ("local-player") with one star port
// of 20 space marines and 5 grenadiers at level 1.
game_logic::profile_data::AttackModeData attackerArmy();
// Sets the attack server's target to these two.
void answerAttacks(test::AttackServer& attacks);

// The names of the user actions in a request's parameters (each "action" value is one
// serialised action); a value that does not parse is named "?".
std::vector<std::string> actionNames(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace local_server
