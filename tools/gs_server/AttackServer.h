#pragma once
// The attack side of the test game server: a base to attack, the attack's start and finish,
// the battle record uploaded in the action batches, replays of the stored matches, the
// match-log lists and the recreation of the units lost in a match.
//
//   test::GsTestServer server;
//   test::AttackServer attacks(server);          // installs its responders on `server`
//   attacks.setTarget(defenderBase, attackModeData);
//   ... the client searches, enters, fights and finishes ...
//   attacks.matches()                            // what the server stored
//
// Paths (B = "proto_gs_api/star_base/attack"):
//   B/search, B/preview    the target base in attack mode, with the attack-mode data
//   B/enter                opens a match for the account
//   B/apply_actions        "attack_log" slices, spawns, progress and loot of the open match
//   B/finish               closes it: "suka" (1 byte), "stats", "battle_time" (4 bytes),
//                          "saved_units", "end_reason"; answered with its PVPMatch
//   B/replay               "match_id": the attacked base in replay mode with the record
//   B/recreate_spawn_units, B/recreate_spawn_units_instantly,
//   B/recreate_units_for_corp_crystals    "match_id": once per match, by its attacker
//   proto_gs_api/star_base/owner/match_log   "log_type" "attack" or "defence": PVPMatchLog
//
// A received record is checked at the finish: code 12, code 14, its byte count and the 32
// lowercase hexadecimal digits of its MD5 digest with a zero byte. A record that fails is
// kept with the reason and never served as a replay. Refused requests get an error answer
// (success false, code 400 or 409, a title naming the reason).
//
// The responders share the server's threads; everything here is guarded by one lock. The
// GsTestServer must outlive this object; its reset() removes the responders.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "profile_data.pb.h"
#include "pvp_match.pb.h"
#include "tools/gs_server/GsTestServer.h"

namespace test {

struct StoredMatch {
    std::string id;
    std::string accountId;  // the account that fought it; empty for a match a test added
    bool finished = false;
    // The "attack_log" slices in the order they arrived; `record` is their concatenation.
    std::vector<std::string> slices;
    std::string record;
    // Empty when the record's seal holds (checked at the finish).
    std::string sealProblem;
    // The start and finish requests' keys.
    int32_t starPortBuildId = -1;
    bool suka = false;
    std::string stats, savedUnitsText, endReason;
    int32_t battleTime = -1;
    // Suffixes of the recreation requests served, in order.
    std::vector<std::string> recreations;
    // The finish answer (for an added match: as given).
    game_logic::pvp_match::PVPMatch match;
    // The attacked base as it was answered, with the attack-mode data; a replay shows it.
    game_logic::profile_data::ProfileData base;
};

class AttackServer {
public:
    // `playerId`: the player id of the server's own player (the attacker of the client's
    // matches); the match-log lists are this player's.
    explicit AttackServer(GsTestServer& server, std::string playerId = "local-player");

    // The base every search and preview answers (its mode becomes MODE_ATTACK) and the
    // attacker's side: army, star ports, trophies by stars.
    void setTarget(const game_logic::profile_data::ProfileData& base,
                   const game_logic::profile_data::AttackModeData& attack);

    std::vector<StoredMatch> matches() const;
    std::optional<StoredMatch> find(const std::string& matchId) const;
    // Keeps a finished match the client did not fight here (a defence, a hand-made record),
    // shown in replays on the current target. Its id is made when `match` has none; the
    // match and the record are served as given, even without the message's required
    // fields. Returns the id.
    std::string addMatch(game_logic::pvp_match::PVPMatch match, const std::string& record = {});
    // What went wrong in received batches (an action that does not parse, a slice without
    // data, an action index sent twice); empty for a client that behaves.
    std::vector<std::string> problems() const;

    // Why a whole record's seal fails, empty when it holds.
    static std::string sealProblem(const std::string& record);

    struct State;

private:
    std::shared_ptr<State> mState;
    ServerSide mSide;
};

}  // namespace test
