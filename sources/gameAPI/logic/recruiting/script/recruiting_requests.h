#pragma once
// The recruiting board's server requests that scripts start, read into the recruiting
// model when they finish, and the views of it the scripts read (each ends at the next
// call of its function). A request whose start is refused answers false; every answer,
// failed ones too, calls the base script's handler without arguments. Main thread.

#include <cstddef>
#include <cstdint>

#include "core/plist/script/elem_exports.h"

namespace lua_support::recruiting_requests {

bool isPlayerRequestExpired();
// Tells the server the player saw the expiry, once; nobody waits for the answer.
void setPlayerRequestExpiredSee();

bool requestOwn();
bool addToBoard(const char* languages);
bool requestBoard(const char* cursor, uint32_t limit, int32_t sort, int32_t grade, const char* languages,
                  uint32_t maxPrice);
// Buys the request of the player `playerId` (with its length).
bool buy(const char* playerId, size_t length);

plist_lua::ScriptElem ownView();
plist_lua::ScriptElem boardView();

// Whether the base has a built corporate headquarters.
bool isShowCorporateUI();

}  // namespace lua_support::recruiting_requests
