#pragma once
// The corporation recruiting board: the player's own recruiting request, the last board
// page with its country codes, the request-expired flag the profile brings, the board's
// server requests and their keys, and the property-list views. Process-wide. A request
// whose start is refused answers false; every answer, failed ones too, calls the base
// script's handler without arguments. Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/enum_list.h"
#include "core/plist/plist.h"

namespace gs_protocol {
class KeyValues;
}

namespace gameAPI::recruiting {

// Board sorts (script table "RecruitinigFilter").
#define QUV_RECRUITING_FILTERS(X) X(AverageDamage, 0) X(PlayerRank, 1) X(CrystalsPrice, 2)
enum RecruitinigFilter : int32_t { QUV_RECRUITING_FILTERS(QUV_ENUMERATOR) FiltersCount = 3, None = 4 };

struct RecruitingRequest {
    int32_t status = 0;
    simple_string<64> playerID;
    simple_string<64> playerName;
    int32_t rank = 0;
    int32_t warDestr = 0;
    int32_t assaults = 0;
    int32_t price = 0;
    simple_string<8> country;

    void fill(plist::Elem dict) const;
};

struct Data {
    Data();
    RecruitingRequest own;
    std::vector<RecruitingRequest> board;
    std::vector<simple_string<4>> countries;
    bool requestExpired = false;
};
Data& data();

bool isPlayerRequestExpired();
// Tells the server the player saw the expiry, once; nobody waits for the answer.
void setPlayerRequestExpiredSee();

// Each is refused (false) while one of its kind is pending.
bool requestOwn();
// `languages` null: none.
bool addToBoard(const char* languages);
bool requestBoard(const char* cursor, uint32_t limit, int32_t sort, int32_t grade, const char* languages,
                  uint32_t maxPrice);
// Buys the request of the player `playerId` (with its length); without one (null) nothing
// is sent: a warning and false.
bool buy(const char* playerId, size_t length);
// Whether the current base has a built corporate headquarters.
bool isShowCorporateUI();

// Completed answers; false, data untouched, when the body does not parse.
bool applyOwnRequest(const void* body, uint32_t size);
bool applyBoard(const void* body, uint32_t size);

// The keys of the add-to-board request: one "languages" per comma-separated piece.
void addLanguages(gs_protocol::KeyValues& params, const char* languages);
// The keys of the board request. A sort outside the table sends no "sort".
void addBoardKeys(gs_protocol::KeyValues& params, const char* cursor, uint32_t limit, int32_t sort, int32_t grade,
                  const char* languages, uint32_t maxPrice);

void fillOwnRequest(plist::Elem root);
void fillBoard(plist::Elem root);

// Everything back to the start (the expired flag stays: the profile owns it).
void reset();
// The answers of the requests in flight are ignored from now on (the requests themselves
// run out), and everything goes back to the start.
void stop();

}  // namespace gameAPI::recruiting
