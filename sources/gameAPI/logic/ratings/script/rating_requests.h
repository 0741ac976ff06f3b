#pragma once
// The ratings' and the strongest top's server requests that scripts start, read into
// their models when they finish, and the views of those models the scripts read. A
// request whose start is refused answers false; a completed answer calls the base
// script's handler without arguments, a failed one is only logged. Main thread.

#include <cstddef>

#include "core/plist/script/elem_exports.h"

namespace gameAPI {
class PlayerReward;
}

namespace lua_support::rating_requests {

// `playerId` (with its length; null: none given) is sent as "player_id". The profile is
// the player's own when the id is empty; offline nothing is sent.
bool requestProfile(const char* playerId, size_t length);
bool requestCorporations();
bool requestLeague();
bool requestGlobal();
bool requestCountry(const char* playerId, size_t length);

plist_lua::ScriptElem profileData();
plist_lua::ScriptElem corporationsData();
plist_lua::ScriptElem leagueData();
plist_lua::ScriptElem globalData();
plist_lua::ScriptElem countryData();
void clear();

// The ratings tutorial seen: its unlock opens and the rank remembers it.
void tutorShown();

}  // namespace lua_support::rating_requests

namespace lua_support::strongest_top_requests {

// A new request replaces the one of its kind in flight.
bool requestList();
bool requestDuelState();
plist_lua::ScriptElem listData();
plist_lua::ScriptElem duelStateData();
bool clearDuelResult();
gameAPI::PlayerReward* reward();
void claimReward();

}  // namespace lua_support::strongest_top_requests
