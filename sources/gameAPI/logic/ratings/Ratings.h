#pragma once
// The game's rating tables as the server sends them: a player's rating profile, the
// global and country player ratings, the corporation ratings and the corporation
// league, process-wide, with their server requests, the property-list views the rating
// screens read and the table of rank names. A request whose start is refused answers
// false; a completed answer calls the base script's handler without arguments, a failed
// one is only logged. Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/containers/simple_string.h"
#include "core/plist/plist.h"
#include "sources/gameAPI/logic/player/PlayerRank.h"

namespace game_logic::ratings {
class PlayerRatingsInfo;
class SeasonInfo;
}  // namespace game_logic::ratings
namespace game_logic::common {
class CorporationLogo;
}

namespace gameAPI {
class BaseContext;
}

namespace gameAPI::ratings {

enum class RankType : int32_t { RanksCount = 20 };
constexpr int32_t kRanksCount = static_cast<int32_t>(RankType::RanksCount);

// The rank of a server rank code (10, 20, ... 200).
inline int32_t rankOfCode(uint32_t code) { return static_cast<int32_t>(code / 10) - 1; }
// The name of a rank; a rank outside 0..19 is asserted and read as the nearest one.
const char* getRankName(int32_t rank);
// The rank whose name is `name`; an unknown name is asserted and gives RanksCount.
int32_t getRankByName(const char* name);

struct PlayerRatingsInfo {
    simple_string<64> playerID;
    simple_string<64> playerName;
    simple_string<8> countryCode;
    int32_t rank = 0;
    PlayerRank ratingInfo;
    simple_string<64> corporationID;
    simple_string<64> corporationName;

    void load(const game_logic::ratings::PlayerRatingsInfo& info);
    // The rating entry dictionary.
    void fill(plist::Elem dict) const;
};

struct SeasonInfo {
    simple_string<64> name;
    int32_t startTimestamp = 0;
    int32_t endTimestamp = 0;

    void load(const game_logic::ratings::SeasonInfo& info);
    void fill(plist::Elem dict) const;
};

struct CorporationLogo {
    int32_t background = 0;
    int32_t foreground = 0;
    int32_t shape = 0;
    simple_string<16> backgroundColor;
    simple_string<16> foregroundColor;
    simple_string<16> shapeColor;

    void load(const game_logic::common::CorporationLogo& info);
    void fill(plist::Elem dict) const;
};

struct PlayersRating {
    int32_t seasonState = 1;
    std::vector<PlayerRatingsInfo> players;
    SeasonInfo seasonInfo;
};

struct CorporationRatingInfo {
    simple_string<64> corporationID;
    simple_string<4> countryCode;
    simple_string<64> corporationName;
    int32_t medals = 0;
    CorporationLogo logo;
    int32_t warWins = 0;
    int32_t warWinsStreak = 0;
    int32_t level = 0;
};

struct CorporationsRating {
    int32_t seasonState = 1;
    std::vector<CorporationRatingInfo> corporations;
    SeasonInfo seasonInfo;
};

struct LeagueCorporation {
    simple_string<128> id;
    simple_string<128> name;
    simple_string<128> country;
    CorporationLogo logo;
    int32_t level = 0;
    int32_t place = 0;
    int32_t blueCreditsNumber = 0;
};

struct LeagueRating {
    std::vector<LeagueCorporation> corporations;
    LeagueCorporation playerCorporation;
};

struct Counter {
    uint64_t overall = 0;
    uint64_t month = 0;
    uint32_t week = 0;
    uint32_t day = 0;
};

struct PlayerProfile {
    PlayerRatingsInfo commonInfo;
    CorporationLogo logo;
    simple_string<128> corporationRole;
    int32_t globalRank = 0;
    int32_t globalChanges = 0;
    int32_t countryRank = 0;
    int32_t countryRankChanges = 0;
    enum { kDuels, kPvp, kCorporationWar, kCorpMassacre, kMassacre, kTitanLooted, kEnergyLooted, kCounters };
    Counter performance[kCounters];
    int32_t seasonState = 1;
    SeasonInfo seasonInfo;
    int32_t playerLeague = 0;
};

struct Data {
    PlayerProfile profile;
    PlayersRating global;
    PlayersRating country;
    CorporationsRating corporations;
    LeagueRating league;
};
Data& data();

// Whether the game runs without its server (the offline mode, a layer above, sets it):
// the profile request is then refused.
void setOffline(bool offline);
bool isOffline();

// The requests. `playerId` (with its length; null: none given) is sent as "player_id".
// The profile is the player's own when the id is empty; offline nothing is sent. A table
// once read into a view (corporations, global, country) answers its next request from
// memory, telling the handler at once, until clear().
bool requestProfile(const char* playerId, size_t length);
bool requestCorporations();
bool requestLeague();
bool requestGlobal();
bool requestCountry(const char* playerId, size_t length);
// The ratings tutorial seen: its unlock opens and the rank remembers it.
void tutorShown();

// From the start the removal of the current base cancels the ratings' and the strongest
// top's requests in flight; the stop ends that. The profile drives both through the
// script layer's module start and stop.
void startListening();
void stopListening();
// Cancels every rating request in flight; their answers are ignored.
void cancelRequests();

// Each reads one completed answer's body into the data; false (data untouched) when the
// body does not parse. `ownRank`, when set, takes the profile answer's rating too.
bool applyProfile(const void* body, uint32_t size, PlayerRank* ownRank);
bool applyCorporations(const void* body, uint32_t size);
bool applyLeague(const void* body, uint32_t size);
bool applyPlayers(PlayersRating& rating, const void* body, uint32_t size);

// Empties the lists and the season records (the profile and the league's own
// corporation stay); every table asks the server again.
void clear();

// Fill an empty dictionary with a view of the current data. The fills add each
// dictionary's keys in name order, so that a thousand-row view appends instead of inserting.
void fillProfile(plist::Elem root);
void fillPlayers(const PlayersRating& rating, plist::Elem root);
void fillCorporations(plist::Elem root);
void fillLeague(plist::Elem root);
void fillGlobal(plist::Elem root);
void fillCountry(plist::Elem root);

// A boolean child, which the element builders lack.
plist::Elem addBool(plist::Elem container, const char* name, bool value);

}  // namespace gameAPI::ratings
