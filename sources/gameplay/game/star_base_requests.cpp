#include "sources/gameplay/game/star_base_requests.h"

#include "core/prerequisites.h"
#include "gs_protocol.pb.h"
#include "network/GSProtocol/GSProtocol.h"
#include "sources/gameplay/game/session.h"

namespace game {
namespace {

namespace profile = gameAPI::profile;

bool hasText(const char* text) { return text && *text; }

bool request(const char* baseUrl, const char* action, gs_protocol::KeyValues& params) {
    return profile::requestStarBaseImpl(baseUrl, action, &params);
}

bool withPlayer(const char* baseUrl, const char* action, const char* key, const char* value) {
    gs_protocol::KeyValues params;
    gs_protocol::add(params, key, value);
    return request(baseUrl, action, params);
}

bool own(int32_t kind) {
    listenForStarBase();
    setLoadingTimedOut(false);
    profile::setSelectedStarPort(-1);
    return profile::requestOwnStarBase(kind);
}

bool guest(const char* baseUrl, const char* playerId) {
    listenForStarBase();
    if (!hasText(playerId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "playerId && *playerId");
        return false;
    }
    return withPlayer(baseUrl, "enter", "player_id", playerId);
}

// The developer requests stop listening again when they make no request.
bool developerOutcome(bool made) {
    if (!made) stopListeningForStarBase();
    return made;
}

const char* pvpPath(bool tournament, bool strongestTop) {
    if (tournament) return "proto_gs_api/pvp_duel_tournament_attack";
    return strongestTop ? "proto_gs_api/strongest_top_attack" : "proto_gs_api/pvp_duel_attack";
}

// The war games: the target's star port, and its base only when one is named.
bool warAttack(const char* baseUrl, int32_t starBaseId, int32_t starPortBuildId) {
    listenForStarBase();
    gs_protocol::KeyValues params;
    gs_protocol::addInt32(params, "star_port_build_id", starPortBuildId);
    if (starBaseId >= 0) gs_protocol::addInt32(params, "star_base_id", starBaseId);
    const bool made = request(baseUrl, "preview", params);
    profile::setWarStarBaseId(starBaseId);
    return made;
}

}  // namespace

bool requestOwnStarBase(profile::StarBaseKind kind) { return own(kind); }
bool requestEventStarBase() { return own(profile::btEvent); }

bool requestGuestStarBase(const char* playerId) { return guest("proto_gs_api/star_base/guest", playerId); }
bool requestGuestSpaceStarBase(const char* playerId) { return guest("proto_gs_api/space_star_base/guest", playerId); }

bool requestStarBaseForAttack(const char* playerId, bool reinforcement, bool event) {
    listenForStarBase();
    const bool timedOut = isLoadingTimedOut();
    setLoadingTimedOut(false);
    return profile::requestAttackStarBase(playerId ? playerId : "", timedOut, reinforcement, event);
}

bool requestSpaceStarBaseForAttack(const char* playerId, int32_t shuttle) {
    listenForStarBase();
    profile::setSpaceShuttle(shuttle);
    if (!hasText(playerId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "!\"Invalid player id for attack to space star base!\"");
        return false;
    }
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", playerId);
    gs_protocol::addInt32(params, "space_shuttle_build_id", shuttle);
    return request("proto_gs_api/space_star_base/attack", "preview", params);
}

bool requestStarBaseForReplay(const char* matchId, bool event) {
    listenForStarBase();
    return profile::requestReplay(matchId, event, false);
}

bool requestSpaceStarBaseForReplay(const char* matchId) {
    listenForStarBase();
    return profile::requestReplay(matchId, false, true);
}

bool requestMission(int32_t, const char* missionName) {
    listenForStarBase();
    if (!hasText(missionName)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "missionName && *missionName");
        return false;
    }
    return withPlayer("proto_gs_api/company/attack", "preview", "player_id", missionName);
}

bool dev_requestStarBase(const char* playerId, bool event, bool space) {
    listenForStarBase();
    return developerOutcome(profile::requestDeveloperStarBase(playerId, event, space));
}

bool dev_requestMission(const char* missionId, bool space) {
    listenForStarBase();
    if (!profile::getStarBase()) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "gStarBase");
        return developerOutcome(false);
    }
    if (!hasText(missionId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "playerId && *playerId");
        return developerOutcome(false);
    }
    const char* baseUrl = space ? "proto_gs_api/space_company/developer" : "proto_gs_api/company/developer";
    return developerOutcome(withPlayer(baseUrl, "enter", "player_id", missionId));
}

bool dev_requestStarBaseForAttack(const char* playerId, int32_t group, int32_t kind) {
    listenForStarBase();
    return developerOutcome(profile::requestDebugAttack(playerId, group, kind));
}

bool requestStarBaseForRevenge(int32_t starPortUID) {
    listenForStarBase();
    if (starPortUID <= 0) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "starPortUID > 0");
        return false;
    }
    gs_protocol::KeyValues params;
    const bool made = request("proto_gs_api/star_base/revenge", "preview", params);
    if (made) profile::attackMarks().revenge = true;
    return made;
}

bool requestStarBaseForPVPAttack(bool tournament, bool strongestTop) {
    listenForStarBase();
    gs_protocol::KeyValues params;
    return request(pvpPath(tournament, strongestTop), "preview", params);
}

bool requestStarBaseForPVPReplay(bool tournament, bool strongestTop, const char* matchId) {
    listenForStarBase();
    if (!hasText(matchId)) {
        QUV_ASSERT_AT(__FILE__, __LINE__, "matchId && *matchId");
        return false;
    }
    return withPlayer(pvpPath(tournament, strongestTop), "replay", "match_id", matchId);
}

bool requestStarBaseForWarAttack(int32_t starBaseId, int32_t starPortBuildId) {
    const bool made = warAttack("proto_gs_api/corporation_war_v2_attack", starBaseId, starPortBuildId);
    profile::attackMarks().corporationWar = true;
    profile::attackMarks().warGame = true;
    return made;
}

bool requestStarBaseForMassacreAttack(int32_t starBaseId, int32_t starPortBuildId, bool corporation) {
    const bool made =
        warAttack(corporation ? "proto_gs_api/corporation_massacre_attack" : "proto_gs_api/massacre_attack", starBaseId,
                  starPortBuildId);
    if (corporation)
        profile::attackMarks().corporationMassacre = true;
    else
        profile::attackMarks().massacre = true;
    profile::attackMarks().warGameMassacre = true;
    return made;
}

// A missing text is refused rather than sent empty.
bool requestStarBaseForTutorialAttack(const char* companyMissionId) {
    listenForStarBase();
    if (!companyMissionId) return false;
    return withPlayer("proto_gs_api/tutorial/attack", "preview", "company_mission_id", companyMissionId);
}

bool requestStarBaseForDefense() {
    listenForStarBase();
    gs_protocol::KeyValues params;
    return request("proto_gs_api/star_base/defense", "preview", params);
}

bool requestDevStarBaseForDefense(const char* playerId, int32_t difficulty) {
    listenForStarBase();
    if (!playerId) return false;
    gs_protocol::KeyValues params;
    gs_protocol::add(params, "player_id", playerId);
    gs_protocol::addInt32(params, "difficulty", difficulty);
    return request("proto_gs_api/star_base/defense", "select_starbase", params);
}

}  // namespace game
